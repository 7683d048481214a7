#!/usr/bin/env python3
"""Real-host test steps and checks; run.sh prepares the machine and starts
this inside a mount namespace with its own /dev/shm.

1. scan: Ardour's VST 2.4 scanner (the ARM ones under qemu-user) on each
   build, and the fields it writes to its cache.
2. session: the x86_64 build in a headless Ardour session: parameters,
   a parameter set through Ardour, the link region, the values the plug-in
   reports, the transport, a program.
3. reload: the saved session in a new Ardour process, once as saved and once
   with Ardour's own per-parameter values removed (the chunk alone).
4. lv2: the LV2 bundle in a session of its own (realhost_lv2.py).

Ardour runs with HOME, its configuration and scanner cache, the LXVST folder
and the sessions in one temporary folder, removed at the end.
"""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

import realhost_lv2

HERE = os.path.dirname(os.path.abspath(__file__))
ARDOUR_LIB = "/usr/lib/ardour7"
HOST_SCANNER = ARDOUR_LIB + "/ardour-vst-scanner"
PLUGIN_NAME = "TAMBRIL Send"
BLOCK_SIZE = 256  # not Ardour's default, so that frameCount shows Ardour's choice
SAMPLE_RATE = 48000
PAST = 946684800  # 2000-01-01: the scanner's cache must be newer than the library
RUN_TIMEOUT = 180

SCAN_FIELDS = {
    "id": "1364490323",
    "name": PLUGIN_NAME,
    "creator": "QUORLAB",
    "category": "Effect",
    "n_inputs": "2",
    "n_outputs": "2",
    "n_midi_inputs": "0",
    "n_midi_outputs": "0",
    "is_instrument": "0",
    "can_process_replace": "1",
    "has_editor": "0",
}

# Name and, for stepped parameters, the normalized step Ardour takes from
# the parameter properties.
PARAMETERS = [
    ("Send Gain", None),
    ("Send Bus", 1 / 3),
    ("Track Out", None),
    ("Brighten", None),
    ("Harmonics", None),
    ("Signal", 1 / 7),
    ("Active", 1 / 2),
    ("Status", 1 / 999),
]
USER_PARAMETERS = range(5)
# "Warm Pad Brightener": +4 dB, Bus 1, Mute, 75 %, 45 %, normalized.
PROGRAM_LABEL = "Warm Pad Brightener"
PROGRAM_VALUES = [16 / 30, 0.0, 1.0, 0.75, 0.45]
TOLERANCE = 1e-6


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, step, what, ok, expected, seen):
        """Records one check; expected and seen are shown as given."""
        if ok:
            self.passed += 1
            print(f"ok   {step}: {what}: {seen}")
        else:
            self.failed += 1
            print(f"FAIL {step}: {what}: expected {expected}, saw {seen}")
        return ok

    def equal(self, step, what, expected, seen):
        return self.check(step, what, expected == seen, repr(expected), repr(seen))

    def near(self, step, what, expected, seen):
        ok = seen is not None and abs(seen - expected) <= TOLERANCE
        return self.check(step, what, ok, f"{expected:.6f}", "none" if seen is None else f"{seen:.6f}")


def run(cmd, env, log_path):
    """Runs a command, keeps its output in log_path and returns (rc, output)."""
    try:
        done = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              stdin=subprocess.DEVNULL, timeout=RUN_TIMEOUT, text=True,
                              errors="replace")
        rc, out = done.returncode, done.stdout
    except subprocess.TimeoutExpired as e:
        out = e.stdout.decode(errors="replace") if isinstance(e.stdout, bytes) else (e.stdout or "")
        rc, out = "timeout", out + f"\n[timed out after {RUN_TIMEOUT} s]\n"
    with open(log_path, "w") as f:
        f.write(out)
    return rc, out


def show_tail(out, lines=25):
    for line in out.strip().splitlines()[-lines:]:
        print("     | " + line)


def observations(out):
    """The "@@ key value" lines of a Lua driver; repeated keys keep every value."""
    seen = {}
    for line in out.splitlines():
        m = re.match(r"^@@ (\S+) ?(.*)$", line)
        if m:
            seen.setdefault(m.group(1), []).append(m.group(2))
    return seen


def number(obs, key):
    try:
        return float(obs[key][-1])
    except (KeyError, ValueError, IndexError):
        return None


def driver_result(obs, finished):
    if finished:
        return "finished"
    return ", ".join(obs.get("error", [])) or "stopped early (its output below)"


def region_buses(obs, key):
    """Parses the reader's lines into {bus index: fields}, plus its open result."""
    buses, opened = {}, None
    for line in obs.get(key, []):
        fields = dict(re.findall(r"(\w+)=(\S+)", line))
        if line.startswith("region "):
            opened = fields.get("open")
        elif "bus" in fields:
            buses[int(fields["bus"])] = fields
    return opened, buses


class RealHost:
    def __init__(self, args, work):
        self.args = args
        self.work = work
        self.checks = Checks()
        self.home = os.path.join(work, "home")
        self.session_dir = os.path.join(work, "session")

    def env(self, home, **extra):
        env = dict(os.environ)
        env.update(HOME=home, XDG_CACHE_HOME=os.path.join(home, ".cache"),
                   XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"))
        env.update(extra)
        return env

    # 1. Scanner

    def scanner_command(self, arch, library):
        if arch == "x86_64":
            return [HOST_SCANNER, "-f", library], {"LD_LIBRARY_PATH": ARDOUR_LIB}
        root = self.args.arm_root.get(arch, "/nonexistent")
        triplet, qemu, loader = {
            "aarch64": ("aarch64-linux-gnu", "qemu-aarch64", "ld-linux-aarch64.so.1"),
            "armhf": ("arm-linux-gnueabihf", "qemu-arm", "ld-linux-armhf.so.3"),
        }[arch]
        sysroot = "/usr/" + triplet
        # The sysroot's own loader and C library, Ardour's libraries beside them.
        path = ":".join([sysroot + "/lib", root + ARDOUR_LIB, f"{root}/usr/lib/{triplet}",
                         f"{root}/lib/{triplet}"])
        return [qemu, "-L", sysroot, f"{sysroot}/lib/{loader}", "--library-path", path,
                root + HOST_SCANNER, "-f", library], {}

    def install_copy(self, arch):
        """Copies the build into a private LXVST folder, dated in the past."""
        folder = os.path.join(self.work, "lxvst-" + arch)
        os.makedirs(folder, exist_ok=True)
        library = os.path.join(folder, "carrier_send.so")
        shutil.copyfile(os.path.join(self.args.dist, arch, "carrier_send.so"), library)
        os.utime(library, (PAST, PAST))
        return folder, library

    def scan(self, arch):
        step = "scan " + arch
        source = os.path.join(self.args.dist, arch, "carrier_send.so")
        if not os.path.isfile(source):
            self.checks.check(step, "build present", False, source, "missing")
            return
        _, library = self.install_copy(arch)
        home = self.home if arch == "x86_64" else os.path.join(self.work, "home-" + arch)
        cmd, extra = self.scanner_command(arch, library)
        rc, out = run(cmd, self.env(home, **extra), os.path.join(self.work, f"scan-{arch}.log"))
        errors = [l for l in out.splitlines() if "[ERROR]" in l]
        entries = []
        for path in glob.glob(os.path.join(home, ".cache", "ardour7", "vst", "*.v2i")):
            root = ET.parse(path).getroot()
            if root.get("binary") == library:
                entries.append(root)
        if not self.checks.check(step, "scanner cache entry for the library",
                                 len(entries) == 1 and not errors and rc == 0,
                                 "one entry, exit 0, no error lines",
                                 f"{len(entries)} entries, exit {rc}, {len(errors)} error lines"):
            show_tail(out)
            return
        cache = entries[0]
        print(f"     scanner arch: {cache.get('arch')}")
        infos = cache.findall("VST2Info")
        if not self.checks.equal(step, "plug-ins in the library", 1, len(infos)):
            return
        for field, expected in SCAN_FIELDS.items():
            self.checks.equal(step, field, expected, infos[0].get(field))

    # 2. Session

    def lua(self, script, log_name, **extra):
        env = self.env(self.home, LXVST_PATH=os.path.join(self.work, "lxvst-x86_64"),
                       REALHOST_SESSION_DIR=self.session_dir,
                       REALHOST_LINKREAD=self.args.linkread,
                       REALHOST_BLOCK_SIZE=str(BLOCK_SIZE), REALHOST_PLUGIN=PLUGIN_NAME, **extra)
        rc, out = run(["ardour7-lua", os.path.join(HERE, script)], env,
                      os.path.join(self.work, log_name))
        obs = observations(out)
        return obs, out, "done" in obs and "error" not in obs

    def check_region(self, step, obs, key, bus, block_size):
        """Bus `bus` grows with complete blocks of Ardour's size; the others stand still."""
        opened, buses = region_buses(obs, key)
        if not self.checks.equal(step, "region opened in the private /dev/shm", "opened", opened):
            return None
        newest = buses.get(bus, {})
        count0, count1 = int(newest.get("count0", 0)), int(newest.get("count1", 0))
        self.checks.check(step, f"bus {bus + 1} (index {bus}) writeCount grows",
                          0 < count0 < count1, "0 < first < second", f"{count0} -> {count1}")
        self.checks.equal(step, "frameCount (Ardour's block size)", str(block_size),
                          newest.get("frames"))
        peak = float(newest.get("peak", 0))
        self.checks.check(step, "peak", peak > 0, "> 0", f"{peak:.6f}")
        still = {i: (b.get("count0"), b.get("count1")) for i, b in buses.items() if i != bus}
        moving = [i for i, (a, b) in still.items() if a != b]
        self.checks.check(step, "other buses unchanged", not moving and len(still) == 3,
                          "three buses, none growing",
                          ", ".join(f"index {i}: {a} -> {b}" for i, (a, b) in sorted(still.items())))
        self.checks.equal(step, "time info (hasTimeInfo, playing)", ("1", "0"),
                          (newest.get("timeinfo"), newest.get("playing")))
        print(f"     frame rate measured on the bus: {newest.get('rate_hz')} Hz")

    def session(self):
        step = "session"
        obs, out, finished = self.lua("session_run.lua", "session-run.log")
        if not self.checks.check(step, "Ardour offers, runs and saves the plug-in", finished,
                                 "the driver to finish", driver_result(obs, finished)):
            show_tail(out)
            return False
        block_size = int(number(obs, "block_size") or 0)
        self.checks.equal(step, "Ardour's block size", BLOCK_SIZE, block_size)
        self.checks.equal(step, "parameter count", "8", obs.get("parameter_count", ["?"])[-1])
        for i, (name, step_size) in enumerate(PARAMETERS):
            shown = (obs.get(f"name.{i}", ["?"])[-1], obs.get(f"label.{i}", ["?"])[-1])
            self.checks.equal(step, f"parameter {i} name (control, properties label)",
                              (name, name), shown)
            lower, upper = (float(v) for v in obs.get(f"range.{i}", ["nan nan"])[-1].split())
            seen_step = number(obs, f"step.{i}") or float("nan")
            ok = lower == 0 and upper == 1 and (step_size is None or
                                                abs(seen_step - step_size) <= TOLERANCE)
            expected = "range 0..1" + ("" if step_size is None else f", step {step_size:.6f}")
            self.checks.check(step, f"parameter {i} range and step", ok, expected,
                              f"range {lower:g}..{upper:g}, step {seen_step:.6f}")

        self.checks.equal(step, "Send Bus set to Bus 2 through Ardour", "true",
                          obs.get("set_bus", ["?"])[0])
        self.checks.near(step, "Ardour's value of Send Bus", 1 / 3, number(obs, "running.1"))
        self.check_region(step + " (2 s, stopped)", obs, "region.stopped", 1, block_size)
        # The values the notifier writes and reports, in Ardour's view.
        signal, active, status = (number(obs, f"running.{i}") for i in (5, 6, 7))
        self.checks.check(step, "Signal moved from 0", signal is not None and signal > 0, "> 0",
                          signal)
        self.checks.near(step, "Active (LED 1: sending, track through)", 0.5, active)
        self.checks.check(step, "Status counter advanced", status is not None and status > 0,
                          "> 0", status)
        print("     not checked: the status display text; Ardour 7.3 offers no headless way "
              "to read a plug-in's parameter display text")

        rolling = region_buses(obs, "region.rolling")[1].get(1, {})
        transport = number(obs, "transport_sample") or 0
        position = float(rolling.get("position", -1))
        self.checks.equal(step + " (rolling)", "time info (hasTimeInfo, playing)", ("1", "1"),
                          (rolling.get("timeinfo"), rolling.get("playing")))
        self.checks.check(step + " (rolling)", "block position near Ardour's transport",
                          0 < position and abs(transport - position) < SAMPLE_RATE,
                          f"within 1 s of {transport:.0f}", f"{position:.0f}")

        self.checks.equal(step, "program found as a factory preset", "true",
                          obs.get("load_preset", ["?"])[-1])
        for i in USER_PARAMETERS:
            self.checks.near(step, f"{PROGRAM_LABEL}: parameter {i}", PROGRAM_VALUES[i],
                             number(obs, f"program.{i}"))
        # Ardour clears this flag on loading a preset and sets it when the
        # plug-in reports a change of its own (audioMasterAutomate); the
        # script wrote no parameter between the two.
        lxvst = self.lxvst_node(os.path.join(self.session_dir, "after-program.ardour"))
        self.checks.equal(step, "Ardour received the plug-in's own changes after the program",
                          "1", None if lxvst is None else
                          lxvst.get("parameter-changed-since-last-preset"))
        self.checks.near(step, "Send Bus set to Bus 3 after the program", 2 / 3,
                         number(obs, "saved.1"))
        self.checks.near(step, "Harmonics set to 60 % after the program", 0.6,
                         number(obs, "saved.4"))
        self.saved = {i: obs.get(f"saved.{i}", ["?"])[-1] for i in USER_PARAMETERS}
        return True

    # 3. Reload

    @staticmethod
    def lxvst_node(path):
        if not os.path.isfile(path):
            return None
        for proc in ET.parse(path).getroot().iter("Processor"):
            if proc.get("type") == "lxvst":
                return proc.find("lxvst")
        return None

    def chunk_only_copy(self):
        """A copy of the saved session without Ardour's own values of the
        plug-in's parameters, nor the program it would select first."""
        tree = ET.parse(os.path.join(self.session_dir, "realhost.ardour"))
        removed = 0
        for proc in tree.getroot().iter("Processor"):
            if proc.get("type") != "lxvst":
                continue
            for control in proc.findall("Controllable"):
                proc.remove(control)
                removed += 1
            chunk = proc.find("lxvst/chunk")
            if chunk is not None:
                chunk.attrib.pop("program", None)
        tree.write(os.path.join(self.session_dir, "chunk-only.ardour"), encoding="UTF-8",
                   xml_declaration=True)
        return removed

    def reload(self, snapshot):
        step = "reload " + snapshot
        obs, out, finished = self.lua("session_reload.lua", f"reload-{snapshot}.log",
                                      REALHOST_SNAPSHOT=snapshot)
        if not self.checks.check(step, "Ardour loads the session in a new process", finished,
                                 "the driver to finish", driver_result(obs, finished)):
            show_tail(out)
            return
        for i in USER_PARAMETERS:
            self.checks.equal(step, f"parameter {i} ({PARAMETERS[i][0]}) as saved", self.saved[i],
                              obs.get(f"reloaded.{i}", ["?"])[-1])
        self.check_region(step, obs, "region.reloaded", 2, BLOCK_SIZE)

    def run(self):
        for arch in ("x86_64", "aarch64", "armhf"):
            self.scan(arch)
        if self.session():
            lxvst = self.lxvst_node(os.path.join(self.session_dir, "realhost.ardour"))
            chunk = None if lxvst is None else lxvst.find("chunk")
            text = "" if chunk is None or chunk.text is None else chunk.text.strip()
            self.checks.check("session", "state chunk saved by Ardour", len(text) > 0,
                              "a non-empty <chunk>", f"{len(text)} base64 characters")
            self.reload("realhost")
            removed = self.chunk_only_copy()
            self.checks.equal("reload chunk-only", "Ardour's per-parameter values removed", 8,
                              removed)
            self.reload("chunk-only")
        realhost_lv2.Lv2Session(self, sys.modules[__name__]).run()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--dist", required=True, help="folder with {x86_64,aarch64,armhf}/")
    parser.add_argument("--linkread", required=True, help="the region reader (x86_64)")
    parser.add_argument("--arm-root", nargs=2, action="append", metavar=("ARCH", "DIR"),
                        default=[], help="extracted Ardour scanner for aarch64 or armhf")
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    args = parser.parse_args()
    args.arm_root = dict(args.arm_root)

    work = tempfile.mkdtemp(prefix="realhost-")
    start = time.monotonic()
    host = RealHost(args, work)
    try:
        host.run()
    except Exception as e:  # a step that broke counts as a failure, then clean up
        host.checks.check("realhost", "steps ran to the end", False, "no error",
                          f"{type(e).__name__}: {e}")
    finally:
        if args.keep:
            print(f"work folder kept: {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)
            print(f"cleanup: removed {work} (plug-in copies, scanner caches, Ardour "
                  "configuration, sessions)")
    print(f"realhost took {time.monotonic() - start:.0f} s")
    checks = host.checks
    print(f"realhost: {checks.passed} passed, {checks.failed} failed")
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())

"""The VST 2.4 library in one architecture's Ardour:

1. scan: Ardour's VST 2.4 scanner on the build, and the fields it writes to
   its cache.
2. session: the build in a headless Ardour session: parameters, a parameter
   set through Ardour, the link region, the values the plug-in reports, the
   transport, a program.
3. reload: the saved session in a new Ardour process, once as saved and once
   with Ardour's own per-parameter values removed (the chunk alone).
"""

import glob
import os
import shutil
import xml.etree.ElementTree as ET

from checks import TOLERANCE, number, show_tail
from session import BLOCK_SIZE, PLUGIN_NAME, FormatSession

PAST = 946684800  # 2000-01-01: the scanner's cache must be newer than the library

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


class Vst2Session(FormatSession):
    format_name = "vst2"

    def __init__(self, *args):
        super().__init__(*args)
        self.lxvst = os.path.join(self.work, "lxvst")
        self.saved = {}

    # 1. Scanner

    def install_copy(self):
        """Copies the build into a private LXVST folder, dated in the past."""
        os.makedirs(self.lxvst, exist_ok=True)
        library = os.path.join(self.lxvst, "carrier_send.so")
        shutil.copyfile(self.build("carrier_send.so"), library)
        os.utime(library, (PAST, PAST))
        return library

    def scan(self):
        step = self.step("scan")
        if not os.path.isfile(self.build("carrier_send.so")):
            self.checks.check(step, "build present", False, self.build("carrier_send.so"),
                              "missing")
            return
        library = self.install_copy()
        rc, out = self.run_program("ardour-vst-scanner", ["-f", library], "scan.log")
        errors = [l for l in out.splitlines() if "[ERROR]" in l]
        entries = []
        for path in glob.glob(os.path.join(self.home, ".cache", "ardour7", "vst", "*.v2i")):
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
        return super().lua(script, log_name, LXVST_PATH=self.lxvst, **extra)

    def session(self):
        step = self.step("session")
        obs = self.driver(step, "Ardour offers, runs and saves the plug-in", "session_run.lua",
                          "session-run.log")
        if obs is None:
            return False
        block_size = self.check_block_size(step, obs)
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
        self.check_region(step + " (stopped)", obs, "region.stopped", 1, block_size)
        # The values the notifier writes and reports, in Ardour's view.
        signal, active, status = (number(obs, f"running.{i}") for i in (5, 6, 7))
        self.checks.check(step, "Signal moved from 0", signal is not None and signal > 0, "> 0",
                          signal)
        self.checks.near(step, "Active (LED 1: sending, track through)", 0.5, active)
        self.checks.check(step, "Status counter advanced", status is not None and status > 0,
                          "> 0", status)
        print("     not checked: the status display text; Ardour 7.3 offers no headless way "
              "to read a plug-in's parameter display text")

        self.check_rolling(step + " (rolling)", obs, "time info")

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
        step = self.step("reload " + snapshot)
        obs = self.driver(step, "Ardour loads the session in a new process", "session_reload.lua",
                          f"reload-{snapshot}.log", REALHOST_SNAPSHOT=snapshot)
        if obs is None:
            return
        for i in USER_PARAMETERS:
            self.checks.equal(step, f"parameter {i} ({PARAMETERS[i][0]}) as saved", self.saved[i],
                              obs.get(f"reloaded.{i}", ["?"])[-1])
        self.check_region(step, obs, "region.reloaded", 2, BLOCK_SIZE)

    def run(self):
        self.scan()
        if not self.session():
            return
        lxvst = self.lxvst_node(os.path.join(self.session_dir, "realhost.ardour"))
        chunk = None if lxvst is None else lxvst.find("chunk")
        text = "" if chunk is None or chunk.text is None else chunk.text.strip()
        self.checks.check(self.step("session"), "state chunk saved by Ardour", len(text) > 0,
                          "a non-empty <chunk>", f"{len(text)} base64 characters")
        self.reload("realhost")
        removed = self.chunk_only_copy()
        self.checks.equal(self.step("reload chunk-only"), "Ardour's per-parameter values removed",
                          8, removed)
        self.reload("chunk-only")

"""One plug-in format in Qtractor on a private JACK server:

1. session: Qtractor loads a session with the plug-in on two tracks (Thru
   on Bus 2 to Master, Mute on Bus 3 to a bus of its own); while JACK's
   transport rolls, both buses publish blocks of JACK's size at JACK's block
   rate, Master carries the sine and the muted bus silence; SIGUSR1 saves the
   session with the values given and the plug-in's state, SIGTERM quits.
2. reload: the saved session (the state blob alone where the format has
   one) in a new Qtractor: the same audio, the same buses, the same values.
"""

import base64
import os
import re
import shutil
import subprocess
import time
import zlib

from checks import region_buses
from qtractor_host import BLOCK_SIZE, SAMPLE_RATE, WAIT, Qtractor, write_settings
from qtractor_session import (CONTROLS, MUTED_BUS, SINE_HZ, SINE_PEAK, TRACKS, saved_plugins,
                              without_parameters, write_session)
from session import REGION_PATH

OUTPUTS = [f"Qtractor:{bus}/out_{c}" for bus in ("Master", MUTED_BUS) for c in (1, 2)]
ROLL_SECONDS = 1  # recorded while rolling
READ_WAIT_MS = 500  # between the reader's two looks at the counts
LOAD_ATTEMPTS = 3
SOUND_WAIT = 2  # seconds for the clips to reach the plug-ins once rolling
STATE_MAGIC = b"ZQLP"
# What Qtractor prints when it drops a plug-in or fails to run one.
TROUBLE = re.compile(r"not found|could not|cannot|failed|error|invalid", re.IGNORECASE)
# Qt's off-screen platform, not Qtractor.
NOISE = re.compile(r"propagateSizeHints|QStandardPaths")


def zero_crossing_hz(samples, rate):
    ups = sum(1 for a, b in zip(samples, samples[1:]) if a < 0 <= b)
    return ups * rate / len(samples)


def qt_blob(text):
    """Qtractor's blob: base64 of a 4-byte big-endian length and a zlib stream."""
    data = base64.b64decode(text)
    return zlib.decompress(data[4:])


class QtractorFormatSession:
    def __init__(self, checks, suite, jack, fmt, install, states):
        """install(folder) copies the build into the format's private folder
        and returns what the session's <filename> names (a path or a URI);
        states are the blobs of another edition's saved session, for a
        format whose session starts from a state."""
        self.checks = checks
        self.suite = suite
        self.jack = jack
        self.fmt = fmt
        self.work = os.path.join(suite.work, f"qtractor-{fmt.name}")
        self.home = os.path.join(self.work, "home")
        self.folders = {f: os.path.join(suite.listed, f"qtractor-{fmt.name}-{f}")
                        for f in ("vst2", "lv2", "clap")}
        for folder in self.folders.values():
            os.makedirs(folder, exist_ok=True)
        write_settings(self.home, **self.folders)
        self.filename = install(self.folders[fmt.name])
        self.seed = states
        self.session_path = write_session(os.path.join(self.work, "session"), fmt, self.filename,
                                          states)
        # The blobs of the first save: {track name: text}.
        self.states = {}

    def step(self, name):
        return f"x86_64 qtractor {self.fmt.name} {name}"

    def start(self, session, log_name):
        if self.suite.private_shm and os.path.exists(REGION_PATH):
            os.remove(REGION_PATH)
        # At frame 0 before Qtractor follows the transport, so that every
        # session rolls from there: a locate sent with play is now and then
        # lost.
        self.jack.transport("stop", "locate 0")
        return Qtractor(self.jack, self.home, self.suite.stand_in, session,
                        os.path.join(self.work, log_name))

    def check_loaded(self, step):
        up = all(self.jack.wait_for_port(p) for p in OUTPUTS)
        return self.checks.check(step, "Qtractor's bus outputs on JACK", up, ", ".join(OUTPUTS),
                                 "present" if up else "missing")

    def silent_buses(self):
        """Waits for sound on every track's bus; returns what the buses that
        stayed silent held last, [] once all carry sound."""
        deadline = time.monotonic() + SOUND_WAIT
        while True:
            lines = subprocess.run([self.suite.linkread, "--wait-ms", "20"],
                                   capture_output=True, text=True, timeout=WAIT).stdout
            _, buses = region_buses({"region": lines.splitlines()}, "region")
            silent = [(t, buses.get(t.bus, {})) for t in TRACKS
                      if float(buses.get(t.bus, {}).get("peak", 0)) == 0]
            if not silent or time.monotonic() > deadline:
                return [f"Bus {t.bus + 1} peak {seen.get('peak')}, {seen.get('nonfinite')} of "
                        f"{2 * int(seen.get('frames', 0))} samples non-finite"
                        for t, seen in silent]
            time.sleep(0.05)

    def start_rolling(self, step, session):
        """Qtractor on the session, rolling with sound on every track's bus;
        None when it did not load. Qtractor now and then brings a session up
        with a clip that stays silent for as long as it rolls, through
        locates, with nothing on its standard error: such a session is
        started again, at most LOAD_ATTEMPTS times, the last one checked as
        it is."""
        name = step.split()[-1]
        seen = []
        for attempt in range(1, LOAD_ATTEMPTS + 1):
            qt = self.start(session, f"{name}-{attempt}.log")
            if not self.check_loaded(step):
                self.quit(step, qt)
                return None
            self.jack.transport("play")
            silent = self.silent_buses()
            seen.append("; ".join(silent) or "sound")
            if not silent or attempt == LOAD_ATTEMPTS:
                self.checks.check(step, "the clips reach the plug-ins (Qtractor started)",
                                  not silent, f"sound within {LOAD_ATTEMPTS} starts",
                                  " | ".join(f"start {i}: {s}" for i, s in enumerate(seen, 1)))
                return qt
            self.jack.transport("stop")
            qt.quit()
        return None

    def roll(self, step):
        """Reads the region and records the outputs while rolling."""
        time.sleep(0.3)
        reader = subprocess.Popen([self.suite.linkread, "--wait-ms", str(READ_WAIT_MS)],
                                  stdout=subprocess.PIPE, text=True)
        rate, channels = self.jack.record(
            os.path.join(self.work, f"{step.split()[-1]}.wav"), ROLL_SECONDS, OUTPUTS)
        region = reader.communicate(timeout=30)[0]
        self.jack.transport("stop")
        self.check_region(step, region)
        self.check_audio(step, rate, channels)

    def check_region(self, step, region):
        opened, buses = region_buses({"region": region.splitlines()}, "region")
        if not self.checks.equal(step, "region opened in the private /dev/shm", "opened", opened):
            return
        chosen = {t.bus for t in TRACKS}
        for track in TRACKS:
            seen = buses.get(track.bus, {})
            count0, count1 = int(seen.get("count0", 0)), int(seen.get("count1", 0))
            what = f"{track.name} track's Bus {track.bus + 1}"
            self.checks.check(step, f"{what} writeCount grows", 0 < count0 < count1,
                              "0 < first < second", f"{count0} -> {count1}")
            self.checks.equal(step, f"{what} frameCount (JACK's period)", str(BLOCK_SIZE),
                              seen.get("frames"))
            # Wall-clock rates of the dummy driver's cycles and of the
            # reader's sleep, hence the margin: enough to tell a block run
            # twice or skipped.
            blocks_hz = (count1 - count0) * 1000 / READ_WAIT_MS
            block_rate = SAMPLE_RATE / BLOCK_SIZE
            self.checks.check(step, f"{what} blocks per second", abs(blocks_hz - block_rate) <
                              0.2 * block_rate, f"{block_rate:.1f} +-20 %", f"{blocks_hz:.1f}")
            frames_hz = float(seen.get("rate_hz", 0))
            self.checks.check(step, f"{what} frame rate measured by the region",
                              abs(frames_hz - SAMPLE_RATE) < 0.2 * SAMPLE_RATE,
                              f"{SAMPLE_RATE} Hz +-20 %", f"{frames_hz:.0f} Hz")
            self.checks.equal(step, f"{what} time info (hasTimeInfo, playing)", ("1", "1"),
                              (seen.get("timeinfo"), seen.get("playing")))
            position = float(seen.get("position", -1))
            self.checks.check(step, f"{what} block position (JACK's transport moved)",
                              position > 0, "> 0", f"{position:.0f}")
            peak = float(seen.get("peak", 0))
            if track.neutral:
                # Neither brightened nor driven: the sine at Send Gain.
                expected = SINE_PEAK * 10 ** (track.controls[0] / 20)
                self.checks.check(step, f"{what} peak (the sine at Send Gain)",
                                  abs(peak - expected) < 0.005 * expected, f"{expected:.6f}",
                                  f"{peak:.6f}")
            else:
                self.checks.check(step, f"{what} peak", peak > 0, "> 0", f"{peak:.6f}")
        still = {i: (b.get("count0"), b.get("count1")) for i, b in sorted(buses.items())
                 if i not in chosen}
        self.checks.check(step, "the other buses stand still",
                          len(still) == 2 and all(a == b for a, b in still.values()),
                          "two buses, none growing",
                          ", ".join(f"index {i}: {a} -> {b}" for i, (a, b) in still.items()))

    def check_audio(self, step, rate, channels):
        self.checks.equal(step, "recording rate", SAMPLE_RATE, rate)
        names = [f"{bus} {side}" for bus in ("Master", MUTED_BUS) for side in ("left", "right")]
        for name, samples in zip(names, channels):
            peak = max(map(abs, samples), default=0)
            if name.startswith("Master"):
                hz = zero_crossing_hz(samples, rate)
                self.checks.check(step, f"{name}: the sine through Thru",
                                  abs(peak - SINE_PEAK) < 0.01 and abs(hz - SINE_HZ) < 5,
                                  f"peak {SINE_PEAK}, {SINE_HZ} Hz",
                                  f"peak {peak:.4f}, {hz:.1f} Hz over {len(samples)} frames")
            else:
                self.checks.check(step, f"{name}: silence from Mute", peak == 0 and samples,
                                  "all zero", f"peak {peak:.6f} over {len(samples)} frames")

    def check_stderr(self, step, qt):
        lines = [l for l in qt.stderr().splitlines() if TROUBLE.search(l) and not NOISE.search(l)]
        self.checks.check(step, "standard error: no plug-in dropped or failing", not lines,
                          "no such line", "; ".join(lines) or "none")

    def check_saved(self, step):
        plugins = saved_plugins(self.session_path)
        for track in TRACKS:
            found = plugins.get(track.name, [])
            if not self.checks.equal(step, f"{track.name} track: one plug-in kept", 1,
                                     len(found)):
                continue
            plugin = found[0]
            expected = dict(zip(CONTROLS, self.fmt.values(track.controls)))
            seen = {name: plugin.values.get(name) for name in CONTROLS}
            self.checks.check(step, f"{track.name} track: values saved",
                              all(seen[n] is not None and abs(seen[n] - v) < 1e-4
                                  for n, v in expected.items()),
                              expected, seen)
            if self.fmt.state_key is not None:
                blob = plugin.configs.get(self.fmt.state_key)
                self.states.setdefault(track.name, blob)
                try:
                    state = qt_blob(blob) if blob else b""
                except (ValueError, zlib.error) as e:
                    state = f"undecodable: {e}".encode()
                self.checks.check(step, f"{track.name} track: the plug-in's state saved",
                                  state.startswith(STATE_MAGIC), "our state chunk",
                                  f"{len(state)} bytes, starting {state[:4]!r}")

    def run_session(self, step, session):
        """One Qtractor process: loaded, rolled, saved, quit. False when it did not load."""
        qt = self.start_rolling(step, session)
        if qt is None:
            return False
        try:
            self.roll(step)
            if self.checks.check(step, "saved on SIGUSR1", qt.save(), "the file rewritten",
                                 session):
                self.session_path = session
                self.check_saved(step)
        finally:
            self.quit(step, qt)
        return True

    def quit(self, step, qt):
        self.checks.equal(step, "quit on SIGTERM (exit status)", 0, qt.quit())
        self.check_stderr(step, qt)

    def run(self):
        start = time.monotonic()
        if not self.fmt.params_apply:
            given = [t.name for t in TRACKS if self.seed.get(t.name)]
            if not self.checks.equal(self.step("session"), "a state saved by the VST 2.4 "
                                     "edition for each track", [t.name for t in TRACKS], given):
                return
        if not self.run_session(self.step("session"), self.session_path):
            return
        reload = os.path.join(self.work, "session", "reload.qtr")
        if self.fmt.state_key is None:
            shutil.copyfile(self.session_path, reload)
        else:
            without_parameters(self.session_path, reload)
        self.run_session(self.step("reload"), reload)
        print(f"     qtractor {self.fmt.name}: {time.monotonic() - start:.1f} s")

"""The LV2 edition in Ardour's headless session, for realhost.py: Ardour
finds the x86_64 bundle on LV2_PATH and inserts it by URI; a sine runs
through it with Ardour's block size; the chosen bus publishes, the meter,
LED and status outputs are read back, the presets are offered and one is
loaded; the saved session, reloaded in a new Ardour process, restores the
controls and publishes on the saved bus."""

import os
import shutil

URI = "urn:quorlab:tambril-send"
PRESETS = ["Bus 1 Thru (Default)", "Bus 1 Send Only (Mute)", "Warm Pad Brightener",
           "Bus 2 Send Only (Mute)"]
PORTS = 13
# Ardour's n-th control port: the controls, then meter, led and stat.
CONTROLS = ["gain", "bus", "mon", "tilt", "drive"]
METER, LED, STATUS = 5, 6, 7


# The status output: 0..7 READY, 8..15 SENDING, bus by bus with Thru, Mute.
def status_index(bus, mode):
    return 8 + 2 * bus + mode


class Lv2Session:
    """host: realhost.py's RealHost; rh: the realhost module (its helpers)."""

    def __init__(self, host, rh):
        self.host = host
        self.rh = rh
        self.checks = host.checks
        self.session_dir = os.path.join(host.work, "session-lv2")
        self.lv2_path = os.path.join(host.work, "lv2-x86_64")

    def lua(self, script, log_name):
        return self.host.lua(script, log_name, LV2_PATH=self.lv2_path + ":/usr/lib/lv2",
                             REALHOST_LV2_SESSION_DIR=self.session_dir, REALHOST_LV2_URI=URI)

    def values(self, obs, tag):
        return [self.rh.number(obs, f"{tag}.{n}") for n in range(8)]

    def controls_equal(self, step, what, expected, seen):
        self.checks.equal(step, what, dict(zip(CONTROLS, expected)), dict(zip(CONTROLS, seen[:5])))

    def outputs(self, step, seen, led, status):
        meter = seen[METER]
        self.checks.check(step, "meter output (Signal) moved from 0",
                          meter is not None and meter > 0, "> 0", meter)
        self.checks.equal(step, "led output (Active)", led, seen[LED])
        self.checks.equal(step, "stat output (Status index)", status, seen[STATUS])

    def session(self):
        step = "lv2 session"
        obs, out, finished = self.lua("lv2_session_run.lua", "lv2-session-run.log")
        if not self.checks.check(step, "Ardour finds, runs and saves the bundle by URI", finished,
                                 "the driver to finish", self.rh.driver_result(obs, finished)):
            self.rh.show_tail(out)
            return False
        block_size = int(self.rh.number(obs, "block_size") or 0)
        self.checks.equal(step, "plug-in name", "TAMBRIL Send", obs.get("name", ["?"])[-1])
        self.checks.equal(step, "ports", str(PORTS), obs.get("parameter_count", ["?"])[-1])
        inputs = [obs.get(f"input.{p}", ["?"])[-1] for p in range(4, 12)]
        self.checks.equal(step, "control ports 4-8 inputs, 9-11 outputs",
                          ["true"] * 5 + ["false"] * 3, inputs)
        offered = obs.get("preset", [])
        for i, label in enumerate(PRESETS):
            self.checks.equal(step, f"preset {label} offered", f"{label}={URI}:preset:{i}",
                              next((o for o in offered if o.startswith(label + "=")), "missing"))
        self.checks.equal(step, "Send Bus set to Bus 2 through Ardour", "true",
                          obs.get("set_bus", ["?"])[0])

        running = self.values(obs, "running")
        self.controls_equal(step, "controls while running", [0, 1, 0, 25, 0], running)
        self.outputs(step, running, 1, status_index(1, 0))
        self.host.check_region(step + " (2 s, stopped)", obs, "region.running", 1, block_size)
        rolling = self.rh.region_buses(obs, "region.rolling")[1].get(1, {})
        transport = self.rh.number(obs, "transport_sample") or 0
        position = float(rolling.get("position", -1))
        self.checks.equal(step + " (rolling)", "time:Position reached the slot (hasTimeInfo, "
                          "playing)", ("1", "1"), (rolling.get("timeinfo"), rolling.get("playing")))
        self.checks.check(step + " (rolling)", "block position near Ardour's transport",
                          0 < position and abs(transport - position) < 48000,
                          f"within 1 s of {transport:.0f}", f"{position:.0f}")

        self.checks.equal(step, "preset Warm Pad Brightener loaded", "true",
                          obs.get("load_preset", ["?"])[-1])
        preset = self.values(obs, "preset")
        self.controls_equal(step, "controls after the preset", [4, 0, 1, 75, 45], preset)
        self.outputs(step + " (preset)", preset, 2, status_index(0, 1))
        self.saved = self.values(obs, "saved")
        self.controls_equal(step, "controls as saved", [-3.5, 2, 1, 75, 60], self.saved)
        self.checks.equal(step, "stat output after the changes", status_index(2, 1),
                          self.saved[STATUS])
        return True

    def reload(self):
        step = "lv2 reload"
        obs, out, finished = self.lua("lv2_session_reload.lua", "lv2-reload.log")
        if not self.checks.check(step, "Ardour loads the LV2 session in a new process", finished,
                                 "the driver to finish", self.rh.driver_result(obs, finished)):
            self.rh.show_tail(out)
            return
        self.controls_equal(step, "controls restored", self.saved[:5],
                            self.values(obs, "reloaded"))
        self.host.check_region(step, obs, "region.reloaded", 2, self.rh.BLOCK_SIZE)

    def run(self):
        os.makedirs(self.lv2_path, exist_ok=True)
        bundle = os.path.join(self.host.args.dist, "x86_64", "tambril-send.lv2")
        present = os.path.isdir(bundle)
        if not self.checks.check("lv2 session", "bundle present", present, bundle,
                                 bundle if present else "missing"):
            return
        shutil.copytree(bundle, os.path.join(self.lv2_path, "tambril-send.lv2"))
        if self.session():
            self.reload()

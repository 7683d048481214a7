"""The LV2 bundle in one architecture's Ardour:

1. session: Ardour finds the bundle on LV2_PATH and inserts it by URI; its
   ports and presets as Ardour sees them, a sine through it with Ardour's
   block size, the chosen bus publishing, the meter, LED and status outputs
   read back, time:Position while rolling, a preset loaded, controls changed
   and the session saved.
2. reload: the saved session in a new Ardour process restores the controls
   and publishes on the saved bus.
"""

import os
import shutil

from checks import number
from session import BLOCK_SIZE, PLUGIN_NAME, FormatSession

URI = "urn:quorlab:tambril-send"
BUNDLE = "tambril-send.lv2"
PRESETS = ["Bus 1 Thru (Default)", "Bus 1 Send Only (Mute)", "Warm Pad Brightener",
           "Bus 2 Send Only (Mute)"]
PORTS = 13
# Ardour's n-th control port: the controls, then meter, led and stat.
CONTROLS = ["gain", "bus", "mon", "tilt", "drive"]
METER, LED, STATUS = 5, 6, 7


def status_index(bus, mode):
    """The stat output: 0..7 READY, 8..15 SENDING, bus by bus with Thru, Mute."""
    return 8 + 2 * bus + mode


class Lv2Session(FormatSession):
    format_name = "lv2"

    def __init__(self, *args):
        super().__init__(*args)
        # The only folder on LV2_PATH: the ARM roots ship bundles of their
        # own, which qemu -L shows at /usr/lib/lv2.
        self.lv2_path = os.path.join(self.suite.listed, f"{self.format_name}-{self.arch}")
        self.saved = []

    def lua(self, script, log_name, **extra):
        return super().lua(script, log_name, LV2_PATH=self.lv2_path, REALHOST_LV2_URI=URI,
                           **extra)

    @staticmethod
    def ports(obs, tag):
        return [number(obs, f"{tag}.{n}") for n in range(8)]

    def controls_equal(self, step, what, expected, seen):
        self.checks.equal(step, what, dict(zip(CONTROLS, expected)), dict(zip(CONTROLS, seen[:5])))

    def outputs(self, step, seen, led, status):
        meter = seen[METER]
        self.checks.check(step, "meter output (Signal) moved from 0",
                          meter is not None and meter > 0, "> 0", meter)
        self.checks.equal(step, "led output (Active)", led, seen[LED])
        self.checks.equal(step, "stat output (Status index)", status, seen[STATUS])

    def session(self):
        step = self.step("session")
        obs = self.driver(step, "Ardour finds, runs and saves the bundle by URI",
                          "lv2_session_run.lua", "session-run.log")
        if obs is None:
            return False
        block_size = self.check_block_size(step, obs)
        self.checks.equal(step, "plug-in name", PLUGIN_NAME, obs.get("name", ["?"])[-1])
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

        running = self.ports(obs, "running")
        self.controls_equal(step, "controls while running", [0, 1, 0, 25, 0], running)
        self.outputs(step, running, 1, status_index(1, 0))
        self.check_region(step + " (stopped)", obs, "region.stopped", 1, block_size)
        self.check_rolling(step + " (rolling)", obs, "time:Position reached the slot")

        self.checks.equal(step, "preset Warm Pad Brightener loaded", "true",
                          obs.get("load_preset", ["?"])[-1])
        preset = self.ports(obs, "preset")
        self.controls_equal(step, "controls after the preset", [4, 0, 1, 75, 45], preset)
        self.outputs(step + " (preset)", preset, 2, status_index(0, 1))
        self.saved = self.ports(obs, "saved")
        self.controls_equal(step, "controls as saved", [-3.5, 2, 1, 75, 60], self.saved)
        self.checks.equal(step, "stat output after the changes", status_index(2, 1),
                          self.saved[STATUS])
        return True

    def reload(self):
        step = self.step("reload")
        obs = self.driver(step, "Ardour loads the session in a new process",
                          "lv2_session_reload.lua", "reload.log")
        if obs is None:
            return
        self.controls_equal(step, "controls restored", self.saved[:5], self.ports(obs, "reloaded"))
        self.check_region(step, obs, "region.reloaded", 2, BLOCK_SIZE)

    def run(self):
        bundle = self.build(BUNDLE)
        present = os.path.isdir(bundle)
        if not self.checks.check(self.step("session"), "bundle present", present, bundle,
                                 bundle if present else "missing"):
            return
        shutil.copytree(bundle, os.path.join(self.lv2_path, BUNDLE))
        if self.session():
            self.reload()

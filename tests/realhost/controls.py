"""What the LV2 and VST 3 sessions share: Ardour shows both formats'
parameters as controls in the plug-in's own units, and one Lua driver pair
runs either (controls_session_run.lua, controls_session_reload.lua).

1. session: Ardour finds the plug-in and inserts it by URI or name; its
   controls and presets as Ardour sees them, a sine through it with Ardour's
   block size, the chosen bus publishing, the meter, LED and status outputs
   read back, the transport while rolling, a preset loaded, controls changed
   and the session saved.
2. reload: the saved session in a new Ardour process restores the controls
   and publishes on the saved bus.
"""

from checks import TOLERANCE, number
from session import BLOCK_SIZE, PLUGIN_NAME, FormatSession

PRESETS = ["Bus 1 Thru (Default)", "Bus 1 Send Only (Mute)", "Warm Pad Brightener",
           "Bus 2 Send Only (Mute)"]
# Ardour's n-th control: the controls, then meter, led and stat.
CONTROLS = ["gain", "bus", "mon", "tilt", "drive"]
METER, LED, STATUS = 5, 6, 7
SAVED = [-3.5, 2, 1, 75, 60]


def status_index(bus, mode):
    """The stat output: 0..7 READY, 8..15 SENDING, bus by bus with Thru, Mute."""
    return 8 + 2 * bus + mode


class ControlsSession(FormatSession):
    """Subclasses set plugin_type (Ardour's), parameter_count and
    first_control (Ardour's numbers of the parameters), and write
    plugin_id(), preset_uri(index) and install() (False: nothing to run)."""

    plugin_type = None
    parameter_count = None
    first_control = 0

    def __init__(self, *args):
        super().__init__(*args)
        self.saved = []

    def plugin_id(self):
        raise NotImplementedError

    def preset_uri(self, index):
        raise NotImplementedError

    def install(self):
        raise NotImplementedError

    def lua(self, script, log_name, **extra):
        extra.setdefault("REALHOST_SNAPSHOT", self.format_name)
        return super().lua(script, log_name, REALHOST_PLUGIN_TYPE=self.plugin_type,
                           REALHOST_PLUGIN_ID=self.plugin_id(), **extra)

    @staticmethod
    def controls(obs, tag):
        return [number(obs, f"{tag}.{n}") for n in range(8)]

    def controls_equal(self, step, what, expected, seen):
        ok = all(s is not None and abs(s - e) <= TOLERANCE * max(1, abs(e))
                 for e, s in zip(expected, seen[:5]))
        self.checks.check(step, what, ok, dict(zip(CONTROLS, expected)),
                          dict(zip(CONTROLS, seen[:5])))

    def outputs(self, step, seen, led, status):
        meter = seen[METER]
        self.checks.check(step, "meter output (Signal) moved from 0",
                          meter is not None and meter > 0, "> 0", meter)
        self.checks.equal(step, "led output (Active)", led, seen[LED])
        self.checks.equal(step, "stat output (Status index)", status, seen[STATUS])

    def session(self):
        step = self.step("session")
        obs = self.driver(step, f"Ardour finds, runs and saves the {self.plugin_type} plug-in",
                          "controls_session_run.lua", "session-run.log")
        if obs is None:
            return False
        block_size = self.check_block_size(step, obs)
        self.checks.equal(step, "plug-in name", PLUGIN_NAME, obs.get("name", ["?"])[-1])
        self.checks.equal(step, "parameters", str(self.parameter_count),
                          obs.get("parameter_count", ["?"])[-1])
        first = self.first_control
        inputs = [obs.get(f"input.{p}", ["?"])[-1] for p in range(first, first + 8)]
        self.checks.equal(step, f"parameters {first}-{first + 4} inputs, "
                          f"{first + 5}-{first + 7} outputs", ["true"] * 5 + ["false"] * 3, inputs)
        offered = obs.get("preset", [])
        for i, label in enumerate(PRESETS):
            self.checks.equal(step, f"preset {label} offered", f"{label}={self.preset_uri(i)}",
                              next((o for o in offered if o.startswith(label + "=")), "missing"))
        self.checks.equal(step, "Send Bus set to Bus 2 through Ardour", "true",
                          obs.get("set_bus", ["?"])[0])

        running = self.controls(obs, "running")
        self.controls_equal(step, "controls while running", [0, 1, 0, 25, 0], running)
        self.outputs(step, running, 1, status_index(1, 0))
        self.check_region(step + " (stopped)", obs, "region.stopped", 1, block_size)
        self.check_rolling(step + " (rolling)", obs, "the transport reached the slot")

        self.checks.equal(step, "preset Warm Pad Brightener loaded", "true",
                          obs.get("load_preset", ["?"])[-1])
        preset = self.controls(obs, "preset")
        self.controls_equal(step, "controls after the preset", [4, 0, 1, 75, 45], preset)
        self.outputs(step + " (preset)", preset, 2, status_index(0, 1))
        self.saved = self.controls(obs, "saved")
        self.controls_equal(step, "controls as saved", SAVED, self.saved)
        self.checks.equal(step, "stat output after the changes", status_index(2, 1),
                          self.saved[STATUS])
        return True

    def reload(self, snapshot=None):
        snapshot = snapshot or self.format_name
        step = self.step("reload" if snapshot == self.format_name else f"reload {snapshot}")
        obs = self.driver(step, "Ardour loads the session in a new process",
                          "controls_session_reload.lua", f"reload-{snapshot}.log",
                          REALHOST_SNAPSHOT=snapshot)
        if obs is None:
            return
        self.controls_equal(step, "controls restored", self.saved[:5],
                            self.controls(obs, "reloaded"))
        self.check_region(step, obs, "region.reloaded", 2, BLOCK_SIZE)

    def run(self):
        if self.install() and self.session():
            self.reload()

"""What the session checks of every plug-in format share: one format on one
architecture's Ardour, in a work folder of its own, with the x86_64 region
reader (qemu-user processes map the same /dev/shm file, and the region's
layout is fixed to the byte on every architecture)."""

import dataclasses
import os
import subprocess
import time

from checks import (STDERR_MARK, Checks, driver_result, number, observations, region_buses,
                    show_tail)

HERE = os.path.dirname(os.path.abspath(__file__))
PLUGIN_NAME = "TAMBRIL Send"
BLOCK_SIZE = 256  # not Ardour's default, so that frameCount shows Ardour's choice
SAMPLE_RATE = 48000
RUN_TIMEOUT = 180
REGION_PATH = "/dev/shm/quorlab_tambril_link_v1"


@dataclasses.dataclass
class Suite:
    """What every session of one run shares."""

    dist: str  # folder with <arch>/ builds
    linkread: str  # the x86_64 region reader
    work: str  # the run's temporary folder
    # /dev/shm is this run's own: each Ardour run starts without a region,
    # so the plug-in of that architecture creates and lays it out.
    private_shm: bool
    # The run's temporary folder on a tmpfs, for the folders Ardour lists
    # itself (LV2_PATH). Under qemu-user a 32-bit program gets ext4's 64-bit
    # directory offsets, which its readdir rejects (EOVERFLOW): Debian's
    # armhf lilv then finds no bundle on ext4.
    listed: str


def run(cmd, env, log_path, timeout):
    """Runs a command, keeps its output in log_path and returns (rc, output):
    standard output, then standard error. Apart, since Ardour's libraries
    write to standard error unbuffered, in the middle of the driver's lines."""
    try:
        done = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              stdin=subprocess.DEVNULL, timeout=timeout)
        rc, streams = done.returncode, (done.stdout, done.stderr)
    except subprocess.TimeoutExpired as e:
        rc, streams = "timeout", (e.stdout, e.stderr)
    stdout, stderr = ((b or b"").decode(errors="replace") for b in streams)
    out = stdout + STDERR_MARK + stderr
    if rc == "timeout":
        out += f"\n[timed out after {timeout} s]\n"
    with open(log_path, "w") as f:
        f.write(out)
    return rc, out


class FormatSession:
    """Subclasses set `format_name` (for step names and folders) and write run()."""

    format_name = None

    def __init__(self, checks: Checks, ardour, suite: Suite):
        self.checks = checks
        self.ardour = ardour
        self.arch = ardour.arch
        self.suite = suite
        self.work = os.path.join(suite.work, f"{self.format_name}-{self.arch}")
        self.home = os.path.join(self.work, "home")
        self.session_dir = os.path.join(self.work, "session")
        os.makedirs(self.work)

    def step(self, name):
        return f"{self.arch} {self.format_name} {name}"

    def build(self, name):
        """The path of one of this architecture's built artefacts in dist/."""
        return os.path.join(self.suite.dist, self.arch, name)

    def env(self, **extra):
        env = dict(os.environ)
        home = self.home
        env.update(HOME=home, XDG_CACHE_HOME=os.path.join(home, ".cache"),
                   XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"))
        env.update(extra)
        return env

    def run_program(self, program, args, log_name, **extra):
        """Runs one of this architecture's Ardour programs; returns (rc, output)."""
        cmd, ardour_env = self.ardour.command(program, args)
        return run(cmd, self.env(**{**ardour_env, **extra}), os.path.join(self.work, log_name),
                   RUN_TIMEOUT * self.ardour.slack)

    def lua(self, script, log_name, **extra):
        """Runs a Lua driver in luasession; returns (observations, output, finished).
        The driver prints "@@ done" at its end; extra overrides the environment."""
        if self.suite.private_shm and os.path.exists(REGION_PATH):
            os.remove(REGION_PATH)
        env = dict(REALHOST_SESSION_DIR=self.session_dir, REALHOST_LINKREAD=self.suite.linkread,
                   REALHOST_BLOCK_SIZE=str(BLOCK_SIZE), REALHOST_PLUGIN=PLUGIN_NAME,
                   REALHOST_SLACK=str(self.ardour.slack),
                   REALHOST_LUA_COMMON=os.path.join(HERE, "session_common.lua"))
        env.update(extra)
        start = time.monotonic()
        _, out = self.run_program("luasession", [os.path.join(HERE, script)], log_name, **env)
        print(f"     {self.arch} Ardour ran {script} in {time.monotonic() - start:.1f} s")
        obs = observations(out)
        return obs, out, "done" in obs and "error" not in obs

    def driver(self, step, what, script, log_name, **extra):
        """Runs a Lua driver and checks that it finished; returns its
        observations, or None after showing the end of its output."""
        obs, out, finished = self.lua(script, log_name, **extra)
        if not self.checks.check(step, what, finished, "the driver to finish",
                                 driver_result(obs, finished)):
            show_tail(out)
            return None
        return obs

    def check_block_size(self, step, obs):
        """The session driver's block size, checked against the one asked for."""
        block_size = int(number(obs, "block_size") or 0)
        self.checks.equal(step, "Ardour's block size", BLOCK_SIZE, block_size)
        return block_size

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
        return newest

    def check_rolling(self, step, obs, what):
        """While rolling, Bus 2's newest block says playing, at a position
        within a second (times the slack) of Ardour's transport."""
        rolling = region_buses(obs, "region.rolling")[1].get(1, {})
        transport = number(obs, "transport_sample") or 0
        position = float(rolling.get("position", -1))
        window = SAMPLE_RATE * self.ardour.slack
        self.checks.equal(step, f"{what} (hasTimeInfo, playing)", ("1", "1"),
                          (rolling.get("timeinfo"), rolling.get("playing")))
        self.checks.check(step, "block position near Ardour's transport",
                          0 < position and abs(transport - position) < window,
                          f"within {self.ardour.slack} s of {transport:.0f}",
                          f"{position:.0f} ({position - transport:+.0f} samples)")

    def run(self):
        raise NotImplementedError

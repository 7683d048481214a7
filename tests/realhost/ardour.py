"""One architecture's Ardour and how to start its programs: the machine's own
x86_64 Ardour, or Debian's arm64 or armhf build extracted into a private root
and run under qemu-user through that root's own loader."""

import os

ARDOUR_LIB = "/usr/lib/ardour7"

# Debian's multiarch folder, the qemu-user program and the loader's name.
EMULATED = {
    "aarch64": ("aarch64-linux-gnu", "qemu-aarch64", "ld-linux-aarch64.so.1"),
    "armhf": ("arm-linux-gnueabihf", "qemu-arm", "ld-linux-armhf.so.3"),
}

# Under qemu every wall-clock allowance (waits in the Lua drivers, the
# transport tolerance, the time limit of a run) is this many times longer.
EMULATED_SLACK = 2


class Ardour:
    def __init__(self, arch, root=None):
        """root None: the machine's Ardour; otherwise the extracted ARM one."""
        if root is not None and arch not in EMULATED:
            raise ValueError(f"no emulated Ardour for {arch}")
        self.arch = arch
        self.root = root
        self.slack = 1 if root is None else EMULATED_SLACK

    def command(self, program, args):
        """(argv, environment additions) that start one of Ardour's programs
        in ARDOUR_LIB (luasession, ardour-vst-scanner, ...)."""
        if self.root is None:
            if program == "luasession":
                return ["ardour7-lua", *args], {}
            return [os.path.join(ARDOUR_LIB, program), *args], {"LD_LIBRARY_PATH": ARDOUR_LIB}
        triplet, qemu, loader = EMULATED[self.arch]
        lib = self.root + ARDOUR_LIB
        # What ardour7-lua sets, inside the root. qemu's -L makes the loader
        # read the root's empty etc/ld.so.cache instead of the machine's.
        env = {
            "ARDOUR_DATA_PATH": self.root + "/usr/share/ardour7",
            "ARDOUR_CONFIG_PATH": self.root + "/etc/ardour7",
            "ARDOUR_DLL_PATH": lib,
            "VAMP_PATH": lib + "/vamp",
        }
        path = ":".join([lib, f"{self.root}/usr/lib/{triplet}", f"{self.root}/lib/{triplet}"])
        return [qemu, "-L", self.root, f"{self.root}/lib/{loader}", "--library-path", path,
                os.path.join(lib, program), *args], env

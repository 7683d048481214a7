"""The VST 3 bundle in one architecture's Ardour:

1. scan: Ardour's VST 3 scanner on the bundle, the folder of Contents/ it
   loads, and the fields it writes to its cache.
2. session and reload (controls.py): found by name on VST3_PATH.
3. reload chunk-only: the saved session without Ardour's own values of the
   parameters, so that the plug-in's state alone restores them.
"""

import glob
import os
import shutil
import xml.etree.ElementTree as ET

from checks import show_tail
from controls import ControlsSession
from session import PLUGIN_NAME

BUNDLE = PLUGIN_NAME + ".vst3"
PAST = 946684800  # 2000-01-01: the scanner's cache must be newer than the module
# The folder of Contents/ each architecture's Ardour loads (uname -m under
# qemu-arm is armv7l).
FOLDERS = {"x86_64": "x86_64-linux", "aarch64": "aarch64-linux", "armhf": "armv7l-linux"}
CLASS_ID = "7A716C2E767374332E63696451547853"

SCAN_FIELDS = {
    "uid": CLASS_ID,
    "name": PLUGIN_NAME,
    "vendor": "QUORLAB",
    "category": "Fx",
    "version": "1.0.1",
    "n_inputs": "2",
    "n_outputs": "2",
    "n_aux_inputs": "0",
    "n_aux_outputs": "0",
    "n_midi_inputs": "0",
    "n_midi_outputs": "0",
}


class Vst3Session(ControlsSession):
    format_name = "vst3"
    plugin_type = "VST3"
    parameter_count = 8
    first_control = 0

    def __init__(self, *args):
        super().__init__(*args)
        # On the tmpfs: Debian's armhf Ardour under qemu lists no folder on ext4.
        self.vst3_path = os.path.join(self.suite.listed, f"{self.format_name}-{self.arch}")
        self.bundle = os.path.join(self.vst3_path, BUNDLE)

    def plugin_id(self):
        return PLUGIN_NAME

    def preset_uri(self, index):
        return f"VST3-P:{CLASS_ID}:{index:04d}"

    def lua(self, script, log_name, **extra):
        return super().lua(script, log_name, VST3_PATH=self.vst3_path, **extra)

    def install(self):
        """Copies the bundle onto VST3_PATH, its modules dated in the past, and
        scans it; False when Ardour would not find it."""
        step = self.step("scan")
        present = os.path.isdir(self.build(BUNDLE))
        if not self.checks.check(step, "bundle present", present, self.build(BUNDLE),
                                 self.build(BUNDLE) if present else "missing"):
            return False
        shutil.copytree(self.build(BUNDLE), self.bundle)
        for module in glob.glob(os.path.join(self.bundle, "Contents", "*", "*.so")):
            os.utime(module, (PAST, PAST))
        rc, out = self.run_program("ardour-vst3-scanner", ["-f", self.bundle], "scan.log")
        entries = []
        for path in glob.glob(os.path.join(self.home, ".cache", "ardour7", "vst", "*.v3i")):
            root = ET.parse(path).getroot()
            if root.get("bundle") == self.bundle:
                entries.append(root)
        if not self.checks.check(step, "scanner cache entry for the bundle",
                                 len(entries) == 1 and rc == 0, "one entry, exit 0",
                                 f"{len(entries)} entries, exit {rc}"):
            show_tail(out)
            return False
        module = os.path.join(self.bundle, "Contents", FOLDERS[self.arch], PLUGIN_NAME + ".so")
        self.checks.equal(step, "module loaded", module, entries[0].get("module"))
        infos = entries[0].findall("VST3Info")
        if not self.checks.equal(step, "classes in the module", 1, len(infos)):
            return False
        for field, expected in SCAN_FIELDS.items():
            self.checks.equal(step, field, expected, infos[0].get(field))
        return True

    def chunk_only_copy(self):
        """A copy of the saved session without Ardour's own values of the
        plug-in's parameters; returns how many were removed."""
        tree = ET.parse(os.path.join(self.session_dir, f"{self.format_name}.ardour"))
        removed = 0
        for proc in tree.getroot().iter("Processor"):
            if proc.get("type") != "vst3":
                continue
            for parent, tag in ((proc, "Controllable"), (proc.find("vst3"), "Port")):
                for entry in parent.findall(tag) if parent is not None else []:
                    parent.remove(entry)
                    removed += 1
        tree.write(os.path.join(self.session_dir, "chunk-only.ardour"), encoding="UTF-8",
                   xml_declaration=True)
        return removed

    def run(self):
        if not (self.install() and self.session()):
            return
        self.reload()
        # Five controllables and five ports.
        self.checks.equal(self.step("reload chunk-only"), "Ardour's per-parameter values removed",
                          10, self.chunk_only_copy())
        self.reload("chunk-only")

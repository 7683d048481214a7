"""The LV2 bundle in one architecture's Ardour, found on LV2_PATH by URI
(controls.py: the session and its reload)."""

import os
import shutil

from controls import ControlsSession

URI = "urn:quorlab:tambril-send"
BUNDLE = "tambril-send.lv2"


class Lv2Session(ControlsSession):
    format_name = "lv2"
    plugin_type = "LV2"
    # Ports: four audio, then the eight parameters and the transport input.
    parameter_count = 13
    first_control = 4

    def __init__(self, *args):
        super().__init__(*args)
        # The only folder on LV2_PATH: the ARM roots ship bundles of their
        # own, which qemu -L shows at /usr/lib/lv2.
        self.lv2_path = os.path.join(self.suite.listed, f"{self.format_name}-{self.arch}")

    def plugin_id(self):
        return URI

    def preset_uri(self, index):
        return f"{URI}:preset:{index}"

    def lua(self, script, log_name, **extra):
        return super().lua(script, log_name, LV2_PATH=self.lv2_path, **extra)

    def install(self):
        bundle = self.build(BUNDLE)
        present = os.path.isdir(bundle)
        if not self.checks.check(self.step("session"), "bundle present", present, bundle,
                                 bundle if present else "missing"):
            return False
        shutil.copytree(bundle, os.path.join(self.lv2_path, BUNDLE))
        return True

"""qtractor_plugin_scan on each architecture's builds: the machine's own
scanner for x86_64, Debian's arm64 and armhf ones under qemu-user through
their extracted root's loader. It reads "TYPE:path" lines and answers one
"TYPE|name|audio in:out|MIDI in:out|controls in:out|flags|path|index|id"
line per plug-in. It scans LADSPA, DSSI, VST 2.4 and CLAP files; Qtractor
finds LV2 plug-ins through lilv in its own process, and this build has VST 3
compiled out."""

import dataclasses
import os
import re
import subprocess

from ardour import EMULATED

SCANNER = "/usr/lib/{triplet}/qtractor/qtractor_plugin_scan"
NATIVE_TRIPLET = "x86_64-linux-gnu"
TIMEOUT = 120  # qemu-user on a 2-core machine


@dataclasses.dataclass(frozen=True)
class ScanCase:
    request: str  # the scanner's type name
    build: str  # in dist/<arch>/
    answer: tuple  # the expected fields, with "{path}" for the file, or patterns


PLUGIN_NAME = "TAMBRIL Send"
VST2_SCAN = ScanCase("VST", "carrier_send.so",
                     ("VST", PLUGIN_NAME, "2:2", "0:0", "8:0", "EXT,RT", "{path}", "0",
                      "0x51547853"))
# Qtractor's id of a CLAP plug-in changes from scan to scan.
ANY_ID = re.compile(r"0x[0-9a-f]+")
CLAP_SCAN = ScanCase("CLAP", "tambril-send.clap",
                     ("CLAP", PLUGIN_NAME, "2:2", "0:0", "5:3", "EXT,RT", "{path}", "0", ANY_ID))
SCAN_CASES = [VST2_SCAN, CLAP_SCAN]


def matches(expected, seen):
    return seen is not None and len(expected) == len(seen) and all(
        e.fullmatch(s) if isinstance(e, re.Pattern) else e == s for e, s in zip(expected, seen))


def scanner_command(arch, root):
    if root is None:
        return [SCANNER.format(triplet=NATIVE_TRIPLET)]
    triplet, qemu, loader = EMULATED[arch]
    path = ":".join(f"{root}{folder}/{triplet}" for folder in ("/usr/lib", "/lib"))
    return [qemu, "-L", root, f"{root}/lib/{loader}", "--library-path", path,
            root + SCANNER.format(triplet=triplet)]


def scan(checks, dist, arch, root):
    step = f"{arch} qtractor scan"
    cases = [(c, os.path.join(dist, arch, c.build)) for c in SCAN_CASES]
    for case, path in cases:
        checks.check(step, f"{case.build} present", os.path.exists(path), path,
                     "present" if os.path.exists(path) else "missing")
    cases = [(c, p) for c, p in cases if os.path.exists(p)]
    request = "".join(f"{c.request}:{p}\n" for c, p in cases)
    try:
        done = subprocess.run(scanner_command(arch, root), input=request, capture_output=True,
                              text=True, timeout=TIMEOUT)
        rc, answers = done.returncode, done.stdout.splitlines()
    except subprocess.TimeoutExpired:
        rc, answers = "timeout", []
    checks.equal(step, "scanner exit status", 0, rc)
    for case, path in cases:
        expected = [f.format(path=path) if isinstance(f, str) else f for f in case.answer]
        seen = next((a.split("|") for a in answers if f"|{path}|" in a), None)
        checks.check(step, f"{case.build} as the scanner reads it", matches(expected, seen),
                     "|".join(e if isinstance(e, str) else e.pattern for e in expected),
                     "no line" if seen is None else "|".join(seen))

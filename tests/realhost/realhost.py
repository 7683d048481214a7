#!/usr/bin/env python3
"""Real-host test: every plug-in format's session checks on every
architecture's Ardour. run.sh prepares the machine and starts this inside a
mount namespace with its own /dev/shm.

Each (architecture, format) pair runs in a folder of its own (HOME, Ardour's
configuration and scanner cache, the plug-in copy, the sessions) inside one
temporary folder; the folders Ardour lists itself (LV2_PATH) are in a second
one on a tmpfs (--tmpfs; run.sh gives its private /dev/shm). Both are
removed at the end.
"""

import argparse
import os
import sys
import time

from ardour import Ardour
from lv2 import Lv2Session
from session import Suite
from suite_run import run_suite
from vst2 import Vst2Session

ARCHES = ("x86_64", "aarch64", "armhf")
# Each a FormatSession subclass; all of them run on every architecture.
FORMATS = (Vst2Session, Lv2Session)


def run_sessions(args, checks, suite):
    """Runs every format on every architecture; returns [(name, seconds)]."""
    ardours = {"x86_64": Ardour("x86_64")}
    ardours.update((arch, Ardour(arch, root)) for arch, root in args.ardour)
    unavailable = dict(args.unavailable)
    strict = os.environ.get("CI") == "true"
    times = []
    for arch in ARCHES:
        if arch not in ardours:
            reason = unavailable.get(arch, f"no Ardour for {arch}")
            if strict:
                checks.check(f"{arch}", "Ardour available", False, "an Ardour", reason)
            else:
                print(f"realhost {arch}: SKIPPED: {reason}")
            continue
        for session_type in FORMATS:
            session = session_type(checks, ardours[arch], suite)
            start = time.monotonic()
            try:
                session.run()
            except Exception as e:  # a step that broke counts as a failure
                checks.check(session.step("steps"), "ran to the end", False, "no error",
                             f"{type(e).__name__}: {e}")
            times.append((f"{arch} {session.format_name}", time.monotonic() - start))
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--dist", required=True, help="folder with {x86_64,aarch64,armhf}/")
    parser.add_argument("--linkread", required=True, help="the region reader (x86_64)")
    parser.add_argument("--ardour", nargs=2, action="append", metavar=("ARCH", "ROOT"),
                        default=[], help="extracted Ardour for aarch64 or armhf")
    parser.add_argument("--unavailable", nargs=2, action="append", metavar=("ARCH", "REASON"),
                        default=[], help="an architecture whose Ardour could not be had")
    parser.add_argument("--private-shm", action="store_true",
                        help="/dev/shm is this run's own: remove the region before each Ardour run")
    parser.add_argument("--tmpfs", default=None,
                        help="a folder on a tmpfs for the folders Ardour lists itself "
                        "(default: the system's temporary folder)")
    parser.add_argument("--keep", action="store_true",
                        help="keep the work folders (a tmpfs one lasts as long as its mount)")
    args = parser.parse_args()

    def body(checks, work, listed):
        return run_sessions(args, checks,
                            Suite(args.dist, args.linkread, work, args.private_shm, listed))

    return run_suite("realhost", args.tmpfs, args.keep, "plug-in and bundle copies, scanner "
                     "caches, Ardour configuration, sessions", body)

if __name__ == "__main__":
    sys.exit(main())

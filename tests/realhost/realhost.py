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

import sys
import time

from ardour import Ardour
from lv2 import Lv2Session
from session import Suite
from suite_run import available_arches, run_suite, suite_arguments
from vst2 import Vst2Session
from vst3 import Vst3Session

ARCHES = ("x86_64", "aarch64", "armhf")
# Each a FormatSession subclass; all of them run on every architecture.
FORMATS = (Vst2Session, Lv2Session, Vst3Session)


def run_sessions(args, checks, suite):
    """Runs every format on every architecture; returns [(name, seconds)]."""
    ardours = {"x86_64": Ardour("x86_64")}
    ardours.update((arch, Ardour(arch, root)) for arch, root in args.ardour)
    times = []
    for arch in available_arches(checks, ARCHES, ardours, dict(args.unavailable), "", "Ardour"):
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
    parser = suite_arguments(__doc__, "Ardour", "--ardour")
    args = parser.parse_args()

    def body(checks, work, listed):
        return run_sessions(args, checks,
                            Suite(args.dist, args.linkread, work, args.private_shm, listed))

    return run_suite("realhost", args.tmpfs, args.keep, "plug-in and bundle copies, scanner "
                     "caches, Ardour configuration, sessions", body)

if __name__ == "__main__":
    sys.exit(main())

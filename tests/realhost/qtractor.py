#!/usr/bin/env python3
"""Real-host test in Qtractor: its plug-in scanner on every architecture's
builds, then a session per format (qtractor_suite.py) on x86_64 on one
private JACK server. qtractor.sh prepares the machine and starts this inside
a mount namespace with its own /dev/shm.

Each format runs in a folder of its own (HOME with Qtractor's settings, the
session) inside one temporary folder; the plug-in folders Qtractor lists
itself are in a second one on a tmpfs (--tmpfs). Both are removed at the end.
"""

import dataclasses
import os
import shutil
import sys
import time

from qtractor_host import JackServer
from qtractor_scan import scan
from qtractor_session import CLAP, LV2, VST2
from qtractor_suite import QtractorFormatSession
from suite_run import available_arches, run_suite, suite_arguments

ARCHES = ("x86_64", "aarch64", "armhf")
VST2_LIBRARY = "carrier_send.so"
LV2_BUNDLE = "tambril-send.lv2"
LV2_URI = "urn:quorlab:tambril-send"
CLAP_FILE = "tambril-send.clap"


@dataclasses.dataclass
class Suite:
    work: str
    listed: str
    linkread: str
    stand_in: str
    private_shm: bool


def installers(dist):
    """Each format and how it puts the x86_64 build into its private folder."""

    def library(name):
        def install(folder):
            target = os.path.join(folder, name)
            shutil.copyfile(os.path.join(dist, "x86_64", name), target)
            return target

        return install

    def lv2(folder):
        shutil.copytree(os.path.join(dist, "x86_64", LV2_BUNDLE), os.path.join(folder, LV2_BUNDLE))
        return LV2_URI

    return [(VST2, library(VST2_LIBRARY)), (LV2, lv2), (CLAP, library(CLAP_FILE))]


def run_sessions(args, checks, suite):
    times = []
    jack = JackServer(suite.work)
    try:
        if not checks.check("x86_64 qtractor", "private JACK server (dummy driver)", jack.started,
                            "running", "running" if jack.started else "did not start"):
            return times
        # The VST 2.4 edition's saved states, for the CLAP session: the same
        # bytes in both editions.
        states = {}
        for fmt, install in installers(args.dist):
            start = time.monotonic()
            session = QtractorFormatSession(checks, suite, jack, fmt, install, states)
            try:
                session.run()
            except Exception as e:  # a step that broke counts as a failure
                checks.check(session.step("steps"), "ran to the end", False, "no error",
                             f"{type(e).__name__}: {e}")
            if fmt is VST2:
                states = session.states
            times.append((f"x86_64 {fmt.name} sessions", time.monotonic() - start))
    finally:
        jack.stop()
    return times


def run_scans(args, checks):
    times = []
    roots = {"x86_64": None, **dict(args.scanner)}
    for arch in available_arches(checks, ARCHES, roots, dict(args.unavailable), " qtractor scan",
                                 "Qtractor scanner"):
        start = time.monotonic()
        scan(checks, args.dist, arch, roots[arch])
        times.append((f"{arch} scan", time.monotonic() - start))
    return times


def main():
    parser = suite_arguments(__doc__, "Qtractor", "--scanner")
    parser.add_argument("--stand-in", required=True, help="the ALSA sequencer stand-in")
    args = parser.parse_args()

    def body(checks, work, listed):
        suite = Suite(work, listed, args.linkread, args.stand_in, args.private_shm)
        return run_scans(args, checks) + run_sessions(args, checks, suite)

    return run_suite("qtractor", args.tmpfs, args.keep,
                     "plug-in copies, Qtractor settings, sessions, recordings", body)

if __name__ == "__main__":
    sys.exit(main())

"""What every real-host suite's main shares: its options, the architectures
it can run, two temporary work folders removed at the end, and the summary
lines."""

import argparse
import os
import shutil
import tempfile
import time

from checks import Checks


def run_suite(name, tmpfs, keep, contents, body):
    """Runs body(checks, work, listed) -> [(step name, seconds)] with a work
    folder and a second one for the folders a host lists itself (on tmpfs,
    when given), then prints the times and the summary line that the test
    runner reads. contents says what the folders held. Returns the exit status."""
    work = tempfile.mkdtemp(prefix=f"{name}-")
    listed = tempfile.mkdtemp(prefix=f"{name}-", dir=tmpfs)
    start = time.monotonic()
    checks = Checks()
    times = []
    try:
        times = body(checks, work, listed)
    finally:
        if keep:
            print(f"work folders kept: {work}, {listed}")
        else:
            shutil.rmtree(work, ignore_errors=True)
            shutil.rmtree(listed, ignore_errors=True)
            print(f"cleanup: removed {work} and {listed} ({contents})")
    for step, seconds in times:
        print(f"{name} {step}: {seconds:.1f} s")
    print(f"{name} took {time.monotonic() - start:.0f} s")
    print(f"{name}: {checks.passed} passed, {checks.failed} failed")
    return 1 if checks.failed else 0


def available_arches(checks, arches, available, unavailable, step, what):
    """The architectures of `arches` in `available`, in order. Each of the
    others, with its reason from `unavailable` (or "no <what>"), fails the
    run under CI=true and is skipped otherwise."""
    strict = os.environ.get("CI") == "true"
    for arch in arches:
        if arch in available:
            yield arch
            continue
        reason = unavailable.get(arch, f"no {what} for {arch}")
        if strict:
            checks.check(f"{arch}{step}", f"{what} available", False, f"a {what}", reason)
        else:
            print(f"{arch}{step}: SKIPPED: {reason}")


def suite_arguments(description, host, roots_option):
    """The options every suite takes; roots_option (--ardour, --scanner)
    names the extracted ARM host of an architecture."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--dist", required=True, help="folder with {x86_64,aarch64,armhf}/")
    parser.add_argument("--linkread", required=True, help="the region reader (x86_64)")
    parser.add_argument(roots_option, nargs=2, action="append", metavar=("ARCH", "ROOT"),
                        default=[], help=f"extracted {host} for aarch64 or armhf")
    parser.add_argument("--unavailable", nargs=2, action="append", metavar=("ARCH", "REASON"),
                        default=[], help=f"an architecture whose {host} could not be had")
    parser.add_argument("--private-shm", action="store_true",
                        help=f"/dev/shm is this run's own: remove the region before each "
                        f"{host} run")
    parser.add_argument("--tmpfs", default=None,
                        help=f"a folder on a tmpfs for the folders {host} lists itself "
                        "(default: the system's temporary folder)")
    parser.add_argument("--keep", action="store_true",
                        help="keep the work folders (a tmpfs one lasts as long as its mount)")
    return parser

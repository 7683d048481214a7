"""What every real-host suite's main does around its checks: two temporary
work folders, removed at the end, and the summary lines."""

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

"""The count of passed and failed checks, and the parsing of what the Lua
drivers and the region reader print."""

import re

TOLERANCE = 1e-6


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, step, what, ok, expected, seen):
        """Records one check; expected and seen are shown as given."""
        if ok:
            self.passed += 1
            print(f"ok   {step}: {what}: {seen}")
        else:
            self.failed += 1
            print(f"FAIL {step}: {what}: expected {expected}, saw {seen}")
        return ok

    def equal(self, step, what, expected, seen):
        return self.check(step, what, expected == seen, repr(expected), repr(seen))

    def near(self, step, what, expected, seen):
        ok = seen is not None and abs(seen - expected) <= TOLERANCE
        return self.check(step, what, ok, f"{expected:.6f}", "none" if seen is None else f"{seen:.6f}")


# Between a program's standard output and its standard error in its output.
STDERR_MARK = "\n--- standard error ---\n"


def show_tail(out, lines=15):
    """The last lines of each stream."""
    for i, part in enumerate(out.split(STDERR_MARK)):
        if i:
            print("     | " + STDERR_MARK.strip())
        for line in part.strip().splitlines()[-lines:]:
            print("     | " + line)


def observations(out):
    """The "@@ key value" lines of a Lua driver; repeated keys keep every value."""
    seen = {}
    for line in out.splitlines():
        m = re.match(r"^@@ (\S+) ?(.*)$", line)
        if m:
            seen.setdefault(m.group(1), []).append(m.group(2))
    return seen


def number(obs, key):
    try:
        return float(obs[key][-1])
    except (KeyError, ValueError, IndexError):
        return None


def driver_result(obs, finished):
    if finished:
        return "finished"
    return ", ".join(obs.get("error", [])) or "stopped early (its output below)"


def region_buses(obs, key):
    """Parses the reader's lines into {bus index: fields}, plus its open result."""
    buses, opened = {}, None
    for line in obs.get(key, []):
        fields = dict(re.findall(r"(\w+)=(\S+)", line))
        if line.startswith("region "):
            opened = fields.get("open")
        elif "bus" in fields:
            buses[int(fields["bus"])] = fields
    return opened, buses

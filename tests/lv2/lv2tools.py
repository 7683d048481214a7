#!/usr/bin/env python3
"""lv2info and lv2apply on the bundle on LV2_PATH: what lv2info shows, and
a WAV file rendered through the plug-in, Thru and Mute, with the track output
and the carrier on the chosen bus checked in the region."""

import argparse
import math
import mmap
import os
import struct
import subprocess
import sys
import wave

URI = "urn:quorlab:tambril-send"
PRESETS = ["Bus 1 Thru (Default)", "Bus 1 Send Only (Mute)", "Warm Pad Brightener",
           "Bus 2 Send Only (Mute)"]
RATE = 48000
FRAMES = 9600
REGION_PATHS = ["/dev/shm/quorlab_tambril_link_v1", "/tmp/quorlab_tambril_link_v1"]
REGION_BYTES = 526656
BUS_OFFSET, BUS_BYTES, SLOT_OFFSET, SLOT_BYTES = 64, 131648, 64, 16448

failures = []


def check(what, ok, seen):
    print(("ok   " if ok else "FAIL ") + f"{what}: {seen}")
    if not ok:
        failures.append(what)


def write_input(path):
    """16-bit stereo: lv2apply writes the same format, so Thru is exact."""
    frames = bytearray()
    for i in range(FRAMES):
        left = int(12000 * math.sin(2 * math.pi * 220 * i / RATE))
        right = int(-9000 * math.sin(2 * math.pi * 330 * i / RATE))
        frames += struct.pack("<hh", left, right)
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))
    return bytes(frames)


def read_output(path):
    with wave.open(path, "rb") as w:
        return w.getnchannels(), w.getsampwidth(), w.getframerate(), w.readframes(w.getnframes())


def region():
    for path in REGION_PATHS:
        if os.path.exists(path):
            with open(path, "rb") as f:
                return mmap.mmap(f.fileno(), REGION_BYTES, prot=mmap.PROT_READ)
    return None


def bus_state(mem, bus):
    base = BUS_OFFSET + bus * BUS_BYTES
    count = struct.unpack_from("<I", mem, base)[0]
    if count == 0:
        return count, None
    slot = base + SLOT_OFFSET + ((count - 1) % 8) * SLOT_BYTES
    frames, _playing, has_time = struct.unpack_from("<iII", mem, slot + 4)
    peak = struct.unpack_from("<f", mem, slot + 32)[0]
    return count, (frames, has_time, peak)


def lv2apply(args, work, name):
    out = os.path.join(work, name)
    done = subprocess.run(["lv2apply", "-i", os.path.join(work, "in.wav"), "-o", out] + args +
                          [URI], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          timeout=120)
    check(f"lv2apply {' '.join(args)} exits 0", done.returncode == 0,
          done.returncode if done.returncode == 0 else done.stdout.strip()[-300:])
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--work", required=True, help="a folder for the files")
    work = parser.parse_args().work

    info = subprocess.run(["lv2info", URI], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True, timeout=60).stdout
    check("lv2info names the plug-in", "Name:              TAMBRIL Send" in info,
          next((l.strip() for l in info.splitlines() if "Name:" in l), "no name"))
    lines = [l.strip() for l in info.splitlines()]
    for preset in PRESETS:
        check(f"lv2info lists the preset {preset}", preset in lines,
              "listed" if preset in lines else "missing")
    ports = sum(1 for l in info.splitlines() if l.startswith("\tPort "))
    check("lv2info shows 13 ports", ports == 13, ports)

    source = write_input(os.path.join(work, "in.wav"))
    for mode, bus in (("0", 2), ("1", 3)):
        mem = region()
        before = bus_state(mem, bus)[0] if mem else 0
        out = lv2apply(["-c", "mon", mode, "-c", "bus", str(bus), "-c", "gain", "6"], work,
                       f"out-{mode}.wav")
        if not os.path.exists(out):
            continue
        channels, width, rate, frames = read_output(out)
        check("output format as the input", (channels, width, rate) == (2, 2, RATE),
              (channels, width, rate))
        if mode == "0":
            check("Thru: the output is the input, sample for sample", frames == source,
                  f"{len(frames) // 4} frames")
        else:
            check("Mute: the output is silent", frames == bytes(len(source)),
                  f"{len(frames) // 4} frames")
        mem = region()
        if mem is None:
            check("region made by the render", False, "no region file")
            continue
        count, newest = bus_state(mem, bus)
        blocks = FRAMES // newest[0] if newest and newest[0] > 0 else 0
        check(f"bus {bus + 1} grew by one block per {newest[0] if newest else '?'} frames",
              blocks > 0 and count - before == blocks, f"writeCount {before} -> {count}")
        check(f"bus {bus + 1}'s newest block has a carrier", newest is not None and newest[2] > 0,
              newest)
        check("no time info without a transport", newest is not None and newest[1] == 0, newest)
        print(f"     lv2apply's block size on bus {bus + 1}: {newest[0] if newest else '?'} frames")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

"""Qtractor session files for the suite: two audio tracks playing one sine
clip through the plug-in, one with Track Out Thru to the Master bus and one
with Track Out Mute to a bus of its own; what each format writes in the
plug-in element; and the reading of a saved session."""

import dataclasses
import math
import os
import struct
import wave
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape

from qtractor_host import SAMPLE_RATE

SINE_HZ = 440
SINE_PEAK = 0.5
# Qtractor reads a short clip whole before it plays it, and plays silence
# while it is still reading, for seconds after the session loads: a clip
# this long streams from the start.
SINE_SECONDS = 20
CONTROLS = ["Send Gain", "Send Bus", "Track Out", "Brighten", "Harmonics"]
BUS_CHOICES = 4
MUTED_BUS = "Muted"


@dataclasses.dataclass(frozen=True)
class Track:
    name: str
    output_bus: str
    controls: tuple  # plain values: dB, bus index, 0 Thru / 1 Mute, %, %

    @property
    def bus(self):
        return int(self.controls[1])

    @property
    def neutral(self):
        """Brighten and Harmonics at 0 %."""
        return self.controls[3] == 0 and self.controls[4] == 0


TRACKS = (
    Track("Thru", "Master", (-6.0, 1, 0, 0.0, 0.0)),
    Track("Mute", MUTED_BUS, (4.0, 2, 1, 50.0, 30.0)),
)


def normalized(controls):
    """The VST 2.4 values of the five controls."""
    gain, bus, mon, tilt, drive = controls
    return ((gain + 12) / 30, bus / (BUS_CHOICES - 1), float(mon), tilt / 100, drive / 100)


@dataclasses.dataclass(frozen=True)
class PluginFormat:
    name: str  # for steps and folders
    element_type: str  # <plugin type="...">
    first_index: int  # the session's index of the first control
    values: object  # plain controls -> the values the session holds
    # The plug-in's state blob in the saved session (<config key=...>), or
    # None where the format keeps its state in the parameters alone.
    state_key: str | None
    # Qtractor 0.9.31 queues a CLAP plug-in's <params> values and drops them
    # before its first block: such a session starts from a state blob.
    params_apply: bool = True


VST2 = PluginFormat("vst2", "VST", 0, normalized, "chunk")
LV2 = PluginFormat("lv2", "LV2", 4, tuple, None)  # ports 0-3 are audio
CLAP = PluginFormat("clap", "CLAP", 0, tuple, "state", params_apply=False)


def write_sine(path):
    """A stereo 16-bit sine; returns its length in frames."""
    period = SAMPLE_RATE // math.gcd(SAMPLE_RATE, SINE_HZ)  # frames of whole cycles
    scale = 32767 * SINE_PEAK
    cycles = b"".join(
        struct.pack("<hh", v, v)
        for v in (round(scale * math.sin(2 * math.pi * SINE_HZ * i / SAMPLE_RATE))
                  for i in range(period)))
    frames = SAMPLE_RATE * SINE_SECONDS
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(SAMPLE_RATE)
        w.writeframes(cycles * (frames // period))
    return frames


def plugin_element(fmt, filename, track, state):
    """The values as <params> where they apply, else the state blob."""
    if fmt.params_apply:
        values = "".join(
            f'<param index="{fmt.first_index + i}" name="{name}">{value!r}</param>'
            for i, (name, value) in enumerate(zip(CONTROLS, fmt.values(track.controls))))
        values = f"<params>{values}</params>"
    else:
        values = f'<configs><config key="{fmt.state_key}">{state}</config></configs>'
    return (f'<plugin type="{fmt.element_type}"><filename>{escape(filename)}</filename>'
            f"<index>0</index><activated>1</activated>{values}</plugin>")


def bus_element(name, mode):
    return (f'<audio-bus name="{name}" mode="{mode}"><channels>2</channels>'
            "<auto-connect>0</auto-connect></audio-bus>")


def track_element(fmt, filename, track, state, frames):
    return (f'<track type="audio" name="{track.name}">'
            f"<properties><output-bus>{track.output_bus}</output-bus></properties>"
            f'<clips><clip name="sine"><properties><start>0</start><offset>0</offset>'
            f"<length>{frames}</length></properties>"
            "<audio-clip><filename>sine.wav</filename></audio-clip></clip></clips>"
            f"<plugins>{plugin_element(fmt, filename, track, state)}</plugins></track>")


def write_session(folder, fmt, filename, states):
    """folder/session.qtr with its sine.wav; returns the session's path.
    states: {track name: Qtractor's state blob} for a format whose values
    come from a state."""
    os.makedirs(folder, exist_ok=True)
    frames = write_sine(os.path.join(folder, "sine.wav"))
    tracks = "".join(track_element(fmt, filename, t, states.get(t.name), frames) for t in TRACKS)
    path = os.path.join(folder, "session.qtr")
    with open(path, "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE qtractorSession>\n'
                f'<session version="0.9.31" name="realhost-{fmt.name}">'
                f"<properties><directory>{escape(folder)}</directory>"
                f"<sample-rate>{SAMPLE_RATE}</sample-rate></properties>"
                '<files><audio-list><file name="sine.wav">sine.wav</file></audio-list></files>'
                f"<devices><audio-engine>{bus_element('Master', 'duplex')}"
                f"{bus_element(MUTED_BUS, 'output')}</audio-engine></devices>"
                f"<tracks>{tracks}</tracks></session>\n")
    return path


@dataclasses.dataclass
class SavedPlugin:
    values: dict  # parameter name -> value
    configs: dict  # <config key=...> -> text, whitespace removed


def saved_plugins(path):
    """{track name: [SavedPlugin]} of a saved session."""
    root = ET.parse(path).getroot()
    found = {}
    for track in root.iter("track"):
        plugins = []
        for plugin in track.iter("plugin"):
            values = {p.get("name"): float(p.text) for p in plugin.iter("param")}
            configs = {c.get("key"): "".join((c.text or "").split())
                       for c in plugin.iter("config")}
            plugins.append(SavedPlugin(values, configs))
        found[track.get("name")] = plugins
    return found


def without_parameters(path, target):
    """Writes the session at path to target with every <params> removed."""
    tree = ET.parse(path)
    for plugin in tree.getroot().iter("plugin"):
        for params in plugin.findall("params"):
            plugin.remove(params)
    with open(target, "wb") as f:
        f.write(b'<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE qtractorSession>\n')
        tree.write(f, encoding="utf-8")

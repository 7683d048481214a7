"""A private JACK server on the dummy driver, and Qtractor on it: its
settings file, one process per session file, the transport, and a recording
of its outputs through jack_rec."""

import os
import signal
import subprocess
import time
import wave

SAMPLE_RATE = 48000
BLOCK_SIZE = 256  # not Qtractor's choice: JACK's period
WAIT = 15  # seconds for a port, a save or an exit

# What a session needs of the settings: JACK's transport followed and led
# ("Full"), nothing saved behind the test's back, no plug-in window, messages
# left on the standard error, and each format's folders private.
SETTINGS = """\
[Options]
Display\\StdoutCapture=false
Display\\ConfirmRemove=false
Transport\\TransportMode=3
Audio\\Metronome=false
Midi\\Metronome=false

[AutoSave]
Enabled=false

[Default]
SessionBackup=false

[Plugins]
OpenEditor=false
Vst2Paths={vst2}
Lv2Paths={lv2}
ClapPaths={clap}
"""


class JackServer:
    """jackd -n NAME -d dummy, and the JACK tools pointed at it."""

    def __init__(self, work):
        self.name = f"realhost-qtractor-{os.getpid()}"
        self.log = open(os.path.join(work, "jackd.log"), "w")
        self.env = dict(os.environ, JACK_NO_START_SERVER="1", JACK_DEFAULT_SERVER=self.name)
        self.process = subprocess.Popen(
            ["jackd", "--no-realtime", "-n", self.name, "-d", "dummy", "-r", str(SAMPLE_RATE),
             "-p", str(BLOCK_SIZE)], env=self.env, stdin=subprocess.DEVNULL,
            stdout=self.log, stderr=subprocess.STDOUT)
        self.started = self.wait_for_port("system:playback_1")

    def ports(self):
        done = subprocess.run(["jack_lsp"], env=self.env, capture_output=True, text=True,
                              timeout=WAIT)
        return done.stdout.split("\n") if done.returncode == 0 else []

    def wait_for_port(self, port, timeout=WAIT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                return False
            if port in self.ports():
                return True
            time.sleep(0.1)
        return False

    def transport(self, *commands):
        """jack_transport's commands (play, stop, locate 0) from its standard input."""
        subprocess.run(["jack_transport"], env=self.env, input="\n".join(commands + ("quit",)),
                       capture_output=True, text=True, timeout=WAIT, check=True)

    def record(self, path, seconds, ports):
        """Records the ports into a 16-bit WAV file; returns (rate, channels of floats)."""
        subprocess.run(["jack_rec", "-f", path, "-d", str(seconds), "-b", "16", *ports],
                       env=self.env, capture_output=True, timeout=seconds + WAIT, check=True)
        with wave.open(path) as w:
            rate, count, frames = w.getframerate(), w.getnchannels(), w.readframes(w.getnframes())
        samples = memoryview(frames).cast("h")
        return rate, [[s / 32768 for s in samples[c::count]] for c in range(count)]

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(WAIT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()


def write_settings(home, vst2, lv2, clap):
    folder = os.path.join(home, ".config", "rncbc.org")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "Qtractor.conf"), "w") as f:
        f.write(SETTINGS.format(vst2=vst2, lv2=lv2, clap=clap))


class Qtractor:
    """One Qtractor process on a session file, with the sequencer stand-in
    preloaded and Qt drawing off screen."""

    def __init__(self, jack, home, stand_in, session, log_path):
        self.jack = jack
        self.session = session
        self.log_path = log_path
        self.log = open(log_path, "w")
        self.errors = open(log_path + ".stderr", "w")
        runtime = os.path.join(home, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env = dict(jack.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                   XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="offscreen", LD_PRELOAD=stand_in)
        env.pop("DISPLAY", None)
        self.process = subprocess.Popen(["qtractor", session], env=env, stdin=subprocess.DEVNULL,
                                        stdout=self.log, stderr=self.errors)

    def save(self):
        """SIGUSR1: Qtractor saves the session in place; True once the file changed."""
        before = os.stat(self.session).st_mtime_ns
        self.process.send_signal(signal.SIGUSR1)
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline and self.process.poll() is None:
            if os.stat(self.session).st_mtime_ns != before:
                time.sleep(0.2)  # written in one go; let it finish
                return True
            time.sleep(0.05)
        return False

    def quit(self):
        """SIGTERM; returns its exit status, or "killed" when it would not quit."""
        self.process.send_signal(signal.SIGTERM)
        try:
            rc = self.process.wait(WAIT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            rc = "killed"
        self.log.close()
        self.errors.close()
        return rc

    def stderr(self):
        with open(self.log_path + ".stderr", errors="replace") as f:
            return f.read()

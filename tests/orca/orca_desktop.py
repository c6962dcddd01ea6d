# SPDX-License-Identifier: GPL-3.0-or-later
"""What the Orca sessions (orca_session.py, braille_session.py) run on, each of its own: PID
namespaces, an X server (Xvfb) with Openbox, a session bus with the accessibility bus behind it,
speech-dispatcher (its generic module writing what it synthesizes to a file) with a recorder
between Orca and it that writes every text Orca sends, Orca with settings in a scratch folder,
and the report of a run: every utterance, and the logs of what it started when it failed.

ZARTELIO_ORCA_DEBUG=FOLDER keeps Orca's debug log of each Orca a session starts in FOLDER.
"""

import html
import json
import os
import re
import shutil
import socket as socketlib
import subprocess
import sys
import threading
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "a11y"))
from check_tree import Failed, start_session_bus, start_xvfb  # noqa: E402

WAIT_SECONDS = 30  # for one step to be heard; generous for a loaded two-core machine
TOOLS = ("Xvfb", "dbus-daemon", "xdotool", "openbox", "orca", "speech-dispatcher", "unshare")
GENERIC_MODULE = "/usr/lib/speech-dispatcher-modules/sd_generic"


def missing_tools(more=()):
    """What of the sessions' tools, and of more, is not installed."""
    missing = [tool for tool in TOOLS + tuple(more) if not shutil.which(tool)]
    if not os.path.exists(GENERIC_MODULE):
        missing.append("sd_generic (speech-dispatcher)")
    return missing


def plain(text):
    """Text as it is compared: without punctuation, case or runs of spaces."""
    return " ".join(re.sub(r"[.,:;!?()]", " ", text).casefold().split())


class Speech:
    """Every utterance Orca sent to speech, one per line (SpeechRecorder)."""

    def __init__(self, path):
        self.path = path
        self.mark = 0

    def lines(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as spoken:
                return [line.rstrip("\n") for line in spoken]
        except FileNotFoundError:
            return []

    def since_mark(self):
        return self.lines()[self.mark:]

    def step(self):
        """Starts a step: what was said before it no longer counts."""
        self.mark = len(self.lines())

    def heard(self, *expected, within=WAIT_SECONDS, settle=0.0):
        """Waits until the texts were said after the mark, in this order; returns what was
        said, once nothing more came for `settle` seconds."""
        deadline = time.monotonic() + within
        while True:
            said = self.since_mark()
            if self._in_order(said, expected):
                break
            if time.monotonic() > deadline:
                raise Failed(f"not heard in order: {list(expected)}; heard since the step: {said}")
            time.sleep(0.05)
        while settle:
            time.sleep(settle)
            now = self.since_mark()
            if now == said:
                break
            said = now
        return said

    @staticmethod
    def _in_order(said, expected):
        stream = " | ".join(plain(line) for line in said)
        at = 0
        for text in expected:
            found = stream.find(plain(text), at)
            if found < 0:
                return False
            at = found + len(plain(text))
        return True


def configure_speech(scratch, spoken):
    config = os.path.join(scratch, "speech-dispatcher")
    os.makedirs(os.path.join(config, "modules"))
    os.makedirs(os.path.join(config, "log"))
    with open(os.path.join(config, "speechd.conf"), "w") as conf:
        conf.write(f'''LogLevel 3
LogDir "{config}/log"
# No sound device here: the null device of ALSA takes the (empty) sound.
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "recorder" "sd_generic" "recorder.conf"
DefaultModule recorder
DefaultLanguage "en"
''')
    with open(os.path.join(config, "modules", "recorder.conf"), "w") as conf:
        # Each text on a line of its own, whole, in UTF-8: without a GenericLanguage line the
        # module recodes to Latin-1 and the Greek is lost. Orca 48 names the language of the C
        # locale "c".
        conf.write(f'''GenericExecuteSynth "printf '%s\\\\n' \\'$DATA\\' >> {spoken}"
GenericStripPunctChars "'"
GenericMaxChunkLength 100000
GenericDelimiters ""
GenericLanguage "en" "en" "utf-8"
GenericLanguage "el" "el" "utf-8"
GenericLanguage "en-US" "en-US" "utf-8"
GenericLanguage "c" "c" "utf-8"
AddVoice "en" "MALE1" "recorder"
AddVoice "el" "MALE1" "recorder"
DefaultVoice "recorder"
''')
    return config


class SpeechRecorder:
    """Stands between Orca and speech-dispatcher and writes every text Orca sends (SPEAK, CHAR,
    KEY), a line each, to spoken, as it passes. What the synthesizer gets to say is not the
    measure: Orca stops speech at each key press it reads, and a busy Orca reads a key only after
    it has sent what the key brought about (the window it opened, the message it showed), which
    then never reaches the synthesizer."""

    def __init__(self, listen, server, spoken):
        self.server = server
        self.spoken = spoken
        self.lock = threading.Lock()
        self.listener = socketlib.socket(socketlib.AF_UNIX, socketlib.SOCK_STREAM)
        self.listener.bind(listen)
        self.listener.listen()
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            upstream = socketlib.socket(socketlib.AF_UNIX, socketlib.SOCK_STREAM)
            upstream.connect(self.server)
            threading.Thread(target=self._pump, args=(upstream, client), daemon=True).start()
            threading.Thread(target=self._requests, args=(client, upstream),
                             daemon=True).start()

    @staticmethod
    def _pump(source, target):
        try:
            while data := source.recv(65536):
                target.sendall(data)
        except OSError:
            pass
        for end in (source, target):
            try:
                end.shutdown(socketlib.SHUT_RDWR)
            except OSError:
                pass

    def _requests(self, client, upstream):
        pending = b""
        text = None  # the lines of a SPEAK's text while it comes
        try:
            while data := client.recv(65536):
                upstream.sendall(data)
                pending += data
                while b"\r\n" in pending:
                    line, pending = pending.split(b"\r\n", 1)
                    line = line.decode("utf-8", errors="replace")
                    if text is not None:
                        if line == ".":
                            self._write(" ".join(text))
                            text = None
                        else:
                            text.append(line[1:] if line.startswith("..") else line)
                        continue
                    command, _, argument = line.partition(" ")
                    if command.upper() == "SPEAK":
                        text = []
                    elif command.upper() in ("CHAR", "KEY"):
                        self._write(argument)
        except OSError:
            pass
        for end in (client, upstream):
            try:
                end.shutdown(socketlib.SHUT_RDWR)
            except OSError:
                pass

    def _write(self, text):
        # Orca 48 sends SSML; what is said is the text between the marks.
        words = html.unescape(re.sub(r"<[^>]*>", "", text))
        with self.lock, open(self.spoken, "a", encoding="utf-8") as spoken:
            spoken.write(" ".join(words.split()) + "\n")


def start_speech(processes, scratch, spoken, environment, output):
    """speech-dispatcher, with every text Orca sends to it written to spoken; returns the
    address Orca is to use."""
    socket = os.path.join(scratch, "speechd.sock")
    config = configure_speech(scratch, os.path.join(scratch, "synthesized.txt"))
    processes.start(["speech-dispatcher", "--run-single", "--timeout", "0",
                     "--communication-method", "unix_socket", "--socket-path", socket,
                     "--config-dir", config],
                    env=environment, stdout=output, stderr=subprocess.STDOUT)
    deadline = time.monotonic() + WAIT_SECONDS
    while not os.path.exists(socket):
        if time.monotonic() > deadline:
            raise Failed("speech-dispatcher did not open its socket")
        time.sleep(0.05)
    recorder = os.path.join(scratch, "orca-speech.sock")
    SpeechRecorder(recorder, socket, spoken)
    return f"unix_socket:{recorder}"


def comm(pid):
    try:
        with open(f"/proc/{pid}/comm") as name:
            return name.read().strip()
    except OSError:
        return None


def children(pid):
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as listed:
            return [int(child) for child in listed.read().split()]
    except OSError:
        return []


def namespace_command(*more):
    """unshare's command line for a PID namespace of its own, whose processes end with it, and
    the namespaces named in more (unshare's options, e.g. --net)."""
    command = ["unshare", "--pid", *more, "--fork", "--mount-proc", "--kill-child"]
    if os.geteuid() != 0:
        command[1:1] = ["--map-current-user"]
    return command


def session_command(*more):
    """namespace_command's for a session, with a /tmp of its own besides: an X server of the
    session, in a network namespace of its own or beside a server whose abstract socket ends
    with its namespace, replaced the socket file that a server outside had for the same number
    (a fresh system's display, bound in from this machine, was lost so while a session ran)."""
    return namespace_command(*more) + [
        "sh", "-c", 'mount -t tmpfs -o mode=1777 tmpfs /tmp && exec "$@"', "sh"]


def clean_environment(drop=()):
    """This process's environment without what would lead a session's programs to the desktop
    it runs on: Qt's, XDG's, the buses' and speech's settings, and the prefixes in drop."""
    return {key: value for key, value in os.environ.items()
            if not key.startswith(("QT_", "XDG_", "DBUS_", "SPEECHD_") + tuple(drop))}


def write_orca_settings(folder, settings):
    """Orca's settings file in its settings folder: settings for the default profile."""
    whole = {"general": dict(settings, startingProfile=["Default", "default"], firstStart=False),
             "profiles": {"default": dict(settings, profile=["Default", "default"])},
             "pronunciations": {}, "keybindings": {}}
    with open(os.path.join(folder, "user-settings.conf"), "w") as written:
        json.dump(whole, written)


class OrcaQueue:
    """How far Orca has got with the events the program sent it (orca_queue_watch.py)."""

    WATCH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "orca_queue_watch.py")

    def __init__(self, prefs):
        self.prefs = prefs
        self.path = os.path.join(prefs, "queue-state")

    def install(self):
        shutil.copy(self.WATCH, os.path.join(self.prefs, "orca-customizations.py"))

    def state(self):
        """Orca's steps so far and the events waiting in its queue."""
        try:
            with open(self.path) as state:
                steps, waiting = (int(word) for word in state.read().split())
                return steps, waiting
        except (OSError, ValueError):
            return None

    def caught_up(self, quiet=0.25, within=WAIT_SECONDS):
        """Waits until Orca's queue is empty and it took no step for `quiet` seconds: the
        program's events for a key reach Orca a few milliseconds after it, while a loaded Orca
        can be seconds behind them."""
        deadline = time.monotonic() + within
        last, since = None, time.monotonic()
        while True:
            now = self.state()
            if now != last:
                last, since = now, time.monotonic()
            elif now and now[1] == 0 and time.monotonic() - since >= quiet:
                return
            if time.monotonic() > deadline:
                raise Failed(f"Orca did not catch up with its events (steps, waiting: {now})")
            time.sleep(0.05)


class Desktop:
    """A session's own X server with Openbox, session bus and speech, in a scratch folder, and
    the Orca and the program started on them. Used inside the session's own namespaces."""

    def __init__(self, processes, scratch):
        self.processes = processes
        self.scratch = scratch
        self.speech = Speech(os.path.join(scratch, "spoken.txt"))
        self.logs = {}
        self.environment = None
        self.display = None
        self.prefs = os.path.join(scratch, "orca")
        self.orca_queue = OrcaQueue(self.prefs)

    def log(self, name):
        """A new log file of the run, printed when the run fails."""
        path = os.path.join(self.scratch, name + ".log")
        self.logs[name] = path
        return open(path, "w")

    def start(self, drop=()):
        """The X server, Openbox, the session bus and speech; returns the environment that
        the session's programs get."""
        self.display = start_xvfb(self.processes)
        home = os.path.join(self.scratch, "home")
        os.makedirs(home)
        environment = clean_environment(drop)
        environment.update(DISPLAY=self.display, HOME=home, XDG_RUNTIME_DIR=self.scratch,
                           XDG_CONFIG_HOME=os.path.join(home, ".config"),
                           XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                           XDG_CACHE_HOME=os.path.join(home, ".cache"),
                           LANG="C.UTF-8", LC_ALL="C.UTF-8", NO_AT_BRIDGE="0",
                           GTK_A11Y="none")
        environment["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(self.processes,
                                                                    environment)
        self.environment = environment
        self.processes.start(["openbox", "--sm-disable"], env=environment,
                             stdout=self.log("openbox"), stderr=subprocess.STDOUT)
        environment["SPEECHD_ADDRESS"] = start_speech(
            self.processes, self.scratch, self.speech.path, environment,
            self.log("speech-dispatcher"))
        os.makedirs(self.prefs)
        return environment

    def start_orca(self, settings=None, name="orca"):
        """Orca, with settings for its default profile (its defaults when None), once it has
        said that it is on. Alone in the session's namespace, it finds no other to give way
        to."""
        if settings is not None:
            write_orca_settings(self.prefs, settings)
        self.orca_queue.install()
        command = ["orca", "--user-prefs", self.prefs]
        if os.environ.get("ZARTELIO_ORCA_DEBUG"):
            command += ["--debug", "--debug-file",
                        os.path.join(os.environ["ZARTELIO_ORCA_DEBUG"], name + "-debug.log")]
        self.speech.step()
        orca = self.processes.start(command, env=self.environment, stdout=self.log(name),
                                    stderr=subprocess.STDOUT)
        self.speech.heard("Screen reader on")
        return orca

    def start_program(self, program):
        self.speech.step()
        return self.processes.start([program], env=self.environment,
                                    stdout=self.log("program"), stderr=subprocess.STDOUT)

    def report(self, failure, more=None):
        """Prints every utterance (and what more prints), and on failure the last lines of
        every log and the failure; removes the scratch folder. Returns the exit status."""
        print("utterances, in order:")
        for line in self.speech.lines():
            print("  " + line)
        if more:
            more()
        if failure:
            for name, path in self.logs.items():
                if os.path.exists(path):
                    with open(path, errors="replace") as text:
                        output = text.read().strip()
                    if output:
                        print(f"{name} output (last lines):\n" +
                              "\n".join(output.splitlines()[-30:]))
            print("FAIL: " + failure)
        shutil.rmtree(self.scratch, ignore_errors=True)
        if failure:
            return 1
        print("1 passed, 0 failed")
        return 0

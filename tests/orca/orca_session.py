#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A blind pupil's session, heard through Orca itself.

Starts, each of its own: an X server (Xvfb) with Openbox, a session bus with the accessibility
bus behind it, speech-dispatcher (its generic module writing what it synthesizes to a file), a
recorder between Orca and speech-dispatcher that writes every text Orca sends, and Orca with
settings in a scratch folder. Then it drives the program by key presses alone, as a
pupil at the keyboard would, and checks what Orca said after each step: the menu bar by F10 and
Alt, every time, in the main window and in the help window (which has no control that takes the
keyboard), the control that has the keyboard whenever the main window comes back, the
multiple-choice lesson's first two questions (one wrong answer, one right), the symbol-writing
lesson's likewise, and the symbol-writing test to its final message.

The session runs in a PID namespace of its own (unshare), so its Orca sees no other Orca and
starts beside any that runs on the machine, and nothing it started outlives it. To show that,
an Orca of the same user is started first outside the namespace, on an X server and bus of its
own, and must still be running when the session is over.

Usage: orca_session.py PROGRAM QUESTION_BANK_CPP
Exits 0 when every step was heard as expected; 1 otherwise, printing every utterance; 77 when
a tool it needs is not installed.
"""

import html
import os
import re
import shutil
import signal
import socket as socketlib
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "a11y"))
from check_tree import Failed, Processes, start_session_bus, start_xvfb  # noqa: E402

SKIPPED = 77
INSIDE = "ZARTELIO_ORCA_SESSION_INSIDE"  # set in the session's own PID namespace
WAIT_SECONDS = 30  # for one step to be heard; generous for a loaded two-core machine

NOTICE = "Το πληκτρολόγιο πρέπει να είναι στα Αγγλικά"
GOOD_LUCK = "Καλή επιτυχία"
WRONG = "λάθος ξαναπροσπάθησε"
RIGHT = "σωστά"
FINAL = "Το απόλυτο ποσοστό επιτυχία σου ήταν"
HELP_TITLE = "Πληροφορίες για το πρόγραμμα"
# Where the keyboard is left in the main window, as Orca names it with its role: Orca 43 calls
# the button a push button, Orca 48 a button. (Orca 43 says the window's title first when the
# window comes back; Orca 48 not when it saw the window come back already while it read the key
# that closed the other one.)
CHOOSER = ("Είδος εξάσκησης", "editable combo box")
FIND_BUTTON = ("Εύρεση", "button")
# What Orca says of each menu key as it is pressed.
KEY_ECHO = {"F10": "F10", "Alt_L": "left alt"}


def question_bank(source):
    """Element name and symbol of each of the 35 questions, from the program's own table."""
    row = re.compile(r'^\s*\{\s*(\d+),\s*"([^"]+)",\s*"([^"]+)",')
    questions = {}
    with open(source, encoding="utf-8") as text:
        for line in text:
            match = row.match(line)
            if match:
                questions[int(match.group(1))] = (match.group(2), match.group(3))
    if sorted(questions) != list(range(1, 36)):
        raise Failed(f"{source}: found {len(questions)} questions, not 35")
    return questions


PROMPT_OPENING = "Το σύμβολο του στοιχείου"


def prompt(name):
    return f"{PROMPT_OPENING} {name} είναι:"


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


def namespace_command():
    """unshare's command line for a PID namespace of its own, whose processes end with it."""
    command = ["unshare", "--pid", "--fork", "--mount-proc", "--kill-child"]
    if os.geteuid() != 0:
        command[1:1] = ["--map-current-user"]
    return command


def children(pid):
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as listed:
            return [int(child) for child in listed.read().split()]
    except OSError:
        return []


def bystander_orca(processes, scratch):
    """An Orca of this user outside the session, as a pupil's or developer's own screen reader
    would be: on an X server and session bus of its own, without speech. It runs in a PID
    namespace of its own only so that it starts whatever other Orca runs on the machine; an
    Orca that looked for others from the machine's namespace, as its replace option does, would
    find it.
    Returns its process id."""
    home = os.path.join(scratch, "bystander")
    os.makedirs(os.path.join(home, "orca"))
    environment = {key: value for key, value in os.environ.items()
                   if not key.startswith(("QT_", "XDG_", "DBUS_", "SPEECHD_"))}
    environment.update(DISPLAY=start_xvfb(processes), HOME=home, XDG_RUNTIME_DIR=home,
                       XDG_CONFIG_HOME=os.path.join(home, ".config"),
                       XDG_CACHE_HOME=os.path.join(home, ".cache"),
                       SPEECHD_ADDRESS="unix_socket:" + os.path.join(home, "no-speech.sock"),
                       LANG="C.UTF-8", LC_ALL="C.UTF-8")
    environment["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(processes, environment)
    log = os.path.join(home, "orca-debug.log")
    orca = processes.start(namespace_command() + ["orca", "--debug", "--debug-file", log,
                                                  "--user-prefs", os.path.join(home, "orca")],
                           env=environment, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    # Orca logs this once past its own look for other Orcas (which would otherwise find the
    # session's); from then on it runs as "orca", what another Orca told to replace would end.
    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        try:
            with open(log, errors="replace") as text:
                if "About to launch Orca." in text.read():
                    break
        except OSError:
            pass
        if orca.poll() is not None or time.monotonic() > deadline:
            raise Failed("the Orca outside the session did not start "
                         f"(exit status {orca.poll()})")
        time.sleep(0.05)
    found = [child for child in children(orca.pid) if comm(child) == "orca"]
    if not found:
        raise Failed("the Orca outside the session does not run as \"orca\"")
    return found[0]


def outside():
    """Runs the session in a PID namespace of its own, beside an Orca that must survive it."""
    processes = Processes()
    scratch = tempfile.mkdtemp(prefix="zartelio-orca-outside-")
    try:
        orca = bystander_orca(processes, scratch)
        status = subprocess.run(namespace_command() + [sys.executable] + sys.argv,
                                env=dict(os.environ, **{INSIDE: "1"})).returncode
        if comm(orca) != "orca":
            print("FAIL: the Orca that was running outside the session was ended")
            return 1
        return status
    except Failed as error:
        print("FAIL: " + str(error))
        return 1
    finally:
        processes.stop()
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    program, bank_source = sys.argv[1], sys.argv[2]

    tools = ("Xvfb", "dbus-daemon", "xdotool", "openbox", "orca", "speech-dispatcher",
             "unshare")
    missing = [tool for tool in tools if not shutil.which(tool)]
    if not os.path.exists("/usr/lib/speech-dispatcher-modules/sd_generic"):
        missing.append("sd_generic (speech-dispatcher)")
    if missing:
        print("SKIP: the Orca session needs " + ", ".join(missing))
        return SKIPPED
    if not os.environ.get(INSIDE):
        return outside()

    questions = question_bank(bank_source)
    processes = Processes()
    scratch = tempfile.mkdtemp(prefix="zartelio-orca-")
    spoken = os.path.join(scratch, "spoken.txt")
    logs = {name: os.path.join(scratch, name + ".log")
            for name in ("program", "orca", "speech-dispatcher", "openbox")}
    speech = Speech(spoken)
    failure = None
    try:
        display = start_xvfb(processes)
        home = os.path.join(scratch, "home")
        os.makedirs(home)
        environment = {key: value for key, value in os.environ.items()
                       if not key.startswith(("QT_", "XDG_", "DBUS_", "SPEECHD_"))}
        environment.update(DISPLAY=display, HOME=home, XDG_RUNTIME_DIR=scratch,
                           XDG_CONFIG_HOME=os.path.join(home, ".config"),
                           XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                           XDG_CACHE_HOME=os.path.join(home, ".cache"),
                           LANG="C.UTF-8", LC_ALL="C.UTF-8", NO_AT_BRIDGE="0",
                           GTK_A11Y="none")
        bus = start_session_bus(processes, environment)
        environment["DBUS_SESSION_BUS_ADDRESS"] = bus

        def log(name):
            return open(logs[name], "w")

        processes.start(["openbox", "--sm-disable"], env=environment, stdout=log("openbox"),
                        stderr=subprocess.STDOUT)

        environment["SPEECHD_ADDRESS"] = start_speech(processes, scratch, spoken, environment,
                                                      log("speech-dispatcher"))

        prefs = os.path.join(scratch, "orca")
        os.makedirs(prefs)
        # Alone in its namespace, this Orca finds no other to give way to.
        processes.start(["orca", "--user-prefs", prefs],
                        env=environment, stdout=log("orca"), stderr=subprocess.STDOUT)
        speech.heard("Screen reader on")

        speech.step()
        running = processes.start([program], env=environment, stdout=log("program"),
                                  stderr=subprocess.STDOUT)
        Session(speech, questions, display, running).run()
    except Failed as error:
        failure = str(error)
    except Exception as error:  # a tool gave way: reported like any finding
        failure = f"{type(error).__name__}: {error}"
    finally:
        processes.stop()
    print("utterances, in order:")
    for line in speech.lines():
        print("  " + line)
    if failure:
        for name, path in logs.items():
            if os.path.exists(path):
                with open(path, errors="replace") as text:
                    output = text.read().strip()
                if output:
                    print(f"{name} output (last lines):\n" + "\n".join(output.splitlines()[-30:]))
        print("FAIL: " + failure)
        shutil.rmtree(scratch, ignore_errors=True)
        return 1
    shutil.rmtree(scratch, ignore_errors=True)
    print("1 passed, 0 failed")
    return 0


class Session:
    def __init__(self, speech, questions, display, running):
        self.speech = speech
        self.questions = questions
        self.symbols = dict(questions.values())  # the tests name hydrogen in the nominative
        self.display = display
        self.running = running

    def keys(self, *names):
        """Presses the keys one by one, each when Orca has had time to read the one before."""
        for name in names:
            if self.running.poll() is not None:
                raise Failed(f"the program ended (exit code {self.running.returncode})")
            subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True,
                           timeout=WAIT_SECONDS, env=dict(os.environ, DISPLAY=self.display))
            time.sleep(0.25)

    def menu_key(self, name):
        """F10 or Alt, as a pupil presses it: held down until Orca has read the press (it says
        the key), then let go; the menu bar answers the release. Pressed and let go at once, as
        xdotool does by itself, the key could reach the program whole before Orca 48, which reads
        the keys from the X server itself, read the press."""
        if self.running.poll() is not None:
            raise Failed(f"the program ended (exit code {self.running.returncode})")
        environment = dict(os.environ, DISPLAY=self.display)
        self.speech.step()
        subprocess.run(["xdotool", "keydown", name], check=True, timeout=WAIT_SECONDS,
                       env=environment)
        try:
            self.speech.heard(KEY_ECHO[name])
        finally:
            subprocess.run(["xdotool", "keyup", name], check=True, timeout=WAIT_SECONDS,
                           env=environment)

    def typed(self, text):
        subprocess.run(["xdotool", "type", "--delay", "100", text], check=True,
                       timeout=WAIT_SECONDS, env=dict(os.environ, DISPLAY=self.display))
        time.sleep(0.25)

    def step(self, title):
        print(f"step: {title}")
        self.speech.step()

    def run(self):
        self.speech.heard("ΖΑΡΤΕΛΙΟ", "Είδος εξάσκησης")
        self.help_window_by_menu()
        self.multiple_choice_lesson()
        self.symbol_lesson()
        self.symbol_test()

    def help_window_by_menu(self):
        self.step("F10 puts the keyboard on the main window's menu bar")
        self.menu_key("F10")
        self.speech.heard("Αρχείο")
        self.speech.step()
        self.keys("Escape")
        self.speech.heard(*CHOOSER)
        self.step("so does Alt alone, every time")
        for _ in range(3):
            self.menu_key("Alt_L")
            self.speech.heard("Αρχείο")
            self.speech.step()
            self.keys("Escape")
            self.speech.heard(*CHOOSER)
        self.step("the Help menu's first item opens the help window")
        self.menu_key("F10")
        self.keys("Right")
        self.speech.heard("Βοήθεια")
        self.keys("Down")
        self.speech.heard(HELP_TITLE)
        self.speech.step()
        self.keys("Return")
        self.speech.heard(HELP_TITLE, "frame")
        self.step("in the help window, where no control takes the keyboard, Alt and F10 every "
                  "time, and Escape gives the keyboard back to the window")
        for key in ("Alt_L", "F10", "Alt_L"):
            self.menu_key(key)
            self.speech.heard("Αρχείο")
            self.speech.step()
            self.keys("Escape")
            self.speech.heard(HELP_TITLE, "frame")
        self.step("the help window closes by its own menu")
        self.menu_key("Alt_L")
        self.speech.heard("Αρχείο")
        self.keys("Down")
        self.speech.heard("Έξοδος")
        self.speech.step()
        self.keys("Return")
        self.back_in_main_window(CHOOSER)

    def back_in_main_window(self, control):
        """Waits for the main window to come back with the keyboard where it was left: Orca
        names that control, with its role."""
        self.speech.heard(*control, settle=1.0)
        self.on_find_button = control == FIND_BUTTON

    def choose(self, entry):
        """Entry 1..4 of the chooser, picked from its open list, then "Εύρεση"."""
        if self.on_find_button:
            self.keys("shift+Tab")
        self.keys("alt+Down", "Home")
        for _ in range(entry - 1):
            self.keys("Down")
        self.keys("Return", "Tab", "space")

    def multiple_choice_lesson(self):
        first, second = prompt("υδρογόνου"), prompt(self.questions[2][0])
        self.step("the multiple-choice lesson opens with its first question")
        self.choose(1)
        said = self.speech.heard("ΟΝΟΜΑΣΙΑ", GOOD_LUCK, "ΕΡΩΤΗΣΗ 1", first, settle=1.0)
        self.once(said, first)
        self.step("He ticked and checked: wrong")
        self.keys("space", "Tab", "space")
        said = self.speech.heard(WRONG, settle=1.0)
        self.once(said, WRONG)
        self.step("H ticked and checked: right, and the second question")
        self.keys("shift+Tab", "Down", "Tab")  # the options are one stop; arrows tick
        self.speech.step()
        self.keys("space")
        said = self.speech.heard(RIGHT, "ΕΡΩΤΗΣΗ 2", second, settle=1.0)
        self.once(said, second)
        self.never(said, first)
        self.step("F10 and Έξοδος close the lesson")
        self.menu_key("F10")
        self.speech.heard("Αρχείο")
        self.keys("Down")
        self.speech.heard("Έξοδος")
        self.speech.step()
        self.keys("Return")
        self.back_in_main_window(FIND_BUTTON)

    def symbol_lesson(self):
        first, second = prompt("υδρογόνου"), prompt(self.questions[2][0])
        self.step("the symbol-writing lesson opens after the keyboard notice")
        self.choose(2)
        self.speech.heard(NOTICE)
        self.speech.step()
        self.keys("Return")
        said = self.speech.heard(GOOD_LUCK, "ΕΡΩΤΗΣΗ 1", first, settle=1.0)
        self.once(said, first)
        self.step("x typed and checked: wrong")
        self.keys("Tab")
        self.speech.heard(first)  # the box is named by the question
        self.typed("x")
        self.keys("shift+Tab")
        self.speech.step()
        self.keys("space")
        said = self.speech.heard(WRONG, settle=1.0)
        self.once(said, WRONG)
        self.step("H typed and checked: right, and the second question")
        self.keys("Tab", "BackSpace")
        self.typed("H")
        self.keys("shift+Tab")
        self.speech.step()
        self.keys("space")
        said = self.speech.heard(RIGHT, "ΕΡΩΤΗΣΗ 2", settle=1.0)
        self.once(said, second)
        self.never(said, first)
        self.step("Alt and Έξοδος close the lesson")
        self.menu_key("Alt_L")
        self.speech.heard("Αρχείο")
        self.keys("Down")
        self.speech.heard("Έξοδος")
        self.speech.step()
        self.keys("Return")
        self.back_in_main_window(FIND_BUTTON)

    def symbol_test(self):
        self.step("the symbol-writing test opens, the keyboard notice over it")
        self.choose(4)
        self.speech.heard(NOTICE)
        self.speech.step()
        self.keys("Return")
        self.speech.heard("Έναρξη")
        self.step("Έναρξη poses the first question")
        self.keys("space")
        said = self.speech.heard("ΕΡΩΤΗΣΗ 1", settle=1.0)
        name = self.question_in(said)
        for asked in range(1, 16):
            self.once(said, prompt(name))
            symbol = self.symbols[name]
            self.step(f"question {asked}: {symbol} typed and checked")
            self.typed(symbol)
            self.keys("Tab")
            self.speech.step()
            self.keys("space")
            if asked == 15:
                said = self.speech.heard(RIGHT, FINAL, "100%")
                self.never(said, prompt(name), "after the last right answer")
                break
            # The pause after the right answer, then the next question, maybe the same again:
            # its number, and its prompt after the verdict, in the announcement or (Orca 48) as
            # the box's new name just before it. The question just answered is not heard in
            # the pause: were it, two questions would be heard since the press, or one twice.
            self.speech.heard(RIGHT, f"ΕΡΩΤΗΣΗ {asked + 1}")
            said = self.speech.heard(RIGHT, PROMPT_OPENING, settle=0.5)
            self.once(said, RIGHT)
            verdict = next(i for i, line in enumerate(said) if plain(RIGHT) in plain(line))
            name = self.question_in(said)
            self.once(said, prompt(name))
            self.never(said[:verdict], prompt(name), f"before the verdict on {symbol}")
        self.step("the final message dismissed closes the test")
        self.keys("Return")
        self.back_in_main_window(FIND_BUTTON)

    def question_in(self, said):
        names = [name for name in self.symbols if self.count(said, prompt(name))]
        if len(names) != 1:
            raise Failed(f"not one question heard but {names}: {said}")
        return names[0]

    @staticmethod
    def count(said, text):
        return sum(plain(line).count(plain(text)) for line in said)

    def once(self, said, text):
        if self.count(said, text) != 1:
            raise Failed(f"{text!r} heard {self.count(said, text)} times, not once: {said}")

    def never(self, said, text, when=""):
        if self.count(said, text):
            raise Failed(f"stale {text!r} heard {when}: {said}")


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main())

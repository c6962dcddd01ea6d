#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A blind pupil's session, heard through Orca itself.

On a desktop of its own (orca_desktop.py: an X server with Openbox, its own buses, and
speech-dispatcher with a recorder of every text Orca sends), Orca with its default settings.
Then it drives the program by key presses alone, as a pupil at the keyboard would, and checks
what Orca said after each step: the menu bar by F10 and Alt, every time, in the main window and
in the help window (which has no control that takes the keyboard), the control that has the
keyboard whenever the main window comes back, the multiple-choice lesson's first two questions
(one wrong answer, one right), the symbol-writing lesson's likewise, and the symbol-writing test
to its final message.

The session runs in a PID namespace of its own (unshare), so its Orca sees no other Orca and
starts beside any that runs on the machine, and nothing it started outlives it. To show that,
an Orca of the same user is started first outside the namespace, on an X server and bus of its
own, and must still be running when the session is over.

Usage: orca_session.py PROGRAM QUESTION_BANK_CPP
Exits 0 when every step was heard as expected; 1 otherwise (a tool it needs not installed too),
printing every utterance.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from orca_desktop import (WAIT_SECONDS, Desktop, Failed, children, clean_environment,  # noqa: E402
                          comm, missing_tools, namespace_command, plain,
                          session_command)
from check_tree import Processes, start_session_bus, start_xvfb  # noqa: E402

INSIDE = "ZARTELIO_ORCA_SESSION_INSIDE"  # set in the session's own PID namespace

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


def bystander_orca(processes, scratch):
    """An Orca of this user outside the session, as a pupil's or developer's own screen reader
    would be: on an X server and session bus of its own, without speech. It runs in a PID
    namespace of its own only so that it starts whatever other Orca runs on the machine; an
    Orca that looked for others from the machine's namespace, as its replace option does, would
    find it.
    Returns its process id."""
    home = os.path.join(scratch, "bystander")
    os.makedirs(os.path.join(home, "orca"))
    environment = clean_environment()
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
        status = subprocess.run(session_command() + [sys.executable] + sys.argv,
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
    missing = missing_tools()
    if missing:
        print("FAIL: the Orca session needs " + ", ".join(missing))
        return 1
    if not os.environ.get(INSIDE):
        return outside()

    questions = question_bank(bank_source)
    processes = Processes()
    desktop = Desktop(processes, tempfile.mkdtemp(prefix="zartelio-orca-"))
    failure = None
    try:
        desktop.start()
        desktop.start_orca()
        running = desktop.start_program(program)
        Session(desktop.speech, questions, desktop.display, running, desktop.orca_queue).run()
    except Failed as error:
        failure = str(error)
    except Exception as error:  # a tool gave way: reported like any finding
        failure = f"{type(error).__name__}: {error}"
    finally:
        processes.stop()
    return desktop.report(failure)


class Session:
    def __init__(self, speech, questions, display, running, orca_queue):
        self.speech = speech
        self.orca_queue = orca_queue
        self.questions = questions
        self.symbols = dict(questions.values())  # the tests name hydrogen in the nominative
        self.display = display
        self.running = running

    def keys(self, *names):
        """Presses the keys one by one, each when Orca has caught up with the one before."""
        for name in names:
            if self.running.poll() is not None:
                raise Failed(f"the program ended (exit code {self.running.returncode})")
            subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True,
                           timeout=WAIT_SECONDS, env=dict(os.environ, DISPLAY=self.display))
            self.orca_queue.caught_up()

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
        self.orca_queue.caught_up()

    def typed(self, text):
        subprocess.run(["xdotool", "type", "--delay", "100", text], check=True,
                       timeout=WAIT_SECONDS, env=dict(os.environ, DISPLAY=self.display))
        self.orca_queue.caught_up()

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

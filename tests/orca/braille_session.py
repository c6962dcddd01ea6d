#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A blind pupil's session read on a braille display, through Orca and BRLTTY.

Beside the Orca session (orca_session.py) and as isolated: in a PID namespace of its own, and a
network namespace of its own whose loopback carries BrlAPI, it starts an X server with Openbox,
a session bus with the accessibility bus behind it, speech-dispatcher with the recorder of
every text Orca sends to it, BRLTTY and Orca with braille on. BRLTTY comes from Debian's package,
unpacked into a folder of this run (never installed, so no service and no device rules), and
runs as an unprivileged user with its Virtual driver, which connects to the software display in
this script: 40 cells that record every line BRLTTY shows, as text and as dots of BRLTTY's Greek
text table el, and whose keys pan the line as the pupil's thumbs would. BrlAPI takes only
clients that hold this run's key.

Driven by key presses alone, it checks from what the display showed, and from what Orca said:
a cell's Greek name with the cell; the lessons' first question, each verdict and the next
question, the restart, the symbol test's questions, each flashed for Orca's flash time and read
whole by panning, the flash not cut short by the answer box emptied a second after a right
answer, nor anything said then, and the emptied box from the next key on; the keyboard notice,
the restart and the final message on the line with OK, spoken as title, text, OK; the question
on the line among the options, the next one after a right answer, neither spoken on the way in,
where the options' group's name is said once, not with every arrow, nor shown twice in flat
review; no empty status bar in flat review; and that BRLTTY's table has a pattern of its own
for every character Orca showed, none drawn as the table's sign for an unknown character, but
for the two that el lacks and a session shows, "$" (Orca's "$l") and "%" (the final message),
which it names. Then Orca again, with its own contracted braille through liblouis' Greek table
el.ctb and no end-of-line sign: the symbol test to its final message, whose "100%" shows as
liblouis gives it (its per cent sign in all eight dots), and no character without a pattern.

Usage: braille_session.py PROGRAM QUESTION_BANK_CPP BRLTTY_DEB
Exits 0 when every check held; 1 otherwise, printing every utterance and every line shown.
"""

import fcntl
import importlib.util
import os
import re
import shutil
import signal
import socket as socketlib
import struct
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
from orca_desktop import (WAIT_SECONDS, Desktop, Failed, missing_tools,  # noqa: E402
                          plain, session_command)
from check_tree import Processes  # noqa: E402
import orca_session  # noqa: E402
from orca_session import (FIND_BUTTON, FINAL, GOOD_LUCK, NOTICE, RIGHT, WRONG,  # noqa: E402
                          prompt, question_bank)

INSIDE = "ZARTELIO_BRAILLE_SESSION_INSIDE"  # set in the session's own namespaces
COLUMNS = 40
# Orca's flash time for this session; a flash that stood for less than this less a second was cut
# short (the answer box is emptied a second after the verdict).
FLASH_MS = 4000
FLASH_AT_LEAST = FLASH_MS / 1000 - 1.0
KEY = "zartelio-braille-session"
BRLAPI_HOST = "127.0.0.1:0"  # the loopback of the session's own network namespace
NOBODY = 65534
RESTART = "Λυπάμαι αλλά έκανες αρκετά λάθη .     Πρέπει να ξανααρχίσεις απο την αρχή"
GROUP = "Επιλογή απάντησης"
STATUS_BAR = ("statusbar", "status bar")
LIBLOUIS_TABLES = "/usr/share/liblouis/tables"  # liblouis-data, which Orca brings


def squash(text):
    """Text as it is compared on the display: runs of spaces as one, none at the ends, and
    without case (some questions are praised "Σωστά")."""
    return " ".join(text.split()).lower()


def named(cells):
    return " ".join(dots_named(cell) for cell in cells)


def dots_named(cell):
    return "".join(str(dot + 1) for dot in range(8) if cell & (1 << dot)) or "none"


def joined(segments):
    """The line that the segments of a pan show, each 40 cells, in order from the left. Orca 43
    pans so that a word cut at the display's edge starts the next segment whole; Orca 48 pans
    left by whole displays, cutting words."""
    text = ""
    for segment in segments:
        tail = text.split(" ")[-1]
        if tail and segment.split(" ")[0].startswith(tail):
            text = text[:len(text) - len(tail)]
        text += segment
    return squash(text)


class Frame:
    def __init__(self, at, text, dots):
        self.at, self.text, self.dots = at, text, dots


class SoftwareDisplay:
    """The far end of BRLTTY's Virtual driver: a display of 40 cells that records every line
    it is given (BRLTTY sends the characters and their dots) and sends the display's keys."""

    def __init__(self, path):
        self.frames = []
        self.text, self.dots = " " * COLUMNS, [0] * COLUMNS
        self.changed = threading.Condition()
        self.connection = None
        self.listener = socketlib.socket(socketlib.AF_UNIX, socketlib.SOCK_STREAM)
        self.listener.bind(path)
        os.chmod(path, 0o666)  # BRLTTY runs as another user
        self.listener.listen()
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        try:
            connection, _ = self.listener.accept()
        except OSError:
            return
        connection.sendall(f"cells {COLUMNS}\n".encode())
        with self.changed:
            self.connection = connection
            self.changed.notify_all()
        pending = b""
        try:
            while data := connection.recv(65536):
                pending += data
                while b"\n" in pending:
                    line, pending = pending.split(b"\n", 1)
                    self._command(line.decode("utf-8", errors="replace").rstrip("\r"))
        except OSError:
            pass

    @staticmethod
    def _string(operand):
        body = operand.strip()[1:-1]
        return re.sub(r"\\(.)", r"\1", body)

    def _command(self, line):
        word, _, operand = line.partition(" ")
        with self.changed:
            # The driver sends a window's characters first, then its dots, each only when it
            # changed: a frame is whole once the dots have come.
            if word == "Visual":
                self.text = self._string(operand).ljust(COLUMNS)[:COLUMNS]
            elif word == "Braille":
                cells = self._string(operand).split("|")
                self.dots = [sum(1 << (int(d) - 1) for d in cell if d.isdigit())
                             for cell in cells][:COLUMNS]
                self.frames.append(Frame(time.monotonic(), self.text, list(self.dots)))
                self.changed.notify_all()

    def connected(self):
        with self.changed:
            return self.changed.wait_for(lambda: self.connection, WAIT_SECONDS)

    def mark(self):
        with self.changed:
            return len(self.frames)

    def showing(self):
        with self.changed:
            return self.frames[-1] if self.frames else Frame(0, " " * COLUMNS, [0] * COLUMNS)

    def wait(self, found, since, what, within=WAIT_SECONDS):
        """The first frame from index since on for which found holds, and its index."""
        with self.changed:
            seen = since

            def look():
                nonlocal seen
                while seen < len(self.frames):
                    if found(self.frames[seen]):
                        return True
                    seen += 1
                return False

            if not self.changed.wait_for(look, within):
                raise Failed(f"the display never showed {what}; it showed since: "
                             f"{[f.text.rstrip() for f in self.frames[since:]]}")
            return seen, self.frames[seen]

    def key(self, command):
        """A command of the display's keys, as BRLTTY names it (FWINRT: pan right)."""
        self.connection.sendall((command + "\n").encode())

    def pan(self, command, until, what, start=None):
        """Pans with command until the segments shown, the current one (start) first, hold what
        until looks for; each pan must change the display. Returns the segments and the last
        frame."""
        frame = self.showing()
        if start is not None and frame.text != start.text:
            raise Failed(f"{what} gave way to {frame.text.rstrip()!r} before it could be panned")
        segments = [frame.text]
        while not until(segments):
            index = self.mark()
            self.key(command)
            _, frame = self.wait(lambda f: f.text != segments[-1], index,
                                 f"more of {what} after {command} (shown: {segments})")
            segments.append(frame.text)
        return segments, frame


def start_brltty(processes, package, output):
    """BRLTTY unpacked from its package into a folder of this run, with its Virtual driver
    connected to a new software display and BrlAPI on this namespace's loopback; returns the
    display and the folder. Run as root, it runs as an unprivileged user, which keeps it from
    loading kernel modules and switching users."""
    # On disk, not in the session's own /tmp (a tmpfs): there BRLTTY 6.7 of Debian 13 ended at
    # its start, on a failed heap check of glibc, three times in three.
    folder = tempfile.mkdtemp(prefix="zartelio-brltty-", dir="/var/tmp")
    root = os.path.join(folder, "root")
    subprocess.run(["dpkg-deb", "-x", package, root], check=True)
    executable = next((path for path in (os.path.join(root, "usr", "bin", "brltty"),
                                         os.path.join(root, "bin", "brltty"))
                       if os.path.exists(path)), None)
    drivers = next((path for path in (os.path.join(root, "usr", "lib", "brltty"),
                                      os.path.join(root, "lib", "brltty"))
                    if os.path.isdir(path)), None)
    if not executable or not drivers:
        raise Failed(f"{package} holds no brltty and drivers")
    key = os.path.join(folder, "brlapi.key")
    with open(key, "w") as written:
        written.write(KEY + "\n")
    display = SoftwareDisplay(os.path.join(folder, "display.sock"))
    command = [executable, "--no-daemon", "--standard-error", "--stay-privileged",
               "--configuration-file=/dev/null", "--preferences-file=/dev/null",
               "--braille-driver=vr", "--braille-device=client:" + os.path.join(folder,
                                                                                "display.sock"),
               "--screen-driver=no", "--speech-driver=no",
               "--tables-directory=" + os.path.join(root, "etc", "brltty"), "--text-table=el",
               "--drivers-directory=" + drivers,
               "--writable-directory=" + folder, "--updatable-directory=" + folder,
               "--pid-file=" + os.path.join(folder, "brltty.pid"),
               # Its own messages (its version, at the start) held for a moment only.
               "--message-time=1",
               # No beeps, no console bell, no keyboard lights: nothing outside the session.
               "--override-preferences=alert-tunes=no,alerts-console-bell=no,"
               "alerts-keyboard-leds=no",
               f"--api-parameters=auth=keyfile:{key},host={BRLAPI_HOST}", "--log-level=info"]
    if os.geteuid() == 0:
        for top, folders, files in os.walk(folder):
            for name in folders + files:
                os.lchown(os.path.join(top, name), NOBODY, NOBODY)
        os.chown(folder, NOBODY, NOBODY)
        command = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"] + command
    brltty = processes.start(command, stdout=output, stderr=subprocess.STDOUT)
    if not display.connected():
        raise Failed("BRLTTY's Virtual driver never connected to the display")
    return display, key, folder, brltty


def loopback_up():
    """The loopback of a new network namespace starts down."""
    SIOCSIFFLAGS = 0x8914
    IFF_UP, IFF_LOOPBACK, IFF_RUNNING = 0x1, 0x8, 0x40
    with socketlib.socket(socketlib.AF_INET, socketlib.SOCK_DGRAM) as s:
        fcntl.ioctl(s, SIOCSIFFLAGS, struct.pack("16sH14x", b"lo",
                                                 IFF_UP | IFF_LOOPBACK | IFF_RUNNING))


def orca_major():
    version = subprocess.run(["orca", "--version"], capture_output=True, text=True).stdout
    found = re.search(r"(\d+)\.", version)
    return int(found.group(1)) if found else 0


# Orca's settings for this run: braille and its flash messages on, for this run's flash time.
BRAILLE = {"enableBraille": True, "enableFlashMessages": True, "brailleFlashTime": FLASH_MS,
           "flashIsPersistent": False, "enableBrailleContext": True,
           "enableContractedBraille": False}
# Greek braille through Orca's own liblouis, in place of BRLTTY's text table: liblouis' Greek
# table, with no end-of-line sign (which Orca adds after the translation, untranslated).
CONTRACTED = dict(BRAILLE, enableContractedBraille=True, disableBrailleEOL=True,
                  brailleContractionTable=os.path.join(LIBLOUIS_TABLES, "el.ctb"))


def liblouis_cells(table, text):
    """The cells of text in liblouis' table, as dots, one list per word."""
    import louis
    cells = louis.translateString([table], text, mode=louis.dotsIO | louis.ucBrl)
    words, word = [], []
    for cell in cells:
        if cell.isspace():
            dots = 0
        else:
            dots = ord(cell) - 0x2800 if "\u2800" <= cell <= "\u28ff" else ord(cell) & 0xFF
        if dots:
            word.append(dots)
        elif word:
            words.append(word)
            word = []
    return words + ([word] if word else [])


def outside():
    """Runs the session in PID and network namespaces of its own."""
    return subprocess.run(session_command("--net") + [sys.executable] + sys.argv,
                          env=dict(os.environ, **{INSIDE: "1"})).returncode


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    program, bank_source, package = sys.argv[1:]
    missing = missing_tools(("setpriv", "dpkg-deb"))
    if not os.path.exists(package):
        missing.append(f"BRLTTY's package {package} (scripts/brltty.sh)")
    if importlib.util.find_spec("brlapi") is None:
        missing.append(f"brlapi for {sys.executable} (python3-brlapi)")
    if importlib.util.find_spec("louis") is None:
        missing.append(f"louis for {sys.executable} (python3-louis, which Orca brings)")
    if not os.path.exists(CONTRACTED["brailleContractionTable"]):
        missing.append(f"liblouis' Greek table {CONTRACTED['brailleContractionTable']} "
                       "(liblouis-data)")
    if missing:
        print("FAIL: the braille session needs " + ", ".join(missing))
        return 1
    if not os.environ.get(INSIDE):
        return outside()

    questions = question_bank(bank_source)
    processes = Processes()
    desktop = Desktop(processes, tempfile.mkdtemp(prefix="zartelio-braille-"))
    display = None
    failure = None
    brltty_folder = None
    try:
        loopback_up()
        environment = desktop.start(drop=("BRLAPI_",))
        # pyatspi finds the accessibility bus through the session bus when it is first used.
        os.environ.update({name: environment[name] for name in
                           ("DISPLAY", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS")})
        # Debian 13's BRLTTY 6.7 has ended a few times (about one start in ten there) on a
        # failed heap check of glibc while the first text came through BrlAPI, before Orca or
        # the program ran: then it is started once more, and that is reported.
        for start in (1, 2):
            display, key, brltty_folder, brltty = start_brltty(processes, package,
                                                               desktop.log(f"brltty-{start}"))
            try:
                unknown = Unknown(key, display)
                break
            except Exception as error:  # brlapi's, when BRLTTY has gone
                if start == 2 or brltty.poll() is None:
                    raise
                print(f"NOTE: BRLTTY ended at its start ({type(error).__name__}: {error}, "
                      f"exit status {brltty.returncode}); started once more")
        environment.update(BRLAPI_HOST=BRLAPI_HOST, BRLAPI_AUTH="keyfile:" + key)

        orca = desktop.start_orca(BRAILLE)
        display.wait(lambda f: "Screen reader on" in f.text, 0, "Orca's greeting")
        running = desktop.start_program(program)
        session = BrailleSession(desktop.speech, questions, desktop.display, running,
                                 desktop.orca_queue, display, orca_major())
        session.run()
        # What Orca showed, each character once more through BrlAPI with Orca gone.
        orca.terminate()
        orca.wait(WAIT_SECONDS)
        unknown.check_all_shown(0, display.mark(), Unknown.GAPS)
        shown = display.mark()  # after what the check wrote itself

        # The same Orca with its own contracted braille and liblouis' Greek table.
        orca = desktop.start_orca(CONTRACTED, name="orca-contracted")
        session.contracted_final_message(CONTRACTED["brailleContractionTable"])
        orca.terminate()
        orca.wait(WAIT_SECONDS)
        unknown.check_all_shown(shown, display.mark(), {})
    except Failed as error:
        failure = str(error)
    except Exception as error:  # a tool gave way: reported like any finding
        failure = f"{type(error).__name__}: {error}"
    finally:
        processes.stop()

    def lines_shown():
        if not display:
            return
        print("lines shown, in order (seconds since the first):")
        first = display.frames[0].at if display.frames else 0
        last = None
        for frame in display.frames:
            if frame.text != last:
                print(f"  {frame.at - first:7.2f}  {frame.text.rstrip()}")
                last = frame.text

    status = desktop.report(failure, lines_shown)
    if brltty_folder:
        shutil.rmtree(brltty_folder, ignore_errors=True)
    return status


class Unknown:
    """BRLTTY's sign for a character its table lacks, as this display shows it: learnt from
    Unicode's replacement character, which BRLTTY draws with it, written through BrlAPI before
    Orca connects."""

    NO_TABLE_HAS = "\ufffd"  # Unicode's sign for a character it cannot show

    def __init__(self, key, display):
        self.key, self.display = key, display
        self.dots = self.cells(self.NO_TABLE_HAS)[0]

    def cells(self, text):
        import brlapi
        deadline = time.monotonic() + WAIT_SECONDS
        while True:  # BrlAPI listens a moment after the driver has connected
            try:
                connection = brlapi.Connection(BRLAPI_HOST.encode(),
                                               ("keyfile:" + self.key).encode())
                break
            except brlapi.ConnectionError:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.1)
        try:
            connection.enterTtyModeWithPath()
            index = self.display.mark()
            deadline = time.monotonic() + WAIT_SECONDS
            while True:
                # Written again until it shows: what comes while BRLTTY's own message at its
                # start holds the display does not always follow it.
                connection.writeText(text.ljust(COLUMNS)[:COLUMNS], brlapi.CURSOR_OFF)
                try:
                    _, frame = self.display.wait(lambda f: f.text.startswith(text), index,
                                                 f"{text!r} written through BrlAPI", within=1)
                    return frame.dots[:len(text)]
                except Failed:
                    if time.monotonic() > deadline:
                        raise
        finally:
            connection.closeConnection()

    # What the el table lacks and a session shows all the same: Orca's sign for the end of an
    # editable line, "$l", and the per cent of the final message. Told here, not passed over.
    GAPS = {"$": "Orca's end-of-line sign $l", "%": "the final message's per cent"}

    def check_all_shown(self, since, until, gaps):
        """Every character that Orca put on the display in frames since..until has a pattern of
        its own, but for the gaps named."""
        frames = self.display.frames[since:until]
        shown = sorted({c for frame in frames for c in frame.text} - {" ", self.NO_TABLE_HAS})
        drawn = {}
        for start in range(0, len(shown), COLUMNS):
            chunk = "".join(shown[start:start + COLUMNS])
            drawn.update(zip(chunk, self.cells(chunk)))
        lacking = [c for c, dots in drawn.items() if dots == self.dots]
        unexpected = [c for c in lacking if c not in gaps]
        if unexpected:
            raise Failed("the el table has no pattern for " +
                         ", ".join(f"{c!r} (U+{ord(c):04X})" for c in unexpected))
        print(f"check: all {len(drawn) - len(lacking)} other characters shown have a pattern "
              f"of their own in the el table (the sign for an unknown one: dots "
              f"{dots_named(self.dots)}); it lacks " +
              (", ".join(f"{c!r} ({gaps[c]})" for c in lacking) or "none of them"))


class BrailleSession(orca_session.Session):
    def __init__(self, speech, questions, display, running, orca_queue, braille, orca):
        super().__init__(speech, questions, display, running, orca_queue)
        self.braille = braille
        self.orca = orca

    def box_emptied(self):
        """Waits until the program has emptied the answer box, a second after a right answer:
        nothing tells the screen reader, so it is read from the program's accessible tree."""
        import pyatspi

        def box():
            desktop = pyatspi.Registry.getDesktop(0)
            for app in desktop:
                if app and app.get_process_id() == self.running.pid:
                    for window in app:
                        if window.getState().contains(pyatspi.STATE_ACTIVE):
                            return pyatspi.findDescendant(
                                window, lambda n: n.getRole() == pyatspi.ROLE_TEXT)
            return None

        deadline = time.monotonic() + WAIT_SECONDS
        while True:
            found = box()
            if found and found.queryText().characterCount == 0:
                return
            if time.monotonic() > deadline:
                raise Failed("the answer box was not emptied after the right answer")
            time.sleep(0.1)

    def check(self, text):
        print(f"check: {text}")

    # What the display showed.
    def flash(self, words, since):
        """Waits for words flashed on the display since frame index since, pans through all
        of them, and checks that the flash stood for Orca's flash time after its last part."""
        whole = squash(words)
        _, frame = self.braille.wait(
            lambda f: squash(f.text) and whole.startswith(squash(f.text)), since,
            f"the flash {words!r}")
        segments, last = self.braille.pan(
            "FWINRT", lambda shown: whole in joined(shown), f"the flash {words!r}", frame)
        index = self.braille.mark()
        _, after = self.braille.wait(lambda f: f.text != last.text, index,
                                     f"the end of the flash {words!r}",
                                     within=FLASH_MS / 1000 + WAIT_SECONDS)
        stood = after.at - last.at
        if stood < FLASH_AT_LEAST:
            raise Failed(f"the flash {words!r} stood {stood:.1f} s, not {FLASH_MS / 1000:.0f} s "
                         f"(Orca's flash time): cut short by {after.text.rstrip()!r}")
        self.check(f"flashed whole in {len(segments)} part(s), standing {stood:.1f} s: "
                   f"{whole}")
        return after

    def flashed_until(self, words, since, flashed, named):
        """The short words were flashed since frame index since, and stood until the next
        question took their place: its flash, or (Orca 48, which reads the answer box's new
        name as it comes) the box named by it."""
        index, frame = self.braille.wait(lambda f: squash(f.text) == squash(words), since,
                                         f"the flash {words!r}")
        _, after = self.braille.wait(lambda f: f.text != frame.text, index,
                                     f"the end of the flash {words!r}")
        shown = squash(after.text)
        # A part of the box's line: its name, its (empty) text and Orca's sign for the end.
        if not shown or not (squash(flashed).startswith(shown) or
                             (shown != "$l" and shown in squash(named + " $l"))):
            raise Failed(f"the flash {words!r} gave way to {after.text.rstrip()!r}, not to the "
                         f"next question ({flashed!r})")
        self.check(f"{words!r} flashed, standing {after.at - frame.at:.1f} s until the next "
                   f"question: {shown}")

    def on_line(self, text, direction, what):
        """The line of the focused control, panned in direction until it holds text."""
        whole = squash(text)
        segments, _ = self.braille.pan(
            direction, lambda shown: whole in joined(
                shown if direction == "FWINRT" else list(reversed(shown))), what)
        self.check(f"{what} on the line: {whole}")
        return segments

    def said(self, utterance):
        """The line Orca spoke with the words, as the program gave them."""
        for line in self.speech.since_mark():
            if plain(utterance) in plain(line):
                return line
        raise Failed(f"{utterance!r} not heard: {self.speech.since_mark()}")

    def run(self):
        self.speech.heard("ΖΑΡΤΕΛΙΟ", "Είδος εξάσκησης")
        self.on_find_button = False
        self.cell_with_its_name()
        self.multiple_choice_lesson()
        self.symbol_lesson()
        self.symbol_test()

    def cell_with_its_name(self):
        self.step("the table's first cell by Tab: its Greek name with it, said once")
        index = self.braille.mark()
        self.keys("Tab", "Tab")
        # Orca 43 reads the name first, as the cell's label; Orca 48 after, as its description.
        said = self.speech.heard("Ογκανέσσιο", settle=1.0)
        self.once(said, "Ογκανέσσιο")
        if not re.search(r"\bog\b", " ".join(plain(line) for line in said)):
            raise Failed(f"the cell Og not heard: {said}")
        self.braille.wait(lambda f: "Og " in f.text or "Ογκανέσσιο" in f.text, index,
                          "the cell Og")
        self.on_line("Ογκανέσσιο", "FWINRT", "the cell's name")
        self.keys("shift+Tab")
        self.back_in_main_window(FIND_BUTTON)

    def multiple_choice_lesson(self):
        first, second = prompt("υδρογόνου"), prompt(self.questions[2][0])
        self.step("the multiple-choice lesson opens: its first question flashed")
        index = self.braille.mark()
        self.choose(1)
        self.speech.heard(GOOD_LUCK, "ΕΡΩΤΗΣΗ 1", first)
        self.flash(f"{GOOD_LUCK}. ΕΡΩΤΗΣΗ  1. {first}", index)

        self.step("He ticked and checked: wrong, flashed")
        self.keys("space", "Tab")
        index = self.braille.mark()
        self.keys("space")
        self.speech.heard(WRONG)
        self.flash(WRONG, index)

        self.step("back among the options: the group's name once, the question on the line")
        index = self.braille.mark()
        self.keys("shift+Tab")
        said = self.speech.heard("He", "radio button", settle=1.0)
        self.once(said, GROUP)
        self.never(said, first, "on the way into the options")
        self.braille.wait(lambda f: "He radio button" in f.text, index, "the option He")
        self.on_line(first, "FWINLT", "the question, among the options,")
        self.step("an arrow to H: no group's name again")
        self.keys("Down")
        said = self.speech.heard("H", "radio button", settle=1.0)
        self.never(said, GROUP, "with the arrow")

        self.step("flat review of the lesson: no empty status bar")
        self.flat_review_has_no_status_bar()

        self.step("H checked: right, and the second question, flashed")
        self.keys("Tab")
        index = self.braille.mark()
        self.speech.step()
        self.keys("space")
        self.speech.heard(RIGHT, "ΕΡΩΤΗΣΗ 2", second)
        self.flash(f"{RIGHT}. ΕΡΩΤΗΣΗ  2. {second}", index)

        self.step("back among the options: the second question on the line, not the first")
        index = self.braille.mark()
        self.keys("shift+Tab")
        said = self.speech.heard("radio button", settle=1.0)
        self.never(said, second, "on the way into the options")
        self.braille.wait(lambda f: "radio button" in f.text, index, "an option")
        segments = self.on_line(second, "FWINLT", "the second question, among the options,")
        if squash(first) in joined(list(reversed(segments))):
            raise Failed(f"the first question still on the options' line: {segments}")
        self.close_by_menu("F10")

    def flat_review_has_no_status_bar(self):
        self.speech.step()
        self.keys("KP_Subtract")
        self.speech.heard("Entering flat review")
        index = self.braille.mark()
        self.keys("Insert+KP_Page_Up")  # the bottom line
        _, bottom = self.braille.wait(lambda f: "flat review" not in f.text, index,
                                      "flat review's last line")
        index = self.braille.mark()
        self.keys("Insert+KP_Home")  # the top line
        _, line = self.braille.wait(lambda f: f.text != bottom.text, index,
                                    "flat review's first line")
        lines = [line.text]
        while line.text != bottom.text:
            index = self.braille.mark()
            self.keys("KP_Page_Up")  # the next line
            _, line = self.braille.wait(lambda f: f.text != lines[-1], index,
                                        f"the line after {lines[-1].rstrip()!r}")
            lines.append(line.text)
            if len(lines) > 40:
                raise Failed(f"flat review never reached its last line: {lines}")
        said = self.speech.since_mark()
        # The question as its label shows it, once: what poses it to the options for the braille
        # line has no place on the screen.
        question = squash(prompt("υδρογόνου"))
        shown = [squash(x).removesuffix(" $l") for x in lines]
        posed = [x for x in shown if x and question.startswith(x)]
        if len(posed) != 1:
            raise Failed(f"flat review shows the question {len(posed)} times: {lines}")
        for text in [squash(x) for x in lines] + said:
            if any(bar in text.casefold() for bar in STATUS_BAR):
                raise Failed(f"flat review shows a status bar: {lines}; said: {said}")
        self.check(f"flat review's {len(lines)} lines, no status bar: "
                   f"{[squash(x) for x in lines]}")
        self.speech.step()
        self.keys("KP_Subtract")
        self.speech.heard("Leaving flat review")

    def close_by_menu(self, key):
        self.step(f"{key} and Έξοδος close the window")
        self.menu_key(key)
        self.speech.heard("Αρχείο")
        self.keys("Down")
        self.speech.heard("Έξοδος")
        self.speech.step()
        self.keys("Return")
        self.back_in_main_window(FIND_BUTTON)

    def message(self, text, since):
        """A message box: its text on the display with OK, spoken as title, text, OK."""
        said = self.speech.heard("Ζαρτέλιο", text, "OK", settle=1.0)
        self.once(said, text)
        # The line of OK, in view where OK's part begins (its label, the text), maybe after the
        # box's own name and role.
        words = set(text.split()) | {"OK", "alert"}
        self.braille.wait(lambda f: words & set(f.text.split()), since,
                          "the line of the message box's OK")
        self.on_line(text, "FWINRT", "the message box's text")

    def answer(self, typed, verdict):
        """Types into the answer box and presses Return there."""
        self.speech.step()
        self.typed(typed)
        index = self.braille.mark()
        self.speech.step()
        self.keys("Return")
        self.speech.heard(verdict)
        return index

    def symbol_lesson(self):
        first, second = prompt("υδρογόνου"), prompt(self.questions[2][0])
        self.step("the keyboard notice before the symbol-writing lesson")
        index = self.braille.mark()
        self.choose(2)
        self.message(NOTICE, index)
        self.step("OK: the lesson opens, its first question flashed")
        index = self.braille.mark()
        self.speech.step()
        self.keys("Return")
        self.speech.heard(GOOD_LUCK, "ΕΡΩΤΗΣΗ 1", first)
        self.flash(f"{GOOD_LUCK}. ΕΡΩΤΗΣΗ  1. {first}", index)

        self.step("x typed, Return in the box: wrong, flashed")
        self.keys("Tab")
        self.speech.heard(first)
        index = self.answer("x", WRONG)
        self.flash(WRONG, index)
        self.keys("BackSpace")

        self.step("H typed, Return in the box: right, flashed, and the box emptied unsaid")
        index = self.answer("H", RIGHT)
        verdict = self.said(RIGHT)
        heard_at = len(self.speech.lines())
        restored = self.flash(squash(verdict).rstrip("."), index)
        after = self.speech.lines()[heard_at:]
        if after:
            raise Failed(f"said while the box was emptied under the verdict: {after}")
        self.check("nothing said while the box was emptied")
        self.once(self.speech.since_mark(), second)
        self.box_emptied()
        # Orca puts back the line it held when the flash began and reads nothing anew for it;
        # the emptied box, told while the flash stood, would have ended it.
        self.check(f"after the flash, until the next key: {restored.text.rstrip()!r}")

        self.step("the next key shows the emptied box, with that letter alone")
        index = self.braille.mark()
        self.typed("x")
        _, typed = self.braille.wait(lambda f: squash(f.text).endswith("x $l"), index,
                                     "the answer box with the letter typed")
        if squash(typed.text).endswith("hx $l"):
            raise Failed(f"the answer box shows the answer before: {typed.text.rstrip()!r}")
        self.check(f"the answer box: {typed.text.rstrip()!r}")
        self.speech.step()
        self.keys("Return")
        self.speech.heard(WRONG)
        self.keys("BackSpace")

        self.step("three more wrong answers, right ones up to the tenth: the restart message")
        for _ in range(3):
            self.answer("x", WRONG)
            self.keys("BackSpace")
        for question in range(2, 11):
            name, symbol = self.questions[question]
            self.speech.step()
            self.typed(symbol)
            index = self.braille.mark()
            self.keys("Return")
            if question < 10:
                self.speech.heard(RIGHT, f"ΕΡΩΤΗΣΗ {question + 1}")
                self.box_emptied()
        self.message(RESTART, index)
        self.step("OK: the lesson starts again, its first question flashed")
        index = self.braille.mark()
        self.speech.step()
        self.keys("Return")
        # The box keeps the focus, and may be read with its name, the question, first.
        said = self.speech.heard(GOOD_LUCK, "ΕΡΩΤΗΣΗ 1", settle=1.0)
        if not self.count(said, first):
            raise Failed(f"the first question not heard after the restart: {said}")
        self.flash(squash(self.said(GOOD_LUCK)).rstrip("."), index)
        self.close_by_menu("Alt_L")

    def contracted_final_message(self, table):
        """Orca's own contracted braille with liblouis' Greek table: the symbol-writing test to
        its final message, on whose line the per cent shows as liblouis gives it."""
        self.step("contracted braille: the symbol-writing test to its final message")
        self.choose(4)
        self.speech.heard(NOTICE)
        self.speech.step()
        self.keys("Return")
        self.speech.heard("Έναρξη")
        self.speech.step()
        self.keys("space")
        name = self.question_in(self.speech.heard("ΕΡΩΤΗΣΗ 1", settle=1.0))
        for asked in range(1, 16):
            index = self.braille.mark()
            self.answer(self.symbols[name], RIGHT)
            if asked < 15:
                self.speech.heard(RIGHT, f"ΕΡΩΤΗΣΗ {asked + 1}")
                name = self.question_in(self.speech.heard(RIGHT, orca_session.PROMPT_OPENING,
                                                          settle=0.5))
        self.speech.heard(FINAL, "100%", "OK")
        # liblouis gives six dots; BRLTTY's table, which draws the characters Orca writes for
        # them, may add dots 7 and 8 (case): the word is compared in six dots, its per cent sign
        # in all eight.
        word = liblouis_cells(table, f"{FINAL}  100%")[-1]
        sign = liblouis_cells(table, "%")[-1]
        six = [cell & 0x3F for cell in word]

        def found(frame, cells=six, length=len(word)):
            dots = [cell & 0x3F for cell in frame.dots]
            at = next((i for i in range(len(dots)) if dots[i:i + len(cells)] == cells), None)
            return None if at is None else frame.dots[at:at + length]

        # The line of OK, in view where OK's part begins: its label, the message's text.
        # "Το απ", whole where the display cuts "απόλυτο"; not the questions' "Το σύμβολο".
        first, second = liblouis_cells(table, FINAL)[:2]
        opening = [cell & 0x3F for cell in first + [0] + second[:2]]
        _, frame = self.braille.wait(lambda f: found(f, opening, len(opening)), index,
                                     "the final message's text with OK")
        segments = [frame]
        while not any(found(frame) for frame in segments):
            if len(segments) > 8:
                raise Failed(f"the final message's 100% never showed as {named(word)}: "
                             f"{[named(f.dots) for f in segments]}")
            index = self.braille.mark()
            self.braille.key("FWINRT")
            _, frame = self.braille.wait(lambda f: f.dots != segments[-1].dots, index,
                                         "more of the final message's line")
            segments.append(frame)
        shown = next(found(frame) for frame in segments if found(frame))
        if shown[-len(sign):] != sign:
            raise Failed(f"the per cent sign shows as {named(shown[-len(sign):])}, not as "
                         f"liblouis gives it, {named(sign)}")
        self.check(f"contracted (liblouis {os.path.basename(table)}): the final message's 100% "
                   f"shows as {named(shown)}, liblouis gives {named(word)}; the per cent sign "
                   f"{named(sign)}")
        self.step("the final message dismissed closes the test")
        self.keys("Return")
        self.back_in_main_window(FIND_BUTTON)

    def symbol_test(self):
        self.step("the symbol-writing test opens, the keyboard notice over it")
        index = self.braille.mark()
        self.choose(4)
        self.message(NOTICE, index)
        self.speech.step()
        self.keys("Return")
        self.speech.heard("Έναρξη")
        self.step("Έναρξη poses the first question, flashed")
        index = self.braille.mark()
        self.keys("space")
        said = self.speech.heard("ΕΡΩΤΗΣΗ 1", settle=1.0)
        name = self.question_in(said)
        self.flash(squash(self.said("ΕΡΩΤΗΣΗ 1")).rstrip("."), index)
        for asked in range(1, 16):
            symbol = self.symbols[name]
            self.step(f"question {asked}: {symbol}, Return in the box")
            index = self.braille.mark()
            if asked == 15:
                self.answer(symbol, RIGHT)
                self.message(f"{FINAL}  100%", index)
                break
            self.answer(symbol, RIGHT)
            self.speech.heard(RIGHT, f"ΕΡΩΤΗΣΗ {asked + 1}")
            said = self.speech.heard(RIGHT, orca_session.PROMPT_OPENING, settle=0.5)
            name = self.question_in(said)
            if asked <= 2:
                # The verdict stands until the next question comes a second later, as on
                # screen; that one is flashed for the flash time.
                question = squash(self.said(f"ΕΡΩΤΗΣΗ {asked + 1}")).rstrip(".")
                self.flashed_until(RIGHT, index, question, prompt(name))
                self.flash(question, index)
        self.step("the final message dismissed closes the test")
        self.keys("Return")
        self.back_in_main_window(FIND_BUTTON)


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main())

#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader finds in the running program.

Starts the program on its own X server (Xvfb) and session bus, with Qt's bridge to the
accessibility bus switched on, and walks the tree that AT-SPI offers, as Orca would: the main
window's 118 cells named by their captions and described by their tooltips, the chooser and its
entries, then an exercise opened with keys alone, its controls and its message boxes. Zoomed
with Ctrl+plus up to 400 % and back with Ctrl+0, the extents it reports for a few controls
follow the drawn layout, twips times the zoom.

Usage: check_tree.py [--wayland] PROGRAM PERIODIC_TABLE_H
With --wayland the program runs as a Wayland client of the compositor that WAYLAND_DISPLAY names
(tests/wayland/desktop.sh wayland starts one, with DISPLAY set to the Xvfb that shows it); keys
go to that compositor, and a window the compositor does not activate by itself is clicked.
Exits 0 when all is found; 1 when something is missing, with every finding printed (a bounded
wait that runs out ends the walk there); 77 when a tool it needs is not installed.
"""

import ctypes
import importlib.util
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
WAIT_SECONDS = 45  # generous: a sanitizer build on a busy two-core machine starts slowly

NO_CHOICE = "Διάλεξε πρώτα  κάποια κατηγορία"
NOTICE = " Το πληκτρολόγιο   πρέπει  να  είναι  στα   Αγγλικά"
ENTRIES = [
    "Εκμάθηση με ερωτήσεις πολλαπλής επιλογής",
    "Εκμάθηση στη γραφή των συμβόλων των στοιχείων",
    "Test πολλαπλής επιλογής",
    "Test στη γραφή των συμβόλων των στοιχείων",
]
PROMPT_1 = "Το σύμβολο του στοιχείου υδρογόνου είναι:"
CANDIDATES_1 = ["He", "H", "Hg", "I", "N", "Y"]


class Failed(Exception):
    pass


def table_cells(header):
    """(caption, tooltip) of each cell, as the program's own table gives them."""
    literal = r'(nullptr|"(?:[^"\\]|\\.)*")'
    row = re.compile(r"^\s*\{(\d+),\s*" + literal + r",\s*" + literal + r",\s*(?:P|La|Ac)\(")
    cells = {}
    with open(header, encoding="utf-8") as source:
        for line in source:
            match = row.match(line)
            if match:
                number, caption, tooltip = match.groups()
                text = lambda value: None if value == "nullptr" else value[1:-1]
                cells[int(number)] = (text(caption), text(tooltip))
    if sorted(cells) != list(range(1, 119)):
        raise Failed(f"{header}: found {len(cells)} cells, not 118")
    return cells


class Processes:
    """Everything this script starts runs in one process group of its own, which goes at the
    end; the script also adopts whatever that group leaves orphaned, and ends it by its id."""

    def __init__(self):
        self.group = None
        self.started = []
        libc = ctypes.CDLL(None, use_errno=True)
        PR_SET_CHILD_SUBREAPER = 36
        libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)

    def start(self, argv, **options):
        options["process_group"] = 0 if self.group is None else self.group
        process = subprocess.Popen(argv, **options)
        if self.group is None:
            self.group = process.pid
        self.started.append(process)
        return process

    def _adopted(self):
        mine = str(os.getpid())
        children = []
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open(f"/proc/{entry}/stat") as stat:
                        fields = stat.read().rsplit(")", 1)[1].split()
                except OSError:
                    continue
                if fields[1] == mine:
                    children.append(int(entry))
        return children

    def stop(self):
        if self.group is None:
            return
        for sig in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(self.group, sig)
            except ProcessLookupError:
                pass
            for pid in self._adopted():
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            if self._reaped_all(5):
                return

    def _reaped_all(self, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            try:
                pid, _ = os.waitpid(-1, os.WNOHANG)
            except ChildProcessError:
                return True
            if pid == 0:
                time.sleep(0.05)
        return False


def read_line(fd, what):
    """The first line a starting process writes to fd, within the bounded wait."""
    data = b""
    deadline = time.monotonic() + WAIT_SECONDS
    while not data.endswith(b"\n"):
        remaining = deadline - time.monotonic()
        if remaining <= 0 or not select.select([fd], [], [], remaining)[0]:
            raise Failed(f"{what} did not start within {WAIT_SECONDS} s")
        chunk = os.read(fd, 256)
        if not chunk:
            raise Failed(f"{what} ended before it started")
        data += chunk
    os.close(fd)
    return data.decode().strip()


def start_with_fd(processes, argv_for_fd, what, **options):
    read_end, write_end = os.pipe()
    processes.start(argv_for_fd(write_end), pass_fds=(write_end,), **options)
    os.close(write_end)
    return read_line(read_end, what)


def start_xvfb(processes):
    """A private X server on a display number of its own choosing; returns ":N"."""
    return ":" + start_with_fd(
        processes,
        lambda fd: ["Xvfb", "-displayfd", str(fd), "-screen", "0", "1280x1024x24",
                    "-nolisten", "tcp", "-noreset"],
        "Xvfb", stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def start_session_bus(processes, environment):
    """A private session bus for environment; returns its address."""
    return start_with_fd(
        processes,
        lambda fd: ["dbus-daemon", "--session", "--nofork", f"--print-address={fd}"],
        "dbus-daemon", env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def wait_for(what, probe):
    deadline = time.monotonic() + WAIT_SECONDS
    last_error = None
    while True:
        try:
            value = probe()
        except Exception as error:  # the tree changes while it is read
            value, last_error = None, error
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failed(f"no {what} within {WAIT_SECONDS} s" +
                         (f" (last error: {last_error})" if last_error else ""))
        time.sleep(0.1)


def main():
    arguments = sys.argv[1:]
    wayland = "--wayland" in arguments
    if wayland:
        arguments.remove("--wayland")
    if len(arguments) != 2:
        print(__doc__)
        return 2
    program, header = arguments

    tools = ("dbus-daemon", "xdotool", "import") if wayland else ("Xvfb", "dbus-daemon", "xdotool")
    missing = [tool for tool in tools if not shutil.which(tool)]
    if wayland and not (os.environ.get("WAYLAND_DISPLAY") and os.environ.get("DISPLAY")):
        missing.append("a compositor: WAYLAND_DISPLAY and DISPLAY (tests/wayland/desktop.sh)")
    if not any(os.path.exists(p) for p in ("/usr/libexec/at-spi-bus-launcher",
                                           "/usr/lib/at-spi2-core/at-spi-bus-launcher")):
        missing.append("at-spi-bus-launcher (at-spi2-core)")
    if importlib.util.find_spec("pyatspi") is None:
        missing.append(f"pyatspi for {sys.executable} (python3-pyatspi)")
    if missing:
        print("SKIP: the accessibility check needs " + ", ".join(missing))
        return SKIPPED

    cells = table_cells(header)
    processes = Processes()
    scratch = tempfile.mkdtemp(prefix="zartelio-a11y-")
    log_path = os.path.join(scratch, "program.log")
    try:
        if wayland:
            # The compositor's socket lives in the runtime folder it was started with.
            display = os.environ["DISPLAY"]
            environment = dict(os.environ)
        else:
            display = start_xvfb(processes)
            environment = dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=scratch)
        environment.pop("QT_SCALE_FACTOR", None)
        bus = start_session_bus(processes, environment)
        environment["DBUS_SESSION_BUS_ADDRESS"] = bus
        # pyatspi finds the accessibility bus through the session bus when it is first used.
        os.environ.update(DISPLAY=display, DBUS_SESSION_BUS_ADDRESS=bus,
                          XDG_RUNTIME_DIR=environment["XDG_RUNTIME_DIR"])
        program_environment = dict(environment, QT_QPA_PLATFORM="wayland" if wayland else "xcb",
                                   QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        with open(log_path, "w") as log:
            running = processes.start([program], env=program_environment, stdout=log,
                                      stderr=subprocess.STDOUT)
        findings = (WaylandChecks if wayland else Checks)(running, cells, display).run()
    except Failed as failure:
        findings = [str(failure)]
    except Exception as failure:  # a tool or the tree gave way: reported like any finding
        findings = [f"{type(failure).__name__}: {failure}"]
    finally:
        processes.stop()
    output = ""
    if os.path.exists(log_path):
        with open(log_path, errors="replace") as log:
            output = log.read().strip()
    shutil.rmtree(scratch, ignore_errors=True)
    if findings:
        if output:
            print("program output:\n" + output)
        print("\n".join("FAIL: " + finding for finding in findings))
        print(f"0 passed, {len(findings)} failed")
        return 1
    print("1 passed, 0 failed")
    return 0


class Checks:
    def __init__(self, running, cells, display):
        import pyatspi

        self.at = pyatspi
        self.running = running
        self.cells = cells
        self.display = display
        self.findings = []

    # The tree, as a screen reader reads it.
    def children(self, node):
        node.clearCache()
        return [c for c in (node.getChildAtIndex(i) for i in range(node.childCount)) if c]

    def walk(self, node):
        yield node
        for child in self.children(node):
            yield from self.walk(child)

    def states(self, node):
        state = node.getState()
        names = {"showing": self.at.STATE_SHOWING, "visible": self.at.STATE_VISIBLE,
                 "focusable": self.at.STATE_FOCUSABLE, "focused": self.at.STATE_FOCUSED,
                 "checked": self.at.STATE_CHECKED, "active": self.at.STATE_ACTIVE}
        return {name for name, value in names.items() if state.contains(value)}

    def offered(self, node):
        return {"showing", "visible"} <= self.states(node)

    def of_role(self, node, role, offered_only=True):
        return [n for n in self.walk(node)
                if n.getRole() == role and (not offered_only or self.offered(n))]

    def application(self):
        desktop = self.at.Registry.getDesktop(0)
        for app in self.children(desktop):
            if app.get_process_id() == self.running.pid:
                return app
        return None

    def windows(self, role, prefix):
        return [w for w in self.children(self.app) if w.getRole() == role
                and w.name.startswith(prefix) and self.offered(w)]

    def check(self, condition, finding):
        if not condition:
            self.findings.append(finding)
        return condition

    def show(self, title, nodes):
        print(title)
        for node in nodes:
            description = f" — {node.description!r}" if node.description else ""
            print(f"  {node.getRoleName()}: {node.name!r}{description}")

    # Keys, as the pupil types them. With no window manager the script gives the input focus to
    # the window a window manager would activate.
    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], check=True, capture_output=True,
                              text=True, timeout=WAIT_SECONDS,
                              env=dict(os.environ, DISPLAY=self.display)).stdout.split()

    def x_windows(self, title_pattern):
        try:
            return self.xdotool("search", "--name", title_pattern)
        except subprocess.CalledProcessError:  # none found
            return []

    def activate(self, x_window):
        self.xdotool("windowfocus", "--sync", x_window)

    def keys(self, *names):
        for name in names:
            self.xdotool("key", name)
            time.sleep(0.1)  # one key handled before the next, as a person types

    def focused(self, window):
        return [n for n in self.walk(window) if "focused" in self.states(n)]

    def wait_focus(self, window, role, name):
        return wait_for(f"focus on {name!r}",
                        lambda: any(n.getRole() == role and n.name == name
                                    for n in self.focused(window)))

    def message_box(self, text):
        box = wait_for(f"message box {text!r}", lambda: next(
            (w for w in self.windows(self.at.ROLE_ALERT, "")
             if text in [n.name for n in self.of_role(w, self.at.ROLE_LABEL)]), None))
        self.check(box.name == "Ζαρτέλιο", f"message box named {box.name!r}")
        buttons = self.of_role(box, self.at.ROLE_PUSH_BUTTON)
        self.check([b.name for b in buttons] == ["OK"],
                   f"message box buttons {[b.name for b in buttons]}")
        self.wait_focus(box, self.at.ROLE_PUSH_BUTTON, "OK")
        self.show("message box:", [box] + self.of_role(box, self.at.ROLE_LABEL) + buttons)
        return box

    def close_message_box(self, text):
        self.keys("Return")
        wait_for(f"message box {text!r} to close", lambda: not any(
            text in [n.name for n in self.of_role(w, self.at.ROLE_LABEL)]
            for w in self.windows(self.at.ROLE_ALERT, "")))

    def not_on_the_bus(self):
        """What there was instead, for a program that never appeared on the bus."""
        status = self.running.poll()
        seen = [f"the program {'running' if status is None else f'ended with {status}'}"]
        try:
            desktop = self.at.Registry.getDesktop(0)
            desktop.clearCache()
            apps = [f"{app.name!r} (pid {app.get_process_id()})" for app in self.children(desktop)]
            seen.append("on the bus: " + (", ".join(apps) or "no program"))
        except Exception as error:
            seen.append(f"the bus unreadable ({type(error).__name__}: {error})")
        if not isinstance(self, WaylandChecks):
            seen.append(f"{len(self.x_windows('^ΖΑΡΤΕΛΙΟ'))} main window(s) on the X server")
        return "; ".join(seen)

    def run(self):
        try:
            self.app = wait_for("program on the accessibility bus", self.application)
        except Failed as failure:
            raise Failed(f"{failure}: {self.not_on_the_bus()}") from None
        main = wait_for("main window", lambda: next(
            iter(self.windows(self.at.ROLE_FRAME, "ΖΑΡΤΕΛΙΟ")), None))
        self.main_x = wait_for("main window on the X server", lambda: self.x_windows("^ΖΑΡΤΕΛΙΟ"))
        self.activate(self.main_x[0])
        wait_for("chooser focused", lambda: any(
            n.getRole() == self.at.ROLE_COMBO_BOX for n in self.focused(main)))
        self.main_window(main)
        self.zoomed_extents(main)
        self.no_choice()
        self.multiple_choice_lesson(main)
        self.symbol_test()
        return self.findings

    def main_window(self, main):
        buttons = self.of_role(main, self.at.ROLE_PUSH_BUTTON)
        seen = sorted((b.name, b.description) for b in buttons)
        expected = sorted([("Εύρεση", "")] + [
            (caption, tooltip) for caption, tooltip in self.cells.values()])
        self.check(seen == expected, "main window push buttons differ: missing "
                   f"{sorted(set(expected) - set(seen))}, "
                   f"unexpected {sorted(set(seen) - set(expected))}")
        self.check(all("focusable" in self.states(b) for b in buttons),
                   "a push button of the main window cannot take the focus")
        self.check(len(buttons) == 119, f"{len(buttons)} push buttons in the main window")
        self.check(all(name for name, _ in seen), "a push button of the main window has no name")

        combos = self.of_role(main, self.at.ROLE_COMBO_BOX)
        if self.check(len(combos) == 1, f"{len(combos)} combo boxes in the main window"):
            combo = combos[0]
            self.check(combo.name == "Είδος εξάσκησης", f"chooser named {combo.name!r}")
            entries = [n.name for n in self.of_role(combo, self.at.ROLE_LIST_ITEM, False)]
            self.check(entries == ENTRIES, f"chooser entries {entries}")
        labels = [n.name for n in self.of_role(main, self.at.ROLE_LABEL)]
        self.check("ΠΕΡΙΟΔΙΚΟΣ     ΠΙΝΑΚΑΣ" in labels and "*Λανθανίδες:" in labels,
                   f"main window labels {labels}")
        menus = [n.name for n in self.of_role(main, self.at.ROLE_MENU_ITEM, False)]
        self.check(menus == ["Αρχείο", "Έξοδος", "Βοήθεια", "Πληροφορίες για το πρόγραμμα",
                             "Ποιος το δημιούργησε"], f"menu items {menus}")
        self.show("main window:", [main] + combos + [b for b in buttons if not b.description]
                  + [b for b in buttons if b.name in ("H", "He", "87 Fr", "Ds")])
        print(f"  … {len(buttons)} push buttons in all, each cell named by its caption and"
              " described by its tooltip")

    # The controls compared at each zoom, with their places in twips.
    ZOOM_STEPS = [100, 125, 150, 175, 200, 250, 300, 350, 400]
    ZOOM_PLACES = {"H": (240, 600, 492, 612), "Og": (8400, 4200, 492, 612),
                   "Lr": (1320, 4200, 372, 612), "Εύρεση": (2040, 1080, 2292, 372)}

    def extents_off(self, nodes, percent):
        """What differs from twips × zoom, each extent within a pixel and a half; places are
        taken from hydrogen's, which leaves the window's own place on the screen out."""
        scale = percent / 100 / 15
        seen = {name: node.queryComponent().getExtents(self.at.DESKTOP_COORDS)
                for name, node in nodes.items()}
        origin_x = seen["H"].x - 240 * scale
        origin_y = seen["H"].y - 600 * scale
        off = []
        for name, (left, top, width, height) in self.ZOOM_PLACES.items():
            box = seen[name]
            wanted = (origin_x + left * scale, origin_y + top * scale, width * scale,
                      height * scale)
            if any(abs(got - want) > 1.5 for got, want in
                   zip((box.x, box.y, box.width, box.height), wanted)):
                off.append(f"{name} at {box.x},{box.y} {box.width}×{box.height}, not "
                           + "{:.1f},{:.1f} {:.1f}×{:.1f}".format(*wanted))
        return off

    def zoomed_extents(self, main):
        buttons = {b.name: b for b in self.of_role(main, self.at.ROLE_PUSH_BUTTON)}
        nodes = {name: buttons.get(name) for name in self.ZOOM_PLACES}
        if not self.check(all(nodes.values()), f"no push buttons {sorted(nodes)} to zoom"):
            return
        self.activate(self.main_x[0])
        last = []
        for step, percent in enumerate(self.ZOOM_STEPS + [100]):
            if step == len(self.ZOOM_STEPS):
                self.keys("ctrl+0")
            elif step:
                self.keys("ctrl+plus" if step % 2 else "ctrl+equal")
            try:
                wait_for(f"extents at {percent} %",
                         lambda: not self.extents_off(nodes, percent))
            except Failed:
                last = self.extents_off(nodes, percent)
                self.check(False, f"at {percent} %: " + "; ".join(last))
                return
        print(f"zoom: extents of {', '.join(self.ZOOM_PLACES)} follow twips × zoom at "
              + ", ".join(f"{p} %" for p in self.ZOOM_STEPS) + ", and at 100 % after Ctrl+0")

    def no_choice(self):
        self.activate(self.main_x[0])
        self.keys("Tab", "space")  # "Εύρεση" with nothing chosen
        self.message_box(NO_CHOICE)
        self.close_message_box(NO_CHOICE)

    def exercise_controls(self, window, visible_button):
        buttons = self.of_role(window, self.at.ROLE_PUSH_BUTTON, False)
        offered = [b for b in buttons if self.offered(b)]
        self.check(len(buttons) == 36, f"{len(buttons)} push buttons in the exercise window")
        self.check([b.name for b in offered] == [visible_button],
                   f"offered push buttons {[b.name for b in offered]}, not [{visible_button!r}]")
        hidden = [b for b in buttons if b not in offered]
        self.check(all(not self.states(b) & {"showing", "visible"} for b in hidden),
                   "a hidden push button is marked showing or visible")
        return offered

    def labels(self, window):
        return [n.name for n in self.of_role(window, self.at.ROLE_LABEL)]

    def multiple_choice_lesson(self, main):
        self.activate(self.main_x[0])
        self.keys("shift+Tab", "Down", "Tab", "space")  # the first entry, then "Εύρεση"
        lesson = wait_for("multiple-choice lesson", lambda: next(
            iter(self.windows(self.at.ROLE_FRAME, "ΟΝΟΜΑΣΙΑ  ΣΤΟΙΧΕΙΩΝ")), None))
        self.lesson_x = wait_for("lesson on the X server", lambda: self.x_windows("^ΟΝΟΜΑΣΙΑ"))
        self.activate(self.lesson_x[0])
        self.wait_focus(lesson, self.at.ROLE_RADIO_BUTTON, CANDIDATES_1[0])
        labels = self.labels(lesson)
        for text in (PROMPT_1, "Σωστές  =  0", "Λανθασμένες  =  0", "ΕΡΩΤΗΣΗ  1",
                     "Προσπάθειες 0", "Καλή επιτυχία"):
            self.check(text in labels, f"lesson label {text!r} not in {labels}")
        frames = [n for n in self.of_role(lesson, self.at.ROLE_PANEL) if n.name]
        options = self.of_role(lesson, self.at.ROLE_RADIO_BUTTON)
        self.check([f.name for f in frames] == ["Επιλογή απάντησης"],
                   f"answer frame {[f.name for f in frames]}")
        self.check([o.name for o in options] == CANDIDATES_1,
                   f"options {[o.name for o in options]}")
        offered = self.exercise_controls(lesson, "Έλεγχος")

        self.keys("space", "Tab", "space")  # tick "He", a wrong answer, and check it
        wait_for("wrong-answer feedback", lambda: "λάθος ξαναπροσπάθησε" in self.labels(lesson))
        labels = self.labels(lesson)
        self.check("Προσπάθειες 1" in labels and "Λανθασμένες  =  1" in labels,
                   f"counters after a wrong answer: {labels}")
        self.check("checked" in self.states(options[0]), "the ticked option is not checked")
        self.show("multiple-choice lesson after a wrong answer:",
                  [lesson] + self.of_role(lesson, self.at.ROLE_LABEL) + frames + options + offered)
        print("  … 35 more push buttons, hidden: not showing, not visible")

    def symbol_test(self):
        self.activate(self.main_x[0])
        self.keys("shift+Tab", "Down", "Down", "Down", "Tab", "space")  # the fourth, "Εύρεση"
        self.message_box(NOTICE)
        tests = [w for w in self.windows(self.at.ROLE_FRAME, "ΟΝΟΜΑΣΙΑ  ΣΤΟΙΧΕΙΩΝ")
                 if self.of_role(w, self.at.ROLE_TEXT, False)]
        if not self.check(len(tests) == 1, "the symbol-writing test is not open under the notice"):
            return
        test = tests[0]
        self.exercise_controls(test, "Έναρξη")
        self.close_message_box(NOTICE)

        test_x = [w for w in self.x_windows("^ΟΝΟΜΑΣΙΑ") if w not in self.lesson_x]
        if not self.check(len(test_x) == 1, f"test windows on the X server: {test_x}"):
            return
        self.activate(test_x[0])
        self.wait_focus(test, self.at.ROLE_PUSH_BUTTON, "Έναρξη")
        self.keys("space")  # "Έναρξη"
        wait_for("first question", lambda: "ΕΡΩΤΗΣΗ  1" in self.labels(test))
        offered = self.exercise_controls(test, "Έλεγχος")
        boxes = self.of_role(test, self.at.ROLE_TEXT)
        prompt = [n for n in self.labels(test) if n.startswith("Το σύμβολο του στοιχείου")]
        if self.check(len(boxes) == 1 and len(prompt) == 1, "no answer box or no prompt"):
            self.check(boxes[0].name == prompt[0],
                       f"answer box named {boxes[0].name!r}, not by the prompt {prompt[0]!r}")
            self.check("focused" in self.states(boxes[0]), "answer box not focused after start")
        self.show("symbol-writing test at its first question:",
                  [test] + self.of_role(test, self.at.ROLE_LABEL) + boxes + offered)


class WaylandChecks(Checks):
    """The same walk on Wayland. There a client names no window to the X server and cannot
    activate one: the compositor activates a new window and, when a box closes, the window under
    it; the pupil clicks a window to bring it back. The X server only shows the compositor's
    output, in which the main window is found by its background colour."""

    MAIN_BACKGROUND = bytes((0, 255, 125))

    def x_windows(self, title_pattern):
        # The accessible frames stand in for the X windows: found by title, activated below.
        pattern = re.compile(title_pattern)
        return [w for w in self.windows(self.at.ROLE_FRAME, "") if pattern.search(w.name)]

    def activate(self, frame):
        if self.wait_active(frame, 5):
            return
        if not frame.name.startswith("ΖΑΡΤΕΛΙΟ"):
            raise Failed(f"the compositor did not activate {frame.name!r}")
        x, y = self.spot_of_main_window()
        print(f"the main window is not active: clicked it at {x},{y} of the screen")
        self.xdotool("mousemove", str(x), str(y), "click", "1")
        if not self.wait_active(frame, WAIT_SECONDS):
            raise Failed("a click on the main window did not activate it")

    def wait_active(self, frame, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if "active" in self.states(frame):
                return True
            time.sleep(0.1)
        return False

    def spot_of_main_window(self):
        """A point inside a patch of the main window's own green that no other window covers."""
        width, height = (int(v) for v in self.xdotool("getdisplaygeometry"))
        picture = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"],
                                 check=True, capture_output=True, timeout=WAIT_SECONDS,
                                 env=dict(os.environ, DISPLAY=self.display)).stdout
        pixel = lambda x, y: picture[3 * (y * width + x): 3 * (y * width + x) + 3]
        for y in range(4, height - 4, 8):
            for x in range(4, width - 4, 8):
                if all(pixel(x + dx, y + dy) == self.MAIN_BACKGROUND
                       for dx in (-4, 0, 4) for dy in (-4, 0, 4)):
                    return x, y
        raise Failed("the main window's green is nowhere on the screen")


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The soak's driver; scripts/soak.sh starts it in namespaces of its own (see there).

    soak.py run wayland|x11 PREFIX OUT SECONDS SEED
    soak.py replay wayland|x11 PREFIX OUT EVENTS [TIMES]
    soak.py shrink wayland|x11 PREFIX OUT EVENTS [TRIES]

The desktop is an Xvfb of 1920x1080 with a session bus; on it openbox (x11), or weston's x11
backend in a 1920x1040 window at the top left with its panel (wayland), as a school's desktop
has one. Input goes through xdotool to the X screen, so on weston through weston's seat. The
window each event reaches is the active one the program's accessibility tree names
(Qt's bridge is switched on for it).

Every run of the program (a start, until it ends) leaves OUT/run-NNN.log (its output) and
OUT/events-NNN.txt (seconds since its start, then the xdotool command; replay takes it as it
is), and a paragraph of OUT/summary.txt, written as it ends: how it ended, its events, the
windows they reached, its RSS at the start and the end (anonymous and shared) and by minute.
"""

import collections
import os
import random
import re
import select
import shlex
import signal
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree

SCREEN = (1920, 1080)
WESTON_OUTPUT = (1920, 1040)
INTERVAL = 0.1  # one event every tenth of a second
START_BOUND = 90  # a sanitizer build on a loaded machine starts slowly
LINGER = 10  # after a replay's last event, while a death may still come
TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def caption(source, pattern):
    """A window's caption as the program's own source spells it (its literal part)."""
    with open(os.path.join(TOP, source), encoding="utf-8") as text:
        match = re.search(pattern, text.read())
    if not match:
        sys.exit(f"soak: no caption found in {source}")
    return match.group(1)


CAPTION = r'QStringLiteral\("([^"]+)"\) \+ ProgramInfo::Credit\(\)'
EXERCISE = caption("exercises/ExerciseWindow.cpp", CAPTION).strip()
MAIN = caption("app/Form01.cpp", CAPTION).strip()

# The input: (weight, kind, what). Keys of the program (zoom, full screen, menus, focus,
# answers), of the desktop, typing and the wheel; clicks anywhere on the X screen.
PROGRAM_KEYS = [
    "Tab", "shift+Tab", "Left", "Right", "Up", "Down", "Home", "End", "space", "Return",
    "Escape", "F10", "alt", "alt+a", "alt+b", "F11", "ctrl+plus", "ctrl+equal", "ctrl+minus",
    "ctrl+0", "ctrl+KP_Add", "ctrl+KP_Subtract", "Menu", "BackSpace", "Delete", "ctrl+a",
    "ctrl+z", "ctrl+c", "ctrl+v", "H", "F", "e", "shift+h", "Greek_ETA", "F1",
]
DESKTOP_KEYS = ["alt+Tab", "super+Tab", "super", "alt+space"]
TEXTS = ["H", "He", "Fe", "Cl", "Na", "O", "na", "xx", "Η", "Ηe", "ΝΑ", "'H '", "cl"]
MIX = [
    (30, "click"),
    (20, "aimed click"),
    (38, "key"),
    (7, "type"),
    (3, "wheel"),
    (1, "right click"),
    (1, "desktop key"),
    # The desktop's close key, on any window: on the main one it ends the program (a start
    # every five minutes or so).
    (0.03, "close key"),
]


# Openbox has no task bar here, and a pupil's desktop would bring the program back with one.
# Seen outside the program: its windows left on another desktop (the wheel on the desktop) or
# iconified (the title bar's button), or in sight with nothing focused (a click on the desktop
# beside a window zoomed small); 50 events in a row before the main window came back were far
# more than the next loss took. So after these many events in a row outside, the program's
# topmost window is activated, as its entry in a task bar does, and the soak waits until it is
# (ACTIVATE_BOUND). ACTIVATE is an event like the others.
ACTIVATE = "activate"
TASK_BAR = "(the task bar)"
OUTSIDE_BOUND = 3
# weston has no task bar either: an exercise or a box that a click beside it put behind the
# maximised main window stayed there, and the input went to the main window for the rest of
# the run. So after these many events in a row in the main window while another window of the
# program is open, the soak presses weston's own window switcher key, as a pupil there would.
SWITCH = "key --clearmodifiers super+Tab"
ACTIVATE_BOUND = 2


# Openbox's defaults, as a school's desktop has them, less what ends the session: the root menu's
# Exit asks first, and random clicks answered its prompt (openbox ended once an hour, seen).
OPENBOX_DEFAULTS = "/etc/xdg/openbox"
SESSION_ENDS = ("Exit", "SessionLogout")


def openbox_config(folder):
    """Writes the soak's own rc.xml and menus into folder (the session's, not the user's), from
    the desktop's defaults less every item or binding that holds an action in SESSION_ENDS; the
    path of its rc.xml."""
    os.makedirs(folder, exist_ok=True)

    def without_ends(source):
        tree = ElementTree.parse(source)
        space = tree.getroot().tag[1:].split("}")[0]
        parents = {child: parent for parent in tree.iter() for child in parent}
        for action in list(tree.iter(f"{{{space}}}action")):
            holder = parents[action]
            parent = parents.get(holder)
            if action.get("name") in SESSION_ENDS and parent is not None and holder in parent:
                parent.remove(holder)
        return tree, space

    def write(tree, space, path):
        # Each file with its own namespace as the default one, as openbox's are written.
        ElementTree.register_namespace("", space)
        tree.write(path, encoding="UTF-8", xml_declaration=True)

    rc, space = without_ends(os.path.join(OPENBOX_DEFAULTS, "rc.xml"))
    for menu_file in rc.iter(f"{{{space}}}file"):
        source = os.path.join(OPENBOX_DEFAULTS, menu_file.text.strip())
        if os.path.exists(source):  # a missing one (Debian's menu package's) stays missing
            target = os.path.join(folder, os.path.basename(source))
            write(*without_ends(source), target)
            menu_file.text = target
    path = os.path.join(folder, "rc.xml")
    write(rc, space, path)
    return path


def random_event(rng):
    kind = rng.choices([k for _, k in MIX], weights=[w for w, _ in MIX])[0]
    x, y = rng.randrange(SCREEN[0]), rng.randrange(SCREEN[1])
    if kind == "aimed click":
        return kind  # placed when it is sent, where the active window's controls are
    if kind == "click":
        return f"mousemove {x} {y} click 1"
    if kind == "right click":
        return f"mousemove {x} {y} click 3"
    if kind == "key":
        return f"key --clearmodifiers {rng.choice(PROGRAM_KEYS)}"
    if kind == "desktop key":
        return f"key --clearmodifiers {rng.choice(DESKTOP_KEYS)}"
    if kind == "close key":
        return "key --clearmodifiers alt+F4"
    if kind == "type":
        return f"type --delay 5 {rng.choice(TEXTS)}"
    button = rng.choice([4, 5])
    return f"keydown ctrl click {button} keyup ctrl" if rng.random() < 0.7 else f"click {button}"


def read_events(path):
    events = []
    with open(path, encoding="utf-8") as text:
        for line in text:
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            at, command = line.split(None, 1)
            events.append((float(at), command.strip()))
    return events


def write_events(path, events, header):
    with open(path, "w", encoding="utf-8") as text:
        for line in header:
            text.write(f"# {line}\n")
        for at, command in events:
            text.write(f"{at:8.2f} {command}\n")


def wait_for(condition, bound, what, alive=None):
    deadline = time.monotonic() + bound
    while time.monotonic() < deadline:
        if condition():
            return
        if alive is not None and not alive():
            raise RuntimeError(f"{what}: ended while it was awaited")
        time.sleep(0.1)
    raise RuntimeError(f"{what}: not within {bound} s")


def rss(pid):
    """VmRSS, VmHWM, RssAnon and RssShmem in kB, or None once the process is gone. The shared
    part is, on Wayland, mostly the windows' buffers that the program shares with the compositor
    (Qt's wayland plugin keeps up to five for each window); the anonymous part is its heap."""
    try:
        with open(f"/proc/{pid}/status", encoding="ascii") as status:
            fields = dict(line.split(":", 1) for line in status if ":" in line)
        return tuple(int(fields[name].split()[0])
                     for name in ("VmRSS", "VmHWM", "RssAnon", "RssShmem"))
    except (OSError, KeyError, ValueError):
        return None


def xdotool(command, bound=20):
    try:
        subprocess.run(["xdotool"] + shlex.split(command), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=bound, check=False)
    except subprocess.TimeoutExpired:
        pass  # an X server that does not answer shows in what follows


class Desktop:
    """The X server and bus of the soak (started once) and the window manager or compositor
    on it (started again when it ends)."""

    def __init__(self, mode, prefix, out, name):
        self.mode, self.prefix, self.out, self.name = mode, prefix, out, name
        self.xvfb = self.bus = self.shell = None
        self.shell_starts = 0
        self.runtime = f"/tmp/{name}"
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)
        self.env = dict(os.environ)

    def start(self):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
             "-nolisten", "tcp", "-noreset"], pass_fds=(write,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write)
        self.env["DISPLAY"] = ":" + self._line(read, "Xvfb")
        # Before the bus: the accessibility bus it starts makes its socket there (else in the
        # home folder, named by the display, which soaks side by side share).
        self.env["XDG_RUNTIME_DIR"] = self.runtime
        # The pointer parked below weston's window: weston's x11 backend follows it only from an
        # X enter into its window on, and a pointer inside from the start sent it nothing.
        subprocess.run(["xdotool", "mousemove", "0", str(SCREEN[1] - 1)], env=self.env,
                       timeout=30, check=True)
        read, write = os.pipe()
        self.bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", f"--print-address={write}"],
            pass_fds=(write,), env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self._line(read, "dbus-daemon")
        # The accessibility bus, up before the program and the driver ask for it: started by the
        # first to ask, it kept one of them waiting beyond its time-out on a loaded machine.
        reply = subprocess.run(
            ["dbus-send", "--session", "--print-reply=literal", "--reply-timeout=60000",
             "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
            env=self.env, capture_output=True, text=True, timeout=90, check=True)
        # And its registry, which the first client to register with waits for.
        subprocess.run(["dbus-send", f"--bus={reply.stdout.strip()}", "--print-reply",
                        "--reply-timeout=60000", "--dest=org.a11y.atspi.Registry",
                        "/org/a11y/atspi/accessible/root",
                        "org.a11y.atspi.Accessible.GetChildren"],
                       env=self.env, stdout=subprocess.DEVNULL, timeout=90, check=True)
        self.start_shell()

    def _line(self, fd, what):
        with os.fdopen(fd) as stream:
            ready, _, _ = select.select([stream], [], [], 30)
            line = stream.readline().strip() if ready else ""
        if not line:
            raise RuntimeError(f"{what} did not start")
        return line

    def start_shell(self):
        self.shell_starts += 1
        log = open(os.path.join(self.out, f"{self.mode}-{self.name}-{self.shell_starts}.log"), "w")
        if self.mode == "x11":
            rc = openbox_config(os.path.join(self.runtime, "openbox"))
            # Nothing of the user's openbox folder either.
            env = dict(self.env, XDG_CONFIG_HOME=self.runtime)
            self.shell = subprocess.Popen(["openbox", "--config-file", rc], env=env, stdout=log,
                                          stderr=log, stdin=subprocess.DEVNULL)
            # Up, and with the soak's files (openbox names the one it read on the root).
            wait_for(lambda: all(part in subprocess.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK", "_OB_CONFIG_FILE"], env=self.env,
                capture_output=True).stdout for part in (b"window id", rc.encode())), 30,
                "openbox with the soak's files", self.alive)
            return
        ini = os.path.join(self.runtime, "weston.ini")
        with open(ini, "w", encoding="ascii") as config:
            # A desktop's weston with its panel, but no screen locking while the soak runs.
            config.write("[core]\nidle-time=0\n[shell]\nlocking=false\n"
                         "[input-method]\npath=/bin/true\n")
        socket = f"{self.name}-weston"
        env = dict(self.env)
        guard = os.path.join(self.prefix, "lib/zartelio-soak/weston-guard.so")
        if os.path.exists(guard):
            env["LD_PRELOAD"] = guard
            env["ZARTELIO_WESTON_DROPS"] = os.path.join(self.out, f"weston-drops-{self.name}")
        self.shell = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--use-pixman",
             f"--width={WESTON_OUTPUT[0]}", f"--height={WESTON_OUTPUT[1]}", f"--socket={socket}",
             f"--config={ini}"], env=env, stdout=log, stderr=log, stdin=subprocess.DEVNULL)
        wait_for(lambda: os.path.exists(os.path.join(self.runtime, socket)), 30, "weston",
                 self.alive)
        self.env["WAYLAND_DISPLAY"] = socket
        # The keyboard reaches weston only while its window has the X focus; no window manager
        # gives it.
        found = subprocess.run(["xdotool", "search", "--sync", "--class", "Weston Compositor"],
                               env=self.env, capture_output=True, text=True, timeout=30)
        window = found.stdout.split()[0]
        subprocess.run(["xdotool", "windowmove", window, "0", "0", "windowfocus", "--sync",
                        window], env=self.env, timeout=30, check=True)

    def alive(self):
        return self.shell is not None and self.shell.poll() is None

    def program_env(self):
        env = dict(self.env)
        env["QT_QPA_PLATFORM"] = "wayland" if self.mode == "wayland" else "xcb"
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        return env

    def stop(self):
        for process in (self.shell, self.bus, self.xvfb):
            stop(process)


def stop(process):
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(30)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


class Windows:
    """The program's active window, as its accessibility tree names it."""

    def __init__(self, env):
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = env["DBUS_SESSION_BUS_ADDRESS"]
        os.environ["DISPLAY"] = env["DISPLAY"]
        import gi

        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, GLib

        self.atspi, self.context = Atspi, GLib.MainContext.default()
        self.roles = {}
        Atspi.set_timeout(3000, 60000)

    def aim(self, pid, mode, rng):
        """A click in the middle of one of the active window's controls on the X screen, or
        None when it cannot be placed. A kind of control (chooser, button, option, box) is drawn first, then
        one of that kind, the first of them (the main window's "Εύρεση", before the table's
        cells) as often as the rest, so the way into an exercise is often taken. On weston a
        client does not know where its window is: only a maximised or full-screen one is
        placed, by the size of weston's output, its panel and Qt's own title bar (three pixels
        round, the title bar above)."""
        window = self._active_window(pid)
        if window is None:
            return None
        try:
            frame = window.get_extents(self.atspi.CoordType.WINDOW)
            # A window's controls stand in its client area, a filler, which a zoomed or
            # maximised window holds inside another, and beside which there can be others;
            # a message box's stand in the box.
            area, fillers = window, [window]
            while fillers:
                inner = []
                for filler in fillers:
                    for index in range(filler.get_child_count()):
                        child = filler.get_child_at_index(index)
                        if child is not None and child.get_role_name() == "filler":
                            inner.append(child)
                            if child.get_child_count() > area.get_child_count() or \
                                    area is window:
                                area = child
                fillers = inner
            count = area.get_child_count()
            key = (pid, window.get_name(), count)
            if key not in self.roles:
                kinds = collections.defaultdict(list)
                for index in range(count):
                    role = area.get_child_at_index(index).get_role_name()
                    if role not in ("label", "filler", "separator", "menu bar"):
                        kinds[role].append(index)
                self.roles[key] = kinds
            kinds = self.roles[key]
            if not kinds:
                return None
            indices = kinds[rng.choice(sorted(kinds))]
            index = indices[0] if rng.random() < 0.5 else rng.choice(indices)
            control = area.get_child_at_index(index)
            if mode == "x11":
                place = control.get_extents(self.atspi.CoordType.SCREEN)
                left, top = 0, 0
            else:
                place = control.get_extents(self.atspi.CoordType.WINDOW)
                if (frame.width, frame.height) == WESTON_OUTPUT:
                    left, top = 0, 0
                elif frame.width == WESTON_OUTPUT[0] - 6:
                    left, top = 3, WESTON_OUTPUT[1] - 3 - frame.height
                else:
                    return None
            command = (f"mousemove {left + place.x + place.width // 2} "
                       f"{top + place.y + place.height // 2} click 1")
            if control.get_role_name() == "combo box":
                # A pupil picks an entry of a chooser with the arrows, either way: with Down
                # alone the chooser stayed on its last entry once there.
                command += " key --clearmodifiers " + " ".join(
                    [rng.choice(("Down", "Up"))] * rng.randrange(1, 5))
            return command
        except Exception:
            return None

    def _program(self, pid):
        """The program's application in the accessibility tree (None when it is not there
        yet, or the registry's list missed the news of it: the list is read anew next time)
        and its windows."""
        while self.context.pending():
            self.context.iteration(False)
        desktop = self.atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(index)
            if app is not None and app.get_process_id() == pid:
                app.clear_cache()
                windows = (app.get_child_at_index(i) for i in range(app.get_child_count()))
                return app, [window for window in windows if window is not None]
        desktop.clear_cache()
        return None, []

    def _active_window(self, pid):
        try:
            _, windows = self._program(pid)
            return next((window for window in windows
                         if window.get_state_set().contains(self.atspi.StateType.ACTIVE)), None)
        except Exception:
            return None

    def others_open(self, pid):
        """Whether the program shows a window besides its main one."""
        try:
            _, windows = self._program(pid)
            return any(not window.get_name().startswith(MAIN) and
                       window.get_state_set().contains(self.atspi.StateType.SHOWING)
                       for window in windows)
        except Exception:
            return False

    def active(self, pid):
        """The active window's name; "" when none of the program's is active; None when the
        program does not answer (or is not on the bus yet)."""
        try:
            app, windows = self._program(pid)
            if app is None:
                return None
            return next((window.get_name() for window in windows
                         if window.get_state_set().contains(self.atspi.StateType.ACTIVE)), "")
        except Exception:  # a D-Bus time-out or a window gone while it is read
            return None
        return None


class Frames:
    """What the window manager holds of the program's windows on X11 (EWMH, read with xprop):
    why none of them was active, and which one a task bar's entry would bring back."""

    def __init__(self, env):
        self.env = env

    def _props(self, *where):
        try:
            done = subprocess.run(["xprop", "-notype", *where], env=self.env,
                                  capture_output=True, text=True, timeout=10, check=False)
        except subprocess.TimeoutExpired:
            return {}
        props = {}
        for line in done.stdout.splitlines():
            match = re.match(r"(\w+)(?::\s*window id #|\s*=|:)\s*(.*)", line)
            if match:
                props[match.group(1)] = match.group(2).strip()
            elif "window state:" in line:
                props["WM_STATE"] = line.split(":", 1)[1].strip()
        return props

    def windows(self, pid):
        """The program's managed windows, bottom to top, each with its properties; and the
        root's."""
        root = self._props("-root", "_NET_CLIENT_LIST_STACKING", "_NET_CURRENT_DESKTOP",
                           "_NET_ACTIVE_WINDOW", "_NET_SHOWING_DESKTOP")
        ours = []
        for window in re.findall(r"0x[0-9a-f]+", root.get("_NET_CLIENT_LIST_STACKING", "")):
            props = self._props("-id", window, "_NET_WM_PID", "_NET_WM_DESKTOP",
                                "_NET_WM_STATE", "WM_STATE")
            if props.get("_NET_WM_PID") == str(pid):
                ours.append((window, props))
        return ours, root

    def why_outside(self, pid):
        """Why none of the program's windows is active: out of sight (none managed, the desktop
        shown, on another desktop, iconified), or in sight with the focus elsewhere."""
        ours, root = self.windows(pid)
        if not ours:
            return "none managed"
        if root.get("_NET_SHOWING_DESKTOP") == "1":
            return "the desktop shown"
        current = root.get("_NET_CURRENT_DESKTOP")
        here = [props for _, props in ours
                if props.get("_NET_WM_DESKTOP") in (current, "4294967295")]
        if not here:
            return "on another desktop"
        if all("_NET_WM_STATE_HIDDEN" in props.get("_NET_WM_STATE", "") for props in here):
            return "iconified"
        active = root.get("_NET_ACTIVE_WINDOW", "")
        if not active.startswith("0x") or int(active, 16) == 0:
            return "viewable, nothing focused"
        if active in (window for window, _ in ours):
            return "viewable, active for the window manager only"
        return "viewable, another client's window focused"

    def top(self, pid):
        """The program's topmost window, or None."""
        ours, _ = self.windows(pid)
        return ours[-1][0] if ours else None


def window_kind(name):
    if name is None:
        return "(no answer)"
    if not name:
        return "(none of the program's)"
    for known in (EXERCISE, MAIN):
        if name.startswith(known):
            return known
    return name


def death(status, log_path):
    """What ended a run: None for a normal end (the pupil closed it), else the cause."""
    with open(log_path, encoding="utf-8", errors="replace") as log:
        text = log.read()
    for pattern, cause in [
        (r"ERROR: AddressSanitizer: ([\w-]+)", "AddressSanitizer: {}"),
        (r"ERROR: LeakSanitizer", "LeakSanitizer: leaks"),
        (r"runtime error: (.{0,80})", "UndefinedBehaviorSanitizer: {}"),
        (r"(?i)wayland protocol error|protocol error \d+ on|does not match the configured",
         "Wayland protocol error"),
        (r"The Wayland connection broke", "the Wayland connection broke"),
        (r"Assertion [`'](.{0,80})' failed", "assertion: {}"),
    ]:
        match = re.search(pattern, text)
        if match:
            return cause.format(*match.groups())
    if status == 0:
        return None
    if status < 0:
        return f"signal {signal.Signals(-status).name}"
    return f"exit status {status}"


def detail(log_path):
    """The lines of the output that say why (the protocol error, the sanitizer's first
    frames)."""
    with open(log_path, encoding="utf-8", errors="replace") as log:
        lines = log.read().splitlines()
    keep = [line for line in lines if re.search(
        r"error|Sanitizer|#[0-3] |does not match|Assertion|abort|fatal", line, re.I)]
    return keep[:12]


class Run:
    """One start of the program, until it ends."""

    def __init__(self, desktop, windows, number, out, rng=None, name=None):
        """name: what the run's files are called (a replay's); else run-NNN and events-NNN."""
        self.desktop, self.windows, self.number, self.out = desktop, windows, number, out
        self.rng = rng or random.Random(number)
        self.log_path = os.path.join(out, f"{name}.log" if name else f"run-{number:03d}.log")
        self.events = []
        self.reached = collections.Counter()
        self.rss_start = self.rss_end = None
        self.rss_by_minute = []  # VmRSS in kB at each whole minute of the run
        self.last_sample = 0.0
        self.cause = self.report = None
        self.outside = 0  # events in a row that found none of the program's windows active
        self.behind = 0  # on weston, events in a row in the main window with another one open
        self.frames = Frames(desktop.env) if desktop.mode == "x11" else None
        self.why_outside = collections.Counter()  # on X11, what the window manager held then
        log = open(self.log_path, "w")
        # Written as they go, so that a soak ended from outside keeps them.
        self.events_file = open(
            os.path.join(out, f"{name}-sent.txt" if name else f"events-{number:03d}.txt"), "w",
            encoding="utf-8")
        self.events_file.write(
            f"# Run {number}: seconds since the program's start, then an xdotool command for "
            f"the X screen ({SCREEN[0]}x{SCREEN[1]}, {desktop.mode}), or {ACTIVATE} (the "
            f"program's topmost window, as from a task bar).\n")
        self.started = time.monotonic()
        self.process = subprocess.Popen([os.path.join(desktop.prefix, "bin/zartelio")],
                                        env=desktop.program_env(), stdout=log, stderr=log,
                                        stdin=subprocess.DEVNULL)
        self.shown = False
        deadline = time.monotonic() + START_BOUND
        while self.alive() and time.monotonic() < deadline:
            if self.windows.active(self.process.pid) is not None:
                self.shown = True
                break
            time.sleep(0.1)
        self.sample(force=True)
        self.rss_start = self.rss_end

    def alive(self):
        return self.process.poll() is None

    def elapsed(self):
        return time.monotonic() - self.started

    def sample(self, force=False):
        if force or time.monotonic() - self.last_sample >= 1:
            self.last_sample = time.monotonic()
            measured = rss(self.process.pid)
            if measured:
                self.rss_end = measured
                if self.elapsed() >= 60 * len(self.rss_by_minute):
                    self.rss_by_minute.append(measured[0])

    def send(self, command):
        if command == "aimed click":
            command = self.windows.aim(self.process.pid, self.desktop.mode, self.rng) or \
                f"mousemove {self.rng.randrange(SCREEN[0])} {self.rng.randrange(SCREEN[1])} click 1"
        sent = command
        if command == ACTIVATE:
            window = self.frames.top(self.process.pid) if self.frames else None
            sent = f"windowactivate {window}" if window else None
        name = self.windows.active(self.process.pid)
        self.outside = self.outside + 1 if name == "" else 0
        self.behind = self.behind + 1 if self.desktop.mode == "wayland" and name and \
            name.startswith(MAIN) and self.windows.others_open(self.process.pid) else 0
        if command in (ACTIVATE, SWITCH):
            self.reached[TASK_BAR] += 1  # an event for the desktop's, not the program's
        else:
            if self.frames and name == "":
                self.why_outside[self.frames.why_outside(self.process.pid)] += 1
            self.reached[window_kind(name)] += 1
        self.events.append((self.elapsed(), command))
        self.events_file.write(f"{self.events[-1][0]:8.2f} {command}\n")
        self.events_file.flush()
        if sent:
            xdotool(sent)
        if command == ACTIVATE and sent:
            deadline = time.monotonic() + ACTIVATE_BOUND
            while self.alive() and self.windows.active(self.process.pid) == "" and \
                    time.monotonic() < deadline:
                time.sleep(0.05)
        self.sample()

    def end(self, why_stopped=None):
        """Ends the run (the program is stopped when it still runs) and says how it ended."""
        if not self.shown and self.alive():
            # Neither ended nor on the accessibility bus within the bound: a hang at the start.
            self.process.kill()
            self.process.wait()
            self.cause = f"not on the accessibility bus within {START_BOUND} s of its start"
            self.verdict = "THE PROGRAM DIED: " + self.cause
        elif why_stopped and self.alive():
            self.process.terminate()
            try:
                self.process.wait(30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            self.cause, self.verdict = None, why_stopped
        else:
            self.process.wait()
            self.cause = death(self.process.returncode, self.log_path)
            if not self.desktop.alive():
                self.verdict = "the " + ("compositor" if self.desktop.mode == "wayland"
                                         else "window manager") + \
                    f" ended (status {self.desktop.shell.returncode})"
                self.cause = None
            elif self.cause is None:
                self.verdict = "closed (exit status 0)"
            elif self.cause.startswith("LeakSanitizer"):
                # Found as the program ended, at the pupil's word: a sanitizer report, not a
                # death.
                self.report, self.cause = self.cause, None
                self.verdict = (f"closed, with a LeakSanitizer report at its end (exit status "
                                f"{self.process.returncode})")
            else:
                self.verdict = "THE PROGRAM DIED: " + self.cause
        self.events_file.write(f"# Ended: {self.verdict}\n")
        self.events_file.close()
        return self

    def end_with_the_shell(self):
        """end() once the window manager or compositor ended. The program may outlive a window
        manager (a replay waited for it for ever); it goes with it all the same, and the run
        counts for neither."""
        return self.end(
            f"stopped: the window manager ended (status {self.desktop.shell.returncode})"
            if self.desktop.mode == "x11" else None)

    def summary(self):
        mb = lambda kb: f"{kb / 1024:.1f} MB"
        lines = [f"run {self.number}: {len(self.events)} events in {self.elapsed():.0f} s; "
                 f"{self.verdict}"]
        if self.rss_start and self.rss_end:
            lines.append(f"  RSS at start {mb(self.rss_start[0])}, at end {mb(self.rss_end[0])} "
                         f"(peak {mb(self.rss_end[1])}); of it anonymous "
                         f"{mb(self.rss_start[2])} → {mb(self.rss_end[2])}, shared "
                         f"{mb(self.rss_start[3])} → {mb(self.rss_end[3])}")
            lines.append("  RSS by minute (MB): " + " ".join(
                f"{kb / 1024:.0f}" for kb in self.rss_by_minute))
        total = sum(self.reached.values()) or 1
        for name, count in self.reached.most_common():
            lines.append(f"  {100 * count / total:5.1f} % of the events in {name}")
        lines += why_lines(self.why_outside, total)
        if self.cause or self.report:
            lines += ["  " + line for line in detail(self.log_path)]
        return "\n".join(lines) + "\n"


def why_lines(why_outside, total):
    return [f"      {100 * count / total:5.1f} % outside: {why}"
            for why, count in why_outside.most_common()]


def soak(mode, prefix, out, seconds, seed):
    rng = random.Random(seed)
    desktop = Desktop(mode, prefix, out, "soak")
    desktop.start()
    windows = Windows(desktop.env)
    summary = open(os.path.join(out, "summary.txt"), "a", encoding="utf-8")
    summary.write(f"soak on {mode}, seed {seed}, {seconds} s, program {prefix}/bin/zartelio\n")
    deadline = time.monotonic() + seconds
    runs = []
    shell_ends = 0
    # TERM to the driver ends the soak early, as its time would, with its figures.
    stopped = []
    signal.signal(signal.SIGTERM, lambda *_: stopped.append(True))
    going = lambda: time.monotonic() < deadline and not stopped
    while going():
        run = Run(desktop, windows, len(runs) + 1, out, rng)
        runs.append(run)
        next_at = time.monotonic()
        while run.shown and going() and run.alive():
            if not desktop.alive():
                break
            if mode == "x11" and run.outside >= OUTSIDE_BOUND:
                run.send(ACTIVATE)
                # Once per bound: what holds the keyboard (an openbox menu) may need more.
                run.outside = 0
                next_at = time.monotonic()  # the input goes on at its pace, not in a burst
            elif mode == "wayland" and run.behind >= OUTSIDE_BOUND:
                run.send(SWITCH)
                run.behind = 0
            else:
                run.send(random_event(rng))
            next_at += INTERVAL
            time.sleep(max(0.0, next_at - time.monotonic()))
        if desktop.alive() and run.alive():
            run.end("stopped at the end of the soak")
        else:
            if not desktop.alive():
                shell_ends += 1
                run.end_with_the_shell()
                desktop.start_shell()
            else:
                run.end()
        summary.write(run.summary())
        summary.flush()
    desktop.stop()
    totals(summary, runs, shell_ends, mode)


def totals(summary, runs, shell_ends, mode):
    events = sum(len(run.events) for run in runs)
    reached = collections.Counter()
    why_outside = collections.Counter()
    for run in runs:
        reached.update(run.reached)
        why_outside.update(run.why_outside)
    deaths = [run for run in runs if run.cause]
    sanitizer = [run for run in runs if run.report or (run.cause and "Sanitizer" in run.cause)]
    counted = sum(reached.values()) or 1
    share = lambda kind: f"{100 * reached[kind] / counted:.1f} %"
    lines = [
        f"TOTAL: {events} events, {len(runs)} starts, {share(EXERCISE)} of the events in the "
        f"exercises ({EXERCISE}…), {share(MAIN)} in the main window, {share(window_kind(''))} "
        f"in none of the program's, {share(TASK_BAR)} in the task bar",
        *why_lines(why_outside, counted),
        f"  deaths of the program: {len(deaths)}"
        + "".join(f"\n    run {run.number}: {run.cause}" for run in deaths),
        f"  sanitizer reports: {len(sanitizer)}"
        + "".join(f"\n    run {run.number}: {run.report or run.cause}" for run in sanitizer),
        f"  ends of the {'compositor' if mode == 'wayland' else 'window manager'}: {shell_ends}",
    ]
    with_rss = [run for run in runs if run.rss_start and run.rss_end]
    if with_rss:
        lines.append("  RSS start → end (MB): " + ", ".join(
            f"{run.rss_start[0] / 1024:.0f}→{run.rss_end[0] / 1024:.0f}" for run in with_rss))
    summary.write("\n".join(lines) + "\n")
    summary.flush()
    print("\n".join(lines))


def replay_once(mode, prefix, out, events, name):
    """Plays the events back on a desktop of its own; the run, ended."""
    desktop = Desktop(mode, prefix, out, name)
    try:
        desktop.start()
        windows = Windows(desktop.env)
        run = Run(desktop, windows, 0, out, name=name)
        for at, command in events if run.shown else []:
            wait = at - run.elapsed()
            if wait > 0:
                time.sleep(wait)
            if not run.alive() or not desktop.alive():
                break
            run.send(command)
        deadline = time.monotonic() + LINGER
        while run.alive() and desktop.alive() and time.monotonic() < deadline:
            time.sleep(0.1)
        if not desktop.alive():
            return run.end_with_the_shell()
        return run.end("lived" if run.alive() else None)
    finally:
        desktop.stop()


def replay_apart(mode, prefix, out, events, name):
    """replay_once in a process of its own (the accessibility library keeps to the first bus it
    met): the cause of the death, or None when the program lived."""
    path = os.path.join(out, f"{name}-events.txt")
    write_events(path, events, [f"{name}: played back"])
    done = subprocess.run([sys.executable, os.path.abspath(__file__), "once", mode, prefix, out,
                           path, name], capture_output=True, text=True, check=False)
    if done.returncode != 0:
        raise RuntimeError(f"{name}: the replay itself failed:\n{done.stderr}")
    cause, verdict = (done.stdout.splitlines() + ["", ""])[:2]
    return cause or None, verdict


def once(mode, prefix, out, path, name):
    run = replay_once(mode, prefix, out, read_events(path), name)
    # A sanitizer's report at the end counts as a failure here, so it can be shrunk too.
    print(run.cause or run.report or "")
    print(run.verdict)
    return 0


def replay(mode, prefix, out, path, times):
    events = read_events(path)
    failed = 0
    for attempt in range(1, times + 1):
        name = f"replay-{attempt:02d}"
        cause, verdict = replay_apart(mode, prefix, out, events, name)
        failed += bool(cause)
        print(f"replay {attempt}: {verdict}")
        for line in detail(os.path.join(out, f"{name}.log")) if cause else []:
            print("  " + line)
    print(f"{failed} of {times} replays ended the program or left a sanitizer report")
    return 1 if failed else 0


def shrink(mode, prefix, out, path, tries, jobs=4):
    """Delta debugging (ddmin) over the events, each keeping its time; a part fails when one of
    TRIES replays ends the program for the same cause as the whole run. The parts of one round
    are played side by side, JOBS at a time, each on a desktop of its own."""
    import concurrent.futures

    events = read_events(path)
    tested = [0]
    pool = concurrent.futures.ThreadPoolExecutor(jobs)

    def fails(part, cause=None):
        for _ in range(tries):
            tested[0] += 1
            found, _ = replay_apart(mode, prefix, out, part, f"shrink-{tested[0]:03d}")
            if found and (cause is None or found == cause):
                return found
        return None

    cause = fails(events)
    if not cause:
        print("the whole run did not end the program: nothing to shrink")
        return 1
    print(f"the whole run: {cause}")
    parts = 2
    while len(events) >= 2:
        size = -(-len(events) // parts)
        chunks = [events[i:i + size] for i in range(0, len(events), size)]
        candidates = chunks + ([[e for j, c in enumerate(chunks) if j != i for e in c]
                                for i in range(len(chunks))] if len(chunks) > 2 else [])
        results = list(pool.map(lambda part: fails(part, cause), candidates))
        failing = [i for i, result in enumerate(results) if result]
        if failing:
            chosen = failing[0]
            events = candidates[chosen]
            parts = 2 if chosen < len(chunks) else max(parts - 1, 2)
            print(f"  {len(events)} events still fail")
            continue
        if parts >= len(events):
            break
        parts = min(len(events), parts * 2)
    # Earlier: the same events from one second after the start, when that still fails.
    shift = events[0][0] - 1.0
    if shift > 0:
        earlier = [(at - shift, command) for at, command in events]
        if fails(earlier, cause):
            events = earlier
    result = os.path.join(out, "shrunk-events.txt")
    write_events(result, events, [f"Shrunk from {path} in {tested[0]} replays; ends the "
                                  f"program with: {cause}"])
    print(f"{len(events)} events ({tested[0]} replays): {result}")
    return 0


def main():
    verb, mode, prefix, out = sys.argv[1:5]
    rest = sys.argv[5:]
    if verb == "run":
        soak(mode, prefix, out, float(rest[0]), int(rest[1]))
        return 0
    if verb == "once":
        return once(mode, prefix, out, rest[0], rest[1])
    if verb == "replay":
        return replay(mode, prefix, out, rest[0], int(rest[1]) if len(rest) > 1 else 1)
    return shrink(mode, prefix, out, rest[0], int(rest[1]) if len(rest) > 1 else 2)


if __name__ == "__main__":
    sys.exit(main())

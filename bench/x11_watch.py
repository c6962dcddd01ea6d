# SPDX-License-Identifier: GPL-3.0-or-later
"""The X11 side: the private Xvfb, the X client that watches its root window, and the X11
start-up and idle runs. Start-up is measured from outside the program, so a minimal X protocol
client on the root window stamps each top-level window's MapNotify and every DAMAGE report of
drawing into it with CLOCK_MONOTONIC as the events arrive, and matches windows to programs
through _NET_WM_PID; the idle runs focus windows and type keys on the same server, and a Wayland
client's start-up run is handed on to wayland_runs."""

import os
import select
import socket
import struct
import subprocess
import threading
import time

from processes import (NS_PER_MS, Launched, cpu_ns, idle_delta, idle_sample, note_warnings,
                       read_status)
from report import QUIET_NS, settled
from wayland_runs import measure_wayland_once

# X11 core protocol numbers used below.
EV_CREATE_NOTIFY = 16
EV_DESTROY_NOTIFY = 17
EV_MAP_NOTIFY = 19
REQ_CHANGE_WINDOW_ATTRIBUTES = 2
REQ_INTERN_ATOM = 16
REQ_GET_PROPERTY = 20
REQ_GET_INPUT_FOCUS = 43
REQ_QUERY_EXTENSION = 98
CW_EVENT_MASK = 0x800
SUBSTRUCTURE_NOTIFY_MASK = 0x80000
DAMAGE_QUERY_VERSION = 0
DAMAGE_CREATE = 1
DAMAGE_REPORT_RAW_RECTANGLES = 0


def pad4(n):
    return (4 - n % 4) % 4


class Window:
    def __init__(self, wid, created_ns):
        self.wid = wid
        self.created_ns = created_ns
        self.mapped_ns = None
        self.override_redirect = False
        self.damage_ns = []  # every DAMAGE report after the map, in order
        self.size = None
        self.cpu_at_map_ns = None  # on-CPU time of the watched process when this was mapped
        self.pid = None  # from _NET_WM_PID, filled in asynchronously
        self.title = None


class RootWatcher:
    """A minimal X client: watches the root window's children being created and mapped, and
    asks DAMAGE to report drawing into each of them. A reader thread stamps every event with
    CLOCK_MONOTONIC as it arrives, which the launcher's stamps share."""

    def __init__(self, display, cookie):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect("/tmp/.X11-unix/X%d" % display)
        self.lock = threading.Lock()
        self.cond = threading.Condition(self.lock)
        self.seq = 0
        self.pending = {}  # sequence number -> callback(reply bytes or None on error)
        self.windows = {}
        self.watched_pid = None  # the program being measured, set by the launcher
        self.kept = set()  # windows that outlive the runs: weston's output
        self._setup(cookie)
        self.damage_opcode, self.damage_event = self._query_extension(b"DAMAGE")
        if self.damage_opcode is not None:
            self._send(struct.pack("<BBHII", self.damage_opcode, DAMAGE_QUERY_VERSION, 3, 1, 1))
            self._round_trip_last()
        self.atom_pid = self._intern(b"_NET_WM_PID")
        self.atom_name = self._intern(b"_NET_WM_NAME")
        self.next_xid = 1
        self._send(struct.pack("<BBHIII", REQ_CHANGE_WINDOW_ATTRIBUTES, 0, 4, self.root,
                               CW_EVENT_MASK, SUBSTRUCTURE_NOTIFY_MASK))
        self._round_trip_last()
        self.closed = False
        self.thread = threading.Thread(target=self._read_loop, daemon=True)
        self.thread.start()

    # --- wire -----------------------------------------------------------------------------
    def _recv(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise EOFError("X server closed the connection")
            data += chunk
        return data

    def _send(self, data, callback=None):
        # Callers hold no lock during setup; the reader thread holds self.lock when it sends.
        self.seq = (self.seq + 1) & 0xFFFF
        if callback is not None:
            self.pending[self.seq] = callback
        self.sock.sendall(data)
        return self.seq

    def _read_packet(self):
        head = self._recv(32)
        code = head[0]
        if code == 1:
            (extra,) = struct.unpack_from("<I", head, 4)
            return head + self._recv(extra * 4)
        return head

    def _round_trip(self, seq):
        # Synchronous use before the reader thread starts: read until this request is answered.
        while True:
            packet = self._read_packet()
            if packet[0] in (0, 1) and struct.unpack_from("<H", packet, 2)[0] == seq:
                return packet if packet[0] == 1 else None

    def _round_trip_last(self):
        # A request without a reply is confirmed by a cheap one that follows it.
        self._round_trip(self._send(struct.pack("<BxH", REQ_GET_INPUT_FOCUS, 1)))

    def _setup(self, cookie):
        name = b"MIT-MAGIC-COOKIE-1"
        msg = struct.pack("<BxHHHHxx", 0x6C, 11, 0, len(name), len(cookie))
        msg += name + b"\0" * pad4(len(name)) + cookie + b"\0" * pad4(len(cookie))
        self.sock.sendall(msg)
        head = self._recv(8)
        (length,) = struct.unpack_from("<H", head, 6)
        body = self._recv(length * 4)
        if head[0] != 1:
            raise RuntimeError("X connection refused: %r" % body[: head[1]])
        self.xid_base, self.xid_mask = struct.unpack_from("<II", body, 4)
        vendor_len, _max_req, _screens, formats = struct.unpack_from("<HHBB", body, 16)
        offset = 32 + vendor_len + pad4(vendor_len) + 8 * formats
        (self.root,) = struct.unpack_from("<I", body, offset)

    def _intern(self, name):
        req = struct.pack("<BBHHxx", REQ_INTERN_ATOM, 0, 2 + (len(name) + pad4(len(name))) // 4,
                          len(name)) + name + b"\0" * pad4(len(name))
        reply = self._round_trip(self._send(req))
        return struct.unpack_from("<I", reply, 8)[0]

    def _query_extension(self, name):
        req = struct.pack("<BxHHxx", REQ_QUERY_EXTENSION,
                          2 + (len(name) + pad4(len(name))) // 4, len(name))
        req += name + b"\0" * pad4(len(name))
        reply = self._round_trip(self._send(req))
        present, opcode, first_event = struct.unpack_from("<BBB", reply, 8)
        return (opcode, first_event) if present else (None, None)

    def _get_property(self, wid, atom, callback):
        self._send(struct.pack("<BBHIIIII", REQ_GET_PROPERTY, 0, 6, wid, atom, 0, 0, 256),
                   callback)

    # --- events ---------------------------------------------------------------------------
    def _read_loop(self):
        try:
            while True:
                packet = self._read_packet()
                now = time.monotonic_ns()
                with self.lock:
                    self._dispatch(packet, now)
                    self.cond.notify_all()
        except (EOFError, OSError):
            with self.lock:
                self.closed = True
                self.cond.notify_all()

    def _dispatch(self, packet, now):
        code = packet[0] & 0x7F
        if code in (0, 1):
            (seq,) = struct.unpack_from("<H", packet, 2)
            callback = self.pending.pop(seq, None)
            if callback:
                callback(packet if code == 1 else None)
            return
        if code == EV_CREATE_NOTIFY:
            (wid,) = struct.unpack_from("<I", packet, 8)
            window = Window(wid, now)
            window.size = struct.unpack_from("<HH", packet, 16)
            window.override_redirect = bool(packet[22])
            self.windows[wid] = window
            if self.damage_opcode is not None:
                damage = self.xid_base | (self.next_xid & self.xid_mask)
                self.next_xid += 1
                self._send(struct.pack("<BBHIIB3x", self.damage_opcode, DAMAGE_CREATE, 4, damage,
                                       wid, DAMAGE_REPORT_RAW_RECTANGLES))
            # Set by the toolkit before it maps the window; read now, the reply comes later.
            self._get_property(wid, self.atom_pid, lambda r, w=window: self._got_pid(w, r))
        elif code == EV_MAP_NOTIFY:
            (wid,) = struct.unpack_from("<I", packet, 8)
            window = self.windows.get(wid)
            if window is None:
                window = self.windows[wid] = Window(wid, now)
            window.override_redirect = bool(packet[12])
            if window.mapped_ns is None:
                window.mapped_ns = now
                if self.watched_pid and not window.override_redirect:
                    try:
                        window.cpu_at_map_ns = cpu_ns(self.watched_pid)
                    except OSError:
                        pass
            if window.pid is None:
                self._get_property(wid, self.atom_pid, lambda r, w=window: self._got_pid(w, r))
            self._get_property(wid, self.atom_name, lambda r, w=window: self._got_name(w, r))
        elif self.damage_event is not None and code == self.damage_event:
            (drawable,) = struct.unpack_from("<I", packet, 4)
            window = self.windows.get(drawable)
            if window is not None and window.mapped_ns is not None and len(window.damage_ns) < 10000:
                window.damage_ns.append(now)

    @staticmethod
    def _value(reply):
        if reply is None:
            return None
        fmt = reply[1]
        (count,) = struct.unpack_from("<I", reply, 16)
        return reply[32: 32 + count * (fmt // 8)] if fmt else None

    def _got_pid(self, window, reply):
        value = self._value(reply)
        if value and len(value) >= 4:
            window.pid = struct.unpack_from("<I", value)[0]

    def _got_name(self, window, reply):
        value = self._value(reply)
        if value:
            window.title = value.decode("utf-8", "replace")

    # --- queries for the launcher ---------------------------------------------------------
    def top_level_maps(self, pid, since_ns):
        """Top-level windows of pid that were mapped after since_ns, in the order mapped."""
        found = [w for w in self.windows.values()
                 if w.mapped_ns is not None and w.mapped_ns >= since_ns
                 and not w.override_redirect and w.pid == pid]
        return sorted(found, key=lambda w: w.mapped_ns)

    def wait_for(self, predicate, timeout_s):
        deadline = time.monotonic() + timeout_s
        with self.cond:
            while True:
                result = predicate()
                if result or self.closed:
                    return result
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self.cond.wait(left)

    def forget_before(self, ns):
        with self.lock:
            for wid in [w.wid for w in self.windows.values()
                        if w.created_ns < ns and w.wid not in self.kept]:
                del self.windows[wid]


class Xvfb:
    def __init__(self, workdir):
        self.cookie = os.urandom(16)
        self.auth = os.path.join(workdir, "Xauthority")
        # One entry for any address and display number, written before the server reads it.
        name = b"MIT-MAGIC-COOKIE-1"
        with open(self.auth, "wb") as f:
            f.write(struct.pack(">HHHH", 0xFFFF, 0, 0, len(name)) + name +
                    struct.pack(">H", len(self.cookie)) + self.cookie)
        read_fd, write_fd = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-auth", self.auth, "-nolisten", "tcp",
             "-screen", "0", "1920x1080x24", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        os.close(write_fd)
        number = b""
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_fd], [], [], 30)
            chunk = os.read(read_fd, 16) if ready else b""
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read_fd)
        self.display = int(number)

    def stop(self):
        self.process.terminate()
        self.process.wait()


def measure_once(program, watcher, base_env, run_id, settle_s):
    if program.weston:
        return measure_wayland_once(program, watcher, base_env, run_id, settle_s)
    marker = "%d-%s-%d" % (os.getpid(), program.name.replace("+", "-"), run_id)
    env = dict(base_env, ZARTELIO_BENCH_RUN=marker, **program.env_extra)
    launched = Launched(program.command, env, marker)
    watcher.watched_pid = launched.pid
    try:
        maps = watcher.wait_for(lambda: watcher.top_level_maps(launched.pid, launched.start_ns), 60)
        if not maps:
            raise RuntimeError("%s mapped no window" % program.name)
        main = maps[0]
        left = settle_s - (time.monotonic_ns() - main.mapped_ns) / 1e9
        if left > 0:
            time.sleep(left)
        rss = read_status(launched.pid, ("VmRSS",))["VmRSS"]
        with watcher.lock:
            damage = list(main.damage_ns)
            maps = watcher.top_level_maps(launched.pid, launched.start_ns)
        end = time.monotonic_ns()
        since_start = lambda t: None if t is None else (t - launched.start_ns) / NS_PER_MS
        cpu = (None if main.cpu_at_map_ns is None
               else (main.cpu_at_map_ns - launched.start_cpu_ns) / NS_PER_MS)
        result = (since_start(main.mapped_ns), cpu, since_start(damage[0] if damage else None),
                  since_start(settled(damage, QUIET_NS, end)), rss)
        program.sizes.add("%dx%d" % main.size if main.size else "?")
        if len(maps) > 1:
            program.notes.append("run %d: %d top-level windows mapped, the first is measured" %
                                 (run_id, len(maps)))
    finally:
        watcher.watched_pid = None
        forced = launched.stop()
        watcher.forget_before(time.monotonic_ns())
    if forced:
        program.notes.append("run %d: killed what it left running: %s" % (run_id, ", ".join(forced)))
    note_warnings(program, run_id, launched)
    return result


def give_focus(window, env):
    # Without a window manager nothing activates a new window; a desktop would, and an active
    # window is the one whose text cursor blinks, so the quiet period is measured that way.
    subprocess.run(["xdotool", "windowfocus", "--sync", str(window.wid)], env=env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def press_keys(keys, env):
    subprocess.run(["xdotool", "key", "--delay", "50"] + keys, env=env, check=True)


def measure_idle(program, watcher, base_env, run_id, case, after_s, idle_s):
    """One idle period of a fresh start: the case's keys typed into the main window, the
    windows they open answered in turn (a message box gets Return, the exercise window the
    focus and the case's keys for it), then idle_s seconds measured from after_s seconds after
    the exec, whatever the opening took. Every key and every focus given is input to the program; the time from the
    last of them to the period is reported with the figures."""
    marker = "%d-%s-idle-%d" % (os.getpid(), program.name, run_id)
    env = dict(base_env, ZARTELIO_BENCH_RUN=marker, **program.env_extra)
    launched = Launched(program.command, env, marker)
    try:
        maps = watcher.wait_for(lambda: watcher.top_level_maps(launched.pid, launched.start_ns),
                                60)
        if not maps:
            raise RuntimeError("%s mapped no window" % program.name)
        titles = []
        time.sleep(1.0)  # let the first frame and the start-up settle before typing
        give_focus(maps[0], env)
        last_input_ns = time.monotonic_ns()
        if case.keys:
            press_keys(case.keys, env)
            last_input_ns = time.monotonic_ns()
        seen, focused = 1, None
        for role in case.windows:
            opened = watcher.wait_for(
                lambda: (lambda m: m[seen] if len(m) > seen else None)(
                    watcher.top_level_maps(launched.pid, launched.start_ns)), 20)
            if opened is None:
                raise RuntimeError("%s: no %s opened after the keys %s" %
                                   (case.label, role, " ".join(case.keys)))
            seen += 1
            watcher.wait_for(lambda: opened.title is not None, 2)
            titles.append("%s %r" % (role, opened.title))
            if role == "box":
                time.sleep(0.3)  # a modal box takes its keys once it is shown
                give_focus(opened, env)
                press_keys(["Return"], env)
            else:
                focused = opened
            last_input_ns = time.monotonic_ns()
        if focused is not None:
            time.sleep(0.3)
            give_focus(focused, env)
            if case.then:
                press_keys(case.then, env)
            last_input_ns = time.monotonic_ns()
        begin_ns = launched.start_ns + int(after_s * 1e9)
        wait_ns = begin_ns - time.monotonic_ns()
        if wait_ns < 0:
            program.notes.append("idle %d (%s): the period began %.1f s late, the opening took "
                                 "that long" % (run_id, case.label, -wait_ns / 1e9))
        else:
            time.sleep(wait_ns / 1e9)
        period_ns = time.monotonic_ns()
        before = idle_sample(launched.pid)
        time.sleep(idle_s)
        after = idle_sample(launched.pid)
        figures = idle_delta(launched.pid, before, after)
    finally:
        forced = launched.stop()
        watcher.forget_before(time.monotonic_ns())
    if forced:
        program.notes.append("idle %d: killed what it left running: %s" % (run_id, ", ".join(forced)))
    figures["titles"] = titles
    figures["from_start_s"] = (period_ns - launched.start_ns) / 1e9
    figures["quiet_s"] = (period_ns - last_input_ns) / 1e9
    return figures

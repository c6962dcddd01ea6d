#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up, memory and idle benchmark of zartelio against an empty Qt window and two peers.

    bench/startup.py BUILD_DIR [--runs N] [--warmup N] [--install-peers] [--skip-idle]
                     [--idle-runs N] [--idle-seconds S] [--idle-main] [--also NAME=PATH]
                     [--no-wayland]

Everything runs under a private Xvfb without a window manager; zartelio and the floor (and any
--also build) run a second time as Wayland clients of a weston whose x11 backend shows its output
in a window of the same Xvfb, interleaved with the X11 runs. Each program gets its own session
bus (dbus-run-session) and is killed after its run, with every process it left behind. An X11
client on the root window stamps, from outside the program, the MapNotify of its first top-level
window and every DAMAGE report of drawing into that window, or into weston's output window for a
Wayland client. Only the standard library is used. bench/README.md says what each column means.
"""

import argparse
import os
import select
import shutil
import signal
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time

NS_PER_MS = 1_000_000
QUIET_NS = 200 * NS_PER_MS  # drawing has settled after this long without a DAMAGE report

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


def cpu_ns(pid):
    """On-CPU time of every thread of pid, in ns, as the scheduler counts it."""
    total = 0
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError):
            pass
    return total


# --- processes ----------------------------------------------------------------------------
# Runs in the child just before exec: writes its pid and the CLOCK_MONOTONIC of the exec to the
# pipe, so the start time excludes the session bus that dbus-run-session starts first.
STAMP = ("import os,sys,time;fd=int(sys.argv[1]);"
         "os.write(fd,b'%d %d %d'%(os.getpid(),time.process_time_ns(),time.monotonic_ns()));"
         "os.close(fd);os.execv(sys.argv[2],sys.argv[2:])")


def processes_with_marker(marker, prefix=False):
    """Processes whose environment carries the run's marker: everything a run started, also
    what detached itself from the run's session."""
    pids = []
    needle = ("ZARTELIO_BENCH_RUN=" + marker).encode()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/environ" % entry, "rb") as f:
                variables = f.read().split(b"\0")
        except OSError:
            continue
        if any(v.startswith(needle) if prefix else v == needle for v in variables):
            pids.append(int(entry))
    return pids


class Launched:
    def __init__(self, command, env, marker):
        self.marker = marker
        read_fd, write_fd = os.pipe()
        # What the program writes to stderr is kept: a start-up that warns is reported.
        self.stderr = tempfile.TemporaryFile()
        self.wrapper = subprocess.Popen(
            ["dbus-run-session", "--", sys.executable, "-S", "-c", STAMP, str(write_fd)] + command,
            env=env, pass_fds=(write_fd,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=self.stderr, start_new_session=True)
        os.close(write_fd)
        # One write of a few bytes arrives whole; the bus and its daemon keep the pipe open, so
        # there is no end of file to wait for.
        ready, _, _ = select.select([read_fd], [], [], 30)
        data = os.read(read_fd, 64) if ready else b""
        os.close(read_fd)
        if not data:
            raise RuntimeError("could not start %s" % command[0])
        pid, cpu, start = data.split()
        self.pid = int(pid)
        self.start_cpu_ns = int(cpu)
        self.start_ns = int(start)

    def warnings(self):
        """Lines the program wrote to stderr; the session bus's own notes are left out."""
        self.stderr.seek(0)
        lines = self.stderr.read().decode("utf-8", "replace").splitlines()
        return [line for line in lines if line.strip() and not line.startswith("dbus-daemon[")]

    def stop(self):
        """Ends the program, then whatever it and its bus left running; returns what had to be
        killed by force."""
        forced = []
        try:
            os.kill(self.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            self.wrapper.wait(timeout=5)
        except subprocess.TimeoutExpired:
            pass
        # The bus stops its daemon as the program ends; give such helpers a second to go.
        grace_until = time.monotonic() + 1.0
        for _ in range(100):
            left = processes_with_marker(self.marker)
            if not left and self.wrapper.poll() is not None:
                return forced
            if time.monotonic() < grace_until:
                time.sleep(0.05)
                continue
            for pid in left:
                try:
                    with open("/proc/%d/comm" % pid) as f:
                        name = f.read().strip()
                    os.kill(pid, signal.SIGKILL)
                    forced.append(name)
                except (OSError, ProcessLookupError):
                    pass
            time.sleep(0.1)
        if self.wrapper.poll() is None:
            self.wrapper.kill()
            self.wrapper.wait()
        left = processes_with_marker(self.marker)
        if left:
            raise RuntimeError("processes left behind: %s" % left)
        return forced


def read_status(pid, fields):
    values = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in fields:
                values[key] = int(rest.split()[0])
    return values


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        # The command name may hold spaces; the fields after it are fixed.
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime, whole process


def idle_sample(pid):
    """Context switches and on-CPU ns of each thread, and the whole process's utime+stime."""
    threads = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            t = read_status(int(tid), ("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches"))
            with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                run_ns = int(f.read().split()[0])
        except (OSError, KeyError, ValueError):
            continue
        threads[int(tid)] = (t["voluntary_ctxt_switches"] + t["nonvoluntary_ctxt_switches"], run_ns)
    return {"threads": threads, "ticks": cpu_ticks(pid)}


def idle_delta(pid, before, after):
    # Per thread, so that a thread ending within the period takes its counts away with it
    # instead of making the sum go down; one that began within it counts from zero.
    old, new = before["threads"], after["threads"]
    switches = sum(n[0] - old.get(tid, (0, 0))[0] for tid, n in new.items())
    run_ns = sum(n[1] - old.get(tid, (0, 0))[1] for tid, n in new.items())
    return {
        "main_switches": new[pid][0] - old[pid][0],
        "all_switches": switches,
        "cpu_ms": (after["ticks"] - before["ticks"]) * 1000.0 / os.sysconf("SC_CLK_TCK"),
        "run_ms": run_ns / NS_PER_MS,
        "threads": "%d" % len(old) if len(old) == len(new) and set(old) == set(new)
        else "%d->%d" % (len(old), len(new)),
    }


# --- set-up -------------------------------------------------------------------------------
def install_missing(packages):
    missing = []
    for package in packages:
        status = subprocess.run(["dpkg-query", "-W", "-f=${Status}", package],
                                capture_output=True, text=True)
        if "install ok installed" not in status.stdout:
            missing.append(package)
    if not missing:
        return
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    print("installing: " + " ".join(missing), flush=True)
    subprocess.run(sudo + ["apt-get", "update"], check=True, stdout=subprocess.DEVNULL)
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(sudo + ["apt-get", "install", "-y", "--no-install-recommends"] + missing,
                   check=True, env=env, stdout=subprocess.DEVNULL)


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


class Weston:
    """weston on the benchmark's Xvfb: its x11 backend shows the output in an X window, in which
    the watcher sees every frame it draws. No animations, no panel, no screen fading; the output
    leaves the bottom rows of the X screen free, where the X pointer is parked, so no pointer
    rests on a client window and no cursor is drawn."""

    def __init__(self, workdir, display_env, watcher, screen):
        self.size = (screen[0], screen[1] - 80)
        self.socket = "zartelio-bench-%d" % os.getpid()
        config = os.path.join(workdir, "weston.ini")
        with open(config, "w") as f:
            f.write("[core]\nidle-time=0\n[shell]\nanimation=none\nclose-animation=none\n"
                    "startup-animation=none\nfocus-animation=none\nlocking=false\n"
                    "panel-position=none\nbackground-color=0xff203040\n"
                    "[input-method]\npath=/bin/true\n")
        since = time.monotonic_ns()
        env = dict(display_env, XDG_RUNTIME_DIR=workdir)
        subprocess.run(["xdotool", "mousemove", str(screen[0] - 1), str(screen[1] - 1)], env=env,
                       check=True)
        self.process = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--use-pixman", "--width=%d" % self.size[0],
             "--height=%d" % self.size[1], "--socket=" + self.socket, "--config=" + config,
             "--log=" + os.path.join(workdir, "weston.log")],
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, start_new_session=True)
        path = os.path.join(workdir, self.socket)
        deadline = time.monotonic() + 30
        while not os.path.exists(path):
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("weston did not start (see its log)")
            time.sleep(0.05)

        def output():
            found = [w for w in watcher.windows.values()
                     if w.mapped_ns is not None and w.created_ns >= since and w.size == self.size]
            return found[0] if found else None
        self.output = watcher.wait_for(output, 30)
        if self.output is None:
            raise RuntimeError("weston's output window did not appear")
        watcher.kept.add(self.output.wid)
        time.sleep(1.0)  # its first frames drawn before anything is measured

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


# --- measurement --------------------------------------------------------------------------
# What each run yields, in this order: key, heading, how to show it.
COLUMNS = (("map_ms", "mapped ms", 1), ("cpu_ms", "cpu to map ms", 1),
           ("paint_ms", "1st paint ms", 1),
           ("settled_ms", "painted ms", 1), ("rss_kib", "VmRSS MiB", 1024))


class Program:
    def __init__(self, name, command, env_extra=None, weston=None):
        self.name = name
        self.command = command
        self.env_extra = env_extra or {}
        self.weston = weston  # a Wayland client of this weston, or an X11 client
        self.samples = {key: [] for key, _, _ in COLUMNS}
        self.sizes = set()
        self.notes = []


def settled(damage_ns, quiet_ns, end_ns):
    """The last report of the first burst of drawing: one followed by quiet_ns without any."""
    for i, t in enumerate(damage_ns):
        following = damage_ns[i + 1] if i + 1 < len(damage_ns) else None
        if following is None:
            return t if end_ns - t >= quiet_ns else None
        if following - t >= quiet_ns:
            return t
    return None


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


def measure_wayland_once(program, watcher, base_env, run_id, settle_s):
    """A Wayland client shows nothing to the X server itself: weston draws its frames into its
    output window, so the drawing into that window after the exec is the client's first frame
    as the compositor put it on screen. Nothing else draws there meanwhile (no animations, no
    panel, no pointer over it)."""
    output = program.weston.output
    marker = "%d-%s-%d" % (os.getpid(), program.name.replace("+", "-").replace(" ", "-"), run_id)
    env = dict(base_env, ZARTELIO_BENCH_RUN=marker, **program.env_extra)
    # Whatever the previous run left to redraw (a client gone, an X window over the output) is
    # drawn before this run starts: the output has been quiet for a while, counted from now.
    entered = time.monotonic_ns()
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        with watcher.lock:
            last = max(output.damage_ns[-1] if output.damage_ns else 0, entered)
            if time.monotonic_ns() - last >= QUIET_NS:
                output.damage_ns = []
                break
        time.sleep(0.05)
    launched = Launched(program.command, env, marker)
    try:
        first = watcher.wait_for(lambda: [t for t in output.damage_ns if t > launched.start_ns], 60)
        if not first:
            raise RuntimeError("%s showed nothing under weston" % program.name)
        left = settle_s - (time.monotonic_ns() - first[0]) / 1e9
        if left > 0:
            time.sleep(left)
        rss = read_status(launched.pid, ("VmRSS",))["VmRSS"]
        with watcher.lock:
            damage = [t for t in output.damage_ns if t > launched.start_ns]
        end = time.monotonic_ns()
        since_start = lambda t: None if t is None else (t - launched.start_ns) / NS_PER_MS
        result = (None, None, since_start(damage[0]),
                  since_start(settled(damage, QUIET_NS, end)), rss)
        program.sizes.add("%dx%d (weston's output)" % program.weston.size)
    finally:
        forced = launched.stop()
        watcher.forget_before(time.monotonic_ns())
    if forced:
        program.notes.append("run %d: killed what it left running: %s" % (run_id, ", ".join(forced)))
    note_warnings(program, run_id, launched)
    return result


def note_warnings(program, run_id, launched):
    lines = launched.warnings()
    if lines:
        program.notes.append("run %d: wrote to stderr: %s" % (run_id, " | ".join(lines[:5])))


def give_focus(window, env):
    # Without a window manager nothing activates a new window; a desktop would, and an active
    # window is the one whose text cursor blinks, so the quiet period is measured that way.
    subprocess.run(["xdotool", "windowfocus", "--sync", str(window.wid)], env=env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def measure_idle(program, watcher, base_env, run_id, keys, idle_s):
    marker = "%d-%s-idle-%d" % (os.getpid(), program.name, run_id)
    env = dict(base_env, ZARTELIO_BENCH_RUN=marker, **program.env_extra)
    launched = Launched(program.command, env, marker)
    try:
        maps = watcher.wait_for(lambda: watcher.top_level_maps(launched.pid, launched.start_ns),
                                60)
        if not maps:
            raise RuntimeError("%s mapped no window" % program.name)
        title = None
        time.sleep(1.0)  # let the first frame and the start-up settle before typing
        give_focus(maps[0], env)
        if keys:
            subprocess.run(["xdotool", "key", "--delay", "50"] + keys, env=env, check=True)
            second = watcher.wait_for(
                lambda: (lambda m: m[1] if len(m) > 1 else None)(
                    watcher.top_level_maps(launched.pid, launched.start_ns)), 20)
            if second is None:
                raise RuntimeError("the keys %s opened no second window" % " ".join(keys))
            watcher.wait_for(lambda: second.title is not None, 2)
            title = second.title
            give_focus(second, env)
        time.sleep(2.0)  # let the opening finish before the quiet period starts
        before = idle_sample(launched.pid)
        time.sleep(idle_s)
        after = idle_sample(launched.pid)
        figures = idle_delta(launched.pid, before, after)
    finally:
        forced = launched.stop()
        watcher.forget_before(time.monotonic_ns())
    if forced:
        program.notes.append("idle %d: killed what it left running: %s" % (run_id, ", ".join(forced)))
    figures["title"] = title
    return figures


# --- report -------------------------------------------------------------------------------
def summary(values):
    values = [v for v in values if v is not None]
    if not values:
        return None
    return statistics.median(values), min(values), max(values), len(values)


def print_table(programs, floor, runs):
    print()
    print("%d runs each after the warm-up, interleaved. Times in ms from the exec of the program "
          "to the event; VmRSS 2 s after the map." % runs)
    print("Each cell: median (min-max) and the median's ratio to the floor's.")
    rows = [["program"] + [heading for _, heading, _ in COLUMNS]]
    for p in programs:
        row = [p.name]
        for key, _, scale in COLUMNS:
            s, base = summary(p.samples[key]), summary(floor.samples[key])
            if s is None:
                row.append("-")
                continue
            cell = "%.1f (%.1f-%.1f)" % (s[0] / scale, s[1] / scale, s[2] / scale)
            cell += " %.2fx" % (s[0] / base[0]) if base else ""
            if s[3] < runs:
                cell += " [%d/%d]" % (s[3], runs)
            row.append(cell)
        rows.append(row)
    widths = [max(len(r[i]) for r in rows) for i in range(len(rows[0]))]
    for r in rows:
        print("  ".join(c.ljust(w) if i == 0 else c.rjust(w)
                        for i, (c, w) in enumerate(zip(r, widths))))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build_dir")
    parser.add_argument("--runs", type=int, default=15, help="measured runs per program (15)")
    parser.add_argument("--warmup", type=int, default=2, help="discarded rounds first (2)")
    parser.add_argument("--install-peers", action="store_true",
                        help="apt-install gperiodic and kalzium when missing")
    parser.add_argument("--skip-idle", action="store_true", help="leave out the idle test")
    parser.add_argument("--idle-runs", type=int, default=3, help="idle periods per program (3)")
    parser.add_argument("--idle-seconds", type=float, default=10.0,
                        help="length of one idle period (10)")
    parser.add_argument("--idle-main", action="store_true",
                        help="also measure the main window alone, its text cursor blinking")
    parser.add_argument("--also", action="append", default=[], metavar="NAME=PATH",
                        help="one more program to measure alongside, e.g. an earlier build of "
                             "zartelio to compare before and after a change (repeatable)")
    parser.add_argument("--only", help="comma-separated programs to measure (default: all)")
    parser.add_argument("--no-wayland", action="store_true",
                        help="leave out the Wayland runs under weston")
    args = parser.parse_args()
    # A stopped benchmark still ends its programs and its X server on the way out.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("stopped"))
    signal.signal(signal.SIGHUP, lambda *_: sys.exit("stopped"))
    if args.runs < 1:
        parser.error("--runs must be at least 1")

    install_missing(["xvfb", "xdotool", "dbus-daemon", "dbus-bin"] +
                    ([] if args.no_wayland else ["weston", "qt6-wayland"]) +
                    (["gperiodic", "kalzium"] if args.install_peers else []))

    build = os.path.abspath(args.build_dir)
    ours = [("zartelio", os.path.join(build, "app", "zartelio")),
            ("floor", os.path.join(build, "bench", "zartelio_floor"))]
    for name, path in ours:
        if not os.access(path, os.X_OK):
            sys.exit("%s not found at %s: build the project first" % (name, path))
    programs = [Program(name, [path]) for name, path in ours]
    programs.append(Program("floor+text", [ours[1][1], "--text"]))
    skipped = []
    # The peers run as installed, with their own defaults; only the X display is private.
    for name in ("gperiodic", "kalzium"):
        path = shutil.which(name)
        if path:
            programs.append(Program(name, [path]))
        else:
            skipped.append(name)
    if args.only:
        wanted = set(args.only.split(","))
        programs = [p for p in programs if p.name in wanted or p.name == "floor"]
    if programs[0].name != "zartelio":
        sys.exit("--only must keep zartelio")
    also_names = set()
    for extra in args.also:
        name, _, path = extra.partition("=")
        also_names.add(name)
        if not name or not os.access(path, os.X_OK):
            sys.exit("--also wants NAME=PATH of an executable, not %r" % extra)
        programs.insert(1, Program(name, [os.path.abspath(path)]))

    workdir = os.path.join("/tmp", "zartelio-bench-%d" % os.getpid())
    os.makedirs(workdir, exist_ok=True)
    xvfb = Xvfb(workdir)
    weston = None
    try:
        watcher = RootWatcher(xvfb.display, xvfb.cookie)
        if watcher.damage_opcode is None:
            print("note: the X server has no DAMAGE extension; no first-frame times")
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "DBUS_", "XDG_SESSION", "WAYLAND"))}
        env.update(DISPLAY=":%d" % xvfb.display, XAUTHORITY=xvfb.auth, QT_QPA_PLATFORM="xcb",
                   HOME=workdir, XDG_RUNTIME_DIR=workdir)
        os.chmod(workdir, 0o700)
        if not args.no_wayland:
            # The same builds as Wayland clients; only the platform differs, and the peers,
            # which would be measured on whatever toolkit backend they choose, are left out.
            weston = Weston(workdir, env, watcher, (1920, 1080))
            wayland = {"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": weston.socket}
            for p in [p for p in programs if p.name == "zartelio" or p.name == "floor"
                      or p.name in also_names]:
                programs.append(Program(p.name + " wayland", p.command, wayland, weston))
        print("Xvfb :%d 1920x1080x24, no window manager%s; %s; cpu: %d logical" %
              (xvfb.display, "" if weston is None else
               ", weston %dx%d on it (x11 backend, pixman)" % weston.size,
               ", ".join(p.name for p in programs), os.cpu_count()), flush=True)
        if skipped:
            print("not installed, skipped (bench/startup.py --install-peers adds them): " +
                  ", ".join(skipped))

        # Interleaved rounds; the order turns by one each round so no program always runs first.
        total = args.warmup + args.runs
        for round_no in range(total):
            order = programs[round_no % len(programs):] + programs[:round_no % len(programs)]
            for p in order:
                values = measure_once(p, watcher, env, round_no, 2.0)
                if round_no >= args.warmup:
                    for (key, _, _), value in zip(COLUMNS, values):
                        p.samples[key].append(value)
            print("round %d/%d%s done" % (round_no + 1, total,
                                          " (warm-up)" if round_no < args.warmup else ""),
                  file=sys.stderr, flush=True)

        floor = next(p for p in programs if p.name == "floor")
        print_table(programs, floor, args.runs)
        text = next((p for p in programs if p.name == "floor+text"), None)
        if text:
            ratios = []
            for key, heading, _ in COLUMNS:
                a, b = summary(programs[0].samples[key]), summary(text.samples[key])
                if a and b:
                    ratios.append("%s %.2fx" % (heading.rsplit(" ", 1)[0], a[0] / b[0]))
            print("zartelio against floor+text (medians): " + ", ".join(ratios))
        # The first complete frame: on X11 the end of the first burst of drawing; on Wayland the
        # first frame weston draws after the exec, since Qt commits a new window's first buffer
        # whole (bench/README.md).
        for p in [p for p in programs if p.weston]:
            x11 = next(q for q in programs if q.name == p.name[: -len(" wayland")])
            first, done = summary(p.samples["paint_ms"]), summary(p.samples["settled_ms"])
            base = summary(x11.samples["settled_ms"])
            if first and done and base:
                print("%s, first complete frame, Wayland/X11 (medians): %.1f ms / %.1f ms = %.2fx;"
                      " Wayland painted/X11 painted: %.2fx" %
                      (x11.name, first[0], base[0], first[0] / base[0], done[0] / base[0]))
        print("windows as mapped: " + ", ".join("%s %s" % (p.name, "/".join(sorted(p.sizes)))
                                                 for p in programs))
        for p in programs:
            for note in p.notes:
                print("note: %s: %s" % (p.name, note))

        if not args.skip_idle:
            # The main window opens with the focus in Combo1: Down picks entry 0 (the
            # multiple-choice lesson, Form1), Tab moves to "Εύρεση" and space presses it.
            cases = [("zartelio + Form1", programs[0], ["Down", "Tab", "space"]),
                     ("floor", floor, [])]
            if args.idle_main:
                # The focused editable combo box blinks its text cursor: shows what a wake-up
                # looks like in these columns.
                cases.insert(1, ("zartelio main only", programs[0], []))
            print()
            print("Idle: %d periods of %g s per program, the windows open, focused and settled" %
                  (args.idle_runs, args.idle_seconds))
            print("%-18s %14s %14s %16s %16s %8s" % ("program", "ctxsw main", "ctxsw all thr",
                                                     "utime+stime ms", "on-cpu ms (sched)",
                                                     "threads"))
            for label, p, keys in cases:
                samples = [measure_idle(p, watcher, env, i, keys, args.idle_seconds)
                           for i in range(args.idle_runs)]
                for s in samples:
                    print("%-18s %14d %14d %16.0f %16.2f %8s" % (
                        label, s["main_switches"], s["all_switches"], s["cpu_ms"], s["run_ms"],
                        s["threads"]))
                titles = {s["title"] for s in samples if s["title"]}
                if titles:
                    print("  second window opened by the keys: " + " | ".join(sorted(titles)))
            for p in programs:
                for note in p.notes:
                    if note.startswith("idle"):
                        print("note: %s: %s" % (p.name, note))
        left = processes_with_marker("%d-" % os.getpid(), prefix=True)
        print()
        print("left running by the benchmark: %s" % (left or "nothing"))
    finally:
        if weston is not None:
            weston.stop()
        xvfb.stop()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()

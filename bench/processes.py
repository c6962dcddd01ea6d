# SPDX-License-Identifier: GPL-3.0-or-later
"""Starting and ending the measured programs, and what /proc says about them: every program,
X11 or Wayland, starts the same way, under its own session bus, with an exec stamp that takes
its start and CPU time just before the program's own exec and a marker in its environment by
which everything it started is found and killed afterwards; the /proc readings (CPU time, context
switches, memory) and the apt installation of what the benchmark needs are here because every
other part uses them."""

import os
import select
import signal
import subprocess
import sys
import tempfile
import time

NS_PER_MS = 1_000_000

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


def note_warnings(program, run_id, launched):
    lines = launched.warnings()
    if lines:
        program.notes.append("run %d: wrote to stderr: %s" % (run_id, " | ".join(lines[:5])))


def read_status(pid, fields):
    values = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in fields:
                values[key] = int(rest.split()[0])
    return values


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


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        # The command name may hold spaces; the fields after it are fixed.
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime, whole process


def thread_switches(pid, tid):
    """Voluntary + involuntary context switches of one thread: each time it went to sleep and
    woke again, or was put aside; for the main thread (tid == pid) its wake-ups."""
    values = {}
    with open("/proc/%d/task/%d/status" % (pid, tid)) as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in ("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches"):
                values[key] = int(rest.split()[0])
    return values["voluntary_ctxt_switches"] + values["nonvoluntary_ctxt_switches"]


def idle_sample(pid):
    """Context switches and on-CPU ns of each thread, and the whole process's utime+stime."""
    threads = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            switches = thread_switches(pid, int(tid))
            with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                run_ns = int(f.read().split()[0])
        except (OSError, KeyError, ValueError):
            continue
        threads[int(tid)] = (switches, run_ns)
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

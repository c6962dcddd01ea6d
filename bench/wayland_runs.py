# SPDX-License-Identifier: GPL-3.0-or-later
"""The Wayland runs: weston on the benchmark's Xvfb and one start-up run of a Wayland client
under it. Such a client maps nothing on the X server, its frames reach the screen only as weston
draws them into its output window, so weston runs with its x11 backend, kept from drawing
anything else, and a run measures the drawing the X11 watcher sees in that window after the
client's exec."""

import os
import subprocess
import time

from processes import NS_PER_MS, Launched, note_warnings, read_status
from report import QUIET_NS, settled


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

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

The parts live beside this file: x11_watch (Xvfb, the root-window watcher, the X11 and idle
runs), wayland_runs (weston and the Wayland runs), processes (starting and ending the programs,
/proc readings) and report (the columns, the statistics, the table).
"""

import argparse
import os
import shutil
import signal
import sys

# The parts are imported from this file's own folder, whatever the current directory.
sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))

from processes import install_missing, processes_with_marker  # noqa: E402
from report import COLUMNS, Program, print_table, summary  # noqa: E402
from wayland_runs import Weston  # noqa: E402
from x11_watch import RootWatcher, Xvfb, measure_idle, measure_once  # noqa: E402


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

#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up, memory and idle benchmark of zartelio against an empty Qt window and two peers.

    bench/startup.py BUILD_DIR [--runs N] [--warmup N] [--install-peers] [--skip-idle]
                     [--idle-only] [--idle-runs N] [--idle-after S] [--idle-seconds S]
                     [--also NAME=PATH] [--no-wayland]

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
import statistics
import sys
from collections import namedtuple

# The parts are imported from this file's own folder, whatever the current directory.
sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))

from processes import install_missing, processes_with_marker  # noqa: E402
from report import COLUMNS, Program, print_table, summary  # noqa: E402
from wayland_runs import Weston  # noqa: E402
from x11_watch import RootWatcher, Xvfb, measure_idle, measure_once  # noqa: E402

# One idle case: the keys typed into the main window, whose chooser has the focus at the start,
# the top-level windows they open, in the order they open ("box" is a message box, answered with
# Return; the "exercise" window gets the focus, as a desktop would give it), and the keys typed
# into the exercise window then: Tab takes the focus from its first button to the answer box.
IdleCase = namedtuple("IdleCase", "label keys windows then")
OPEN = ["Tab", "space"]  # from the chooser to "Εύρεση", pressed
IDLE_CASES = [
    IdleCase("main window", [], [], []),
    IdleCase("+ Form1 mc lesson", ["Down"] + OPEN, ["exercise"], []),
    IdleCase("+ Form2 sym lesson", ["Down"] * 2 + OPEN, ["box", "exercise"], ["Tab"]),
    IdleCase("+ Form4 mc test", ["Down"] * 3 + OPEN, ["exercise"], []),
    IdleCase("+ Form5 sym test", ["Down"] * 4 + OPEN, ["exercise", "box"], ["Tab"]),
]
FLOOR_CASE = IdleCase("empty window", [], [], [])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build_dir")
    parser.add_argument("--runs", type=int, default=15, help="measured runs per program (15)")
    parser.add_argument("--warmup", type=int, default=2, help="discarded rounds first (2)")
    parser.add_argument("--install-peers", action="store_true",
                        help="apt-install gperiodic and kalzium when missing")
    parser.add_argument("--skip-idle", action="store_true", help="leave out the idle test")
    parser.add_argument("--idle-only", action="store_true",
                        help="only the idle test, no start-up rounds")
    parser.add_argument("--idle-runs", type=int, default=3,
                        help="idle periods per program and case (3)")
    parser.add_argument("--idle-after", type=float, default=15.0,
                        help="seconds from the exec to the idle period (15)")
    parser.add_argument("--idle-seconds", type=float, default=10.0,
                        help="length of one idle period (10)")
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
    if args.idle_only and args.skip_idle:
        parser.error("--idle-only and --skip-idle leave nothing to do")
    if args.idle_only:
        args.no_wayland = True  # the idle runs are X11 runs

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

        floor = next(p for p in programs if p.name == "floor")
        if not args.idle_only:
            # Interleaved rounds; the order turns by one each round so no program always runs
            # first.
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

            print_table(programs, floor, args.runs)
            text = next((p for p in programs if p.name == "floor+text"), None)
            if text:
                ratios = []
                for key, heading, _ in COLUMNS:
                    a, b = summary(programs[0].samples[key]), summary(text.samples[key])
                    if a and b:
                        ratios.append("%s %.2fx" % (heading.rsplit(" ", 1)[0], a[0] / b[0]))
                print("zartelio against floor+text (medians): " + ", ".join(ratios))
            # The first complete frame: on X11 the end of the first burst of drawing; on Wayland
            # the first frame weston draws after the exec, since Qt commits a new window's first
            # buffer whole (bench/README.md).
            for p in [p for p in programs if p.weston]:
                x11 = next(q for q in programs if q.name == p.name[: -len(" wayland")])
                first, done = summary(p.samples["paint_ms"]), summary(p.samples["settled_ms"])
                base = summary(x11.samples["settled_ms"])
                if first and done and base:
                    print("%s, first complete frame, Wayland/X11 (medians): %.1f ms / %.1f ms = "
                          "%.2fx; Wayland painted/X11 painted: %.2fx" %
                          (x11.name, first[0], base[0], first[0] / base[0], done[0] / base[0]))
            print("windows as mapped: " + ", ".join("%s %s" % (p.name, "/".join(sorted(p.sizes)))
                                                     for p in programs))
            for p in programs:
                for note in p.notes:
                    print("note: %s: %s" % (p.name, note))

        if not args.skip_idle:
            measure_idle_cases(args, programs, floor, also_names, watcher, env)
        left = processes_with_marker("%d-" % os.getpid(), prefix=True)
        print()
        print("left running by the benchmark: %s" % (left or "nothing"))
    finally:
        if weston is not None:
            weston.stop()
        xvfb.stop()
        shutil.rmtree(workdir, ignore_errors=True)


def measure_idle_cases(args, programs, floor, also_names, watcher, env):
    """Main-thread wake-ups of every zartelio build, the main window alone and with one window
    of each exercise open, and of the floor; the builds alternate within each round."""
    builds = [p for p in programs
              if not p.weston and (p.name == "zartelio" or p.name in also_names)]
    print()
    print("Idle: %d periods of %g s per build and case, from %g s after the exec; the windows "
          "open and focused, no input after the opening" %
          (args.idle_runs, args.idle_seconds, args.idle_after))
    header = "%-12s %-19s %9s %9s %9s %10s %8s %8s" % (
        "build", "case", "wake main", "ctxsw all", "cpu ms", "sched ms", "threads", "quiet s")
    print(header)
    medians = {}
    for case, group in [(c, builds) for c in IDLE_CASES] + [(FLOOR_CASE, [floor])]:
        samples = {p.name: [] for p in group}
        titles = set()
        for i in range(args.idle_runs):
            for p in group:
                s = measure_idle(p, watcher, env, i, case, args.idle_after, args.idle_seconds)
                samples[p.name].append(s["main_switches"])
                titles.add(" | ".join(s["titles"]))
                print("%-12s %-19s %9d %9d %9.0f %10.2f %8s %8.1f" % (
                    p.name, case.label, s["main_switches"], s["all_switches"], s["cpu_ms"],
                    s["run_ms"], s["threads"], s["quiet_s"]), flush=True)
        for name, values in samples.items():
            medians[(name, case.label)] = statistics.median(values)
        titles.discard("")
        if titles:
            print("  windows opened by the keys: " + " || ".join(sorted(titles)))
    print()
    print("Main-thread wake-ups in %g s, %g s after the exec (median of %d):" %
          (args.idle_seconds, args.idle_after, args.idle_runs))
    for case in IDLE_CASES:
        print("  %-19s " % case.label + ", ".join(
            "%s %g" % (p.name, medians[(p.name, case.label)]) for p in builds))
    print("  %-19s floor %g" % (FLOOR_CASE.label, medians[("floor", FLOOR_CASE.label)]))
    for p in programs:
        for note in p.notes:
            if note.startswith("idle"):
                print("note: %s: %s" % (p.name, note))


if __name__ == "__main__":
    main()

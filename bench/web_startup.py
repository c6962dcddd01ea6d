#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""First frame of the program's page in headless Chromium against the floor's.

    bench/web_startup.py [SITE_DIR] [FLOOR_DIR] [--runs N] [--warmup N]

SITE_DIR and FLOOR_DIR default to build-web/site and build-web/floor (scripts/zartelio.sh web).
Each run starts Debian's Chromium afresh, with a new profile (nothing cached, no service
worker), loads the page from a server of its own on 127.0.0.1 that sends every file as gzip -9
makes it, and records the frames the browser draws (Page.startScreencast). The first frame of
the program is the first in which every cell of the table shows its colour where the layout puts
it; the floor's (an empty Qt Widgets window built the same way, bench/floor.cpp) the first in
which its window is painted. Both from the navigation's start (performance.timeOrigin) to the
frame's own timestamp, on loopback and throttled to 10 Mbit/s with 40 ms of latency
(Network.emulateNetworkConditions). Rounds are interleaved; the table prints medians, ranges and
the ratio to the floor of the same condition. Only the standard library and the DevTools client
of tests/web are used. bench/README.md says more.
"""

import argparse
import base64
import os
import signal
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.realpath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))

from devtools import Browser, Failed, StaticServer, chromium_path, decode_png, wait_for  # noqa: E402
from page import Tab  # noqa: E402
from report import summary  # noqa: E402

MBIT = 1_000_000 / 8  # bytes per second
CONDITIONS = [
    ("loopback", None),
    ("10 Mbit/s 40 ms", {"latency": 40, "downloadThroughput": 10 * MBIT,
                         "uploadThroughput": 10 * MBIT}),
]
FLOOR_FACE = (239, 239, 239)  # an empty window's face in Qt's Fusion palette


def table_drawn(tab):
    """A test of a frame: every cell in its colour, at the place the live page shows now."""
    layout, _ = tab.wait_for_table()
    return lambda picture: not tab.table_faults(layout, picture)


def floor_drawn(tab):
    """A test of a frame: the floor's window painted in its face (before, its frame's light
    grey shows through the empty canvas)."""
    def painted(picture=None):
        windows = tab.windows()
        if not windows:
            return False
        box = windows[0]["canvas"]
        picture = picture or tab.page.screenshot()
        area = (box[2] - box[0]) * (box[3] - box[1])
        return area > 0 and picture.count(FLOOR_FACE, 3, box) >= 0.9 * area
    wait_for(painted, "the floor's window painted")
    return painted


def one_run(work, url, drawn, network):
    """ms from the navigation's start to the first frame that passes the test, and the bytes
    the page fetched."""
    with Browser(work) as browser:
        tab = Tab(browser)
        page = tab.page
        page.send("Network.setCacheDisabled", {"cacheDisabled": True})
        if network:
            page.send("Network.emulateNetworkConditions", dict(offline=False, **network))
        frames, fetched = [], []

        def note(event):
            if event.get("sessionId") != page.session:
                return
            if event.get("method") == "Page.screencastFrame":
                frames.append(event["params"])
                browser.post("Page.screencastFrameAck",
                             {"sessionId": event["params"]["sessionId"]}, page.session)
            elif event.get("method") == "Network.loadingFinished":
                fetched.append(event["params"].get("encodedDataLength", 0))
        browser.listen(note)
        page.send("Page.startScreencast", {"format": "png", "everyNthFrame": 1})
        page.navigate(url)
        test = drawn(tab)
        page.send("Page.stopScreencast")
        origin = page.evaluate("performance.timeOrigin")
        for frame in list(frames):
            if test(decode_png(base64.b64decode(frame["data"]))):
                return frame["metadata"]["timestamp"] * 1000 - origin, sum(fetched)
        raise Failed("no frame of %d passed, though the page shows it now" % len(frames))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    top = os.path.join(HERE, "..")
    parser.add_argument("site", nargs="?", default=os.path.join(top, "build-web", "site"))
    parser.add_argument("floor", nargs="?", default=os.path.join(top, "build-web", "floor"))
    parser.add_argument("--runs", type=int, default=5, help="measured runs per case (5)")
    parser.add_argument("--warmup", type=int, default=1, help="discarded rounds first (1)")
    args = parser.parse_args()
    if args.runs < 1:
        parser.error("--runs must be at least 1")
    for folder in (args.site, args.floor):
        if not os.path.isfile(os.path.join(folder, "index.html")):
            sys.exit("%s has no index.html: build it first (scripts/zartelio.sh web)" % folder)
    # A stopped benchmark still ends its browser and its servers on the way out.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("stopped"))
    signal.signal(signal.SIGHUP, lambda *_: sys.exit("stopped"))

    work = tempfile.mkdtemp(prefix="zartelio-web-bench-")
    servers = {"zartelio": StaticServer(args.site, gzip=True),
               "floor": StaticServer(args.floor, gzip=True)}
    tests = {"zartelio": table_drawn, "floor": floor_drawn}
    samples = {(c, p): [] for c, _ in CONDITIONS for p in servers}
    fetched = {}
    try:
        version = subprocess.run([chromium_path(), "--version"], capture_output=True,
                                 text=True).stdout.strip()
        print("%s, headless, 1280x800 CSS px at 1 device px each; pages from 127.0.0.1, "
              "every file gzip -9; a fresh profile each run; cpu: %d logical" % (
                  version, os.cpu_count()), flush=True)
        names = list(servers)
        for round_ in range(args.warmup + args.runs):
            for condition, network in CONDITIONS:
                # The order turns by one each round.
                for name in names[round_ % 2:] + names[:round_ % 2]:
                    ms, size = one_run(work, servers[name].url, tests[name], network)
                    fetched[name] = size
                    if round_ >= args.warmup:
                        samples[(condition, name)].append(ms)
                    print("  round %d%s, %s, %s: %.0f ms" % (
                        round_ + 1, " (warm-up)" if round_ < args.warmup else "", condition,
                        name, ms), flush=True)
    finally:
        for server in servers.values():
            server.stop()
        shutil.rmtree(work, ignore_errors=True)

    print()
    print("First frame, ms from the navigation's start: median (min-max) of %d runs and the "
          "median's ratio to the floor's in the same condition." % args.runs)
    rows = [["condition", "program", "first frame ms", "ratio", "fetched bytes"]]
    for condition, _ in CONDITIONS:
        floor = summary(samples[(condition, "floor")])
        for name in servers:
            s = summary(samples[(condition, name)])
            rows.append([condition, name, "%.0f (%.0f-%.0f)" % s[:3],
                         "%.2fx" % (s[0] / floor[0]), "%d" % fetched[name]])
    widths = [max(len(r[i]) for r in rows) for i in range(len(rows[0]))]
    for r in rows:
        print("  ".join(c.ljust(w) if i < 2 else c.rjust(w)
                        for i, (c, w) in enumerate(zip(r, widths))))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The program's site in Debian's Chromium, headless, driven through the DevTools protocol as a
pupil's browser would be: the table drawn in its colours, the names on hover and on a tap, a
lesson to its end by keys and one by taps, the keyboard notice before the symbol lesson, the
phone's views, the visit with no network, the accessibility tree, and no error in the console of
any of them.

Usage: check_site.py SITE_DIR [--floor FLOOR_DIR] [--only NAME[,NAME…]] [--out DIR]
SITE_DIR is build-web/site (scripts/zartelio.sh web), served as it is on 127.0.0.1 by a server
of this script's own; with FLOOR_DIR (build-web/floor, an empty Qt window's page) the table's
check is first shown to fail on a page without the program. Each check starts a Chromium of its own with a fresh profile in a temporary
folder and ends it. Prints a line per check, then "web: N passed, N failed"; a failed check
leaves a screenshot in DIR (default: build-web/test-out). Exits 1 when any check failed.
"""

import argparse
import contextlib
import os
import shutil
import sys
import tempfile
import time
import traceback
from collections import Counter

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))

import program  # noqa: E402
from devtools import Browser, Failed, StaticServer, close, wait_for  # noqa: E402
from page import ALL, Tab, free_green  # noqa: E402

MAIN = "ΖΑΡΤΕΛΙΟ"
EXERCISE = "ΟΝΟΜΑΣΙΑ"
BOX = "Ζαρτέλιο"  # the message boxes' title (platform/ProgramInfo.h)
TOOLTIP = (255, 255, 220)  # Qt's tooltip face (QPalette's ToolTipBase)
OUTLINE = (38, 112, 158)  # Fusion's outline of a default button: the highlight, darkened
FINGER = 24  # CSS px: the least width of a target for a finger (WCAG 2.5.8)


class Run:
    def __init__(self, site, floor, out):
        self.site, self.floor, self.out = site, floor, out
        self.work = tempfile.mkdtemp(prefix="zartelio-web-")
        self.server = StaticServer(site)
        self.current = None  # the check running

    @contextlib.contextmanager
    def browser(self):
        """A browser of the check's own; when the check fails, a screenshot of each of its
        pages goes to the out folder first."""
        with Browser(self.work) as browser:
            try:
                yield browser
            except BaseException:
                os.makedirs(self.out, exist_ok=True)
                for i, page in enumerate(browser.pages):
                    with contextlib.suppress(Exception):
                        page.save_screenshot(os.path.join(self.out, "%s-%d.png" % (
                            self.current, i + 1)))
                raise

    def close(self):
        self.server.stop()
        shutil.rmtree(self.work, ignore_errors=True)


# ------------------------------------------------------------------------------------------
# What the checks share


def cell(caption):
    return next(c for c in program.cells() if c.caption == caption)


def css_box(tab, box):
    """A box in device pixels as CSS pixels."""
    k = tab.scale_factor
    return tuple(v / k for v in box)


def centre(box):
    return (box[0] + box[2]) / 2, (box[1] + box[3]) / 2


def untitled(tab, exclude=()):
    """The windows without a title bar text: tooltips, names, popups."""
    return [w for w in tab.windows() if not w["title"] and w["id"] not in exclude]


def name_window_faults(tab, window):
    """A name is a small window in the tooltip's face with dark text on it."""
    picture = tab.page.screenshot()
    k = tab.scale_factor
    box = [v * k for v in window["canvas"]]
    area = max(1, (box[2] - box[0]) * (box[3] - box[1]))
    face = picture.count(TOOLTIP, 6, box)
    text = sum(1 for p in picture.region(*box) if max(p) < 110)
    faults = []
    if face < area * 0.5:
        faults.append("only %d of %d pixels in the tooltip's face" % (face, area))
    if text < area * 0.02:
        faults.append("no text in it (%d dark pixels)" % text)
    return faults


def errors_of(tab):
    errors = tab.page.errors()
    if errors:
        raise Failed("the console: " + " | ".join("%s: %s" % e for e in errors[:5]))


def has_ring(picture, box, scale):
    """Whether the focus ring stands along the box's top and bottom edges: two pixels of
    white, then two of black, inside the control's edge (access/FocusRing), times the scale.
    (A radio button's indicator covers its left edge.)"""
    ring = max(1, round(2 * scale))

    def along(values):
        # From outside in: a run of white of about the ring's width (the face outside may be
        # as light), followed at once by as much black.
        runs = []
        for v in values:
            kind = "w" if min(v) >= 225 else ("b" if max(v) <= 40 else "-")
            if runs and runs[-1][0] == kind:
                runs[-1][1] += 1
            else:
                runs.append([kind, 1])
        return any(a[0] == "w" and b[0] == "b" and a[1] >= ring - 1 and b[1] >= ring - 1
                   for a, b in zip(runs, runs[1:]))
    left, top, right, bottom = (int(round(v)) for v in box)
    reach = 4 * ring + 3
    for x in ((2 * left + right) // 3, (left + 2 * right) // 3):
        if not 0 <= x < picture.width:
            return False
        down = [picture.pixel(x, y) for y in range(max(0, top - 3),
                                                   min(picture.height, top + reach))]
        up = [picture.pixel(x, y) for y in range(min(picture.height - 1, bottom + 2),
                                                 max(-1, bottom - reach), -1)]
        if not (along(down) and along(up)):
            return False
    return True


class Exercise:
    """The multiple-choice window's controls in device pixels: its client area starts below
    its menu bar, as tall as the main window's at the same zoom."""

    def __init__(self, tab, window, main_layout, main_window):
        k = tab.scale_factor
        self.tab, self.scale = tab, main_layout.scale
        menu = main_layout.top - main_window["canvas"][1] * k
        self.left, self.top = window["canvas"][0] * k, window["canvas"][1] * k + menu
        self.places = program.choice_layout()

    def box(self, place):
        left = self.left + program.pixels(place.left, self.scale)
        top = self.top + program.pixels(place.top, self.scale)
        return (left, top, left + program.pixels(place.width, self.scale),
                top + program.pixels(place.height, self.scale))

    def option(self, n):
        frame, option = self.places["frame"], self.places["options"][n - 1]
        return self.box(program.Place(frame.left + option.left, frame.top + option.top,
                                      option.width, option.height))

    def button(self):
        return self.box(self.places["buttons"])


def wait_ring(tab, box, scale, what):
    return wait_for(lambda: has_ring(tab.page.screenshot(), box, scale),
                    "the focus ring on " + what, timeout=20, interval=0.02)


def tab_to(tab, box, scale, what, most=130):
    """Presses Tab until the ring stands on the box."""
    for _ in range(most):
        if has_ring(tab.page.screenshot(), box, scale):
            return
        tab.page.key("Tab")
    raise Failed("%d presses of Tab never put the focus on %s" % (most, what))


def final_message(tab):
    """The final message's text as the accessibility tree gives it."""
    return [name for role, name, _, _ in tab.ax_nodes()
            if role == "StaticText" and name and "ποσοστό" in name]


def counters(tab):
    """(right, wrong) as the exercise window's counters read in the accessibility tree."""
    found = {}
    for role, name, _, _ in tab.ax_nodes():
        words = (name or "").split()
        if role == "StaticText" and len(words) == 3 and words[1] == "=" and \
                words[0] in ("Σωστές", "Λανθασμένες") and words[2].lstrip("-").isdigit():
            found[words[0]] = int(words[2])
    return found.get("Σωστές"), found.get("Λανθασμένες")


def default_button(tab, window):
    """The box (CSS px) of the window's default button, which Fusion outlines in a dark shade
    of the highlight (the accessibility tree places a message box's buttons outside it)."""
    k = tab.scale_factor
    picture = tab.page.screenshot()
    left, top, right, bottom = (int(v * k) for v in window["canvas"])
    xs, ys = [], []
    for y in range(top, min(bottom, picture.height)):
        for x in range(left, min(right, picture.width)):
            if close(picture.pixel(x, y), OUTLINE, 24):
                xs.append(x)
                ys.append(y)
    if len(xs) < 40:
        return None
    return min(xs) / k, min(ys) / k, (max(xs) + 1) / k, (max(ys) + 1) / k


def choose_entry(tab, layout, n, by):
    """Chooses the n-th exercise in the chooser: by "keys" (the chooser has the focus) with
    Down, or by "tap"/"click" on the arrow, then on the entry in the list."""
    chooser = layout.box(program.main_window_boxes()["ChooserPlace"])
    if by == "keys":
        for _ in range(n):
            tab.page.key("ArrowDown")
        return
    k = tab.scale_factor
    press = tab.page.touch if by == "tap" else tab.page.click
    before = {w["id"] for w in tab.windows()}
    arrow = ((chooser[2] - 6 * layout.scale) / k, (chooser[1] + chooser[3]) / 2 / k)
    press(*arrow)
    popup = wait_for(lambda: untitled(tab, before), "the chooser's list", timeout=20)[0]
    left, top, right, bottom = popup["canvas"]
    entries = len(program.entries())
    row = (bottom - top) / entries
    press((left + right) / 2, top + row * (n - 0.5))
    wait_for(lambda: not any(w["id"] == popup["id"] for w in tab.windows()),
             "the chooser's list to close", timeout=20)


# ------------------------------------------------------------------------------------------
# The checks


def check_table(run, scheme):
    """The main window draws every cell where the layout puts it, in its role's colour of the
    light palette whatever the browser's colour scheme, and every caption stands out from its
    face."""
    with run.browser() as browser:
        tab = Tab(browser, scheme=scheme)
        tab.open(run.server.url)
        layout, picture = tab.wait_for_table()
        faults = []
        for c in program.cells():
            box = layout.box((c.left, c.top, c.width, c.height))
            inset = 3 * tab.scale_factor
            pixels = picture.region(box[0] + inset, box[1] + inset, box[2] - inset,
                                    box[3] - inset)
            face = Counter(pixels).most_common(1)[0][0]
            contrast = max(_contrast(face, p) for p in pixels)
            if contrast < 3:
                faults.append("%s %.1f:1" % (c.caption, contrast))
        if faults:
            raise Failed("captions that do not stand out from their face (3:1 at least): " +
                         ", ".join(faults[:12]) + (" …" if len(faults) > 12 else ""))
        errors_of(tab)
        return "scale %.2f, %s scheme" % (layout.scale, scheme)


def _luminance(rgb):
    def channel(v):
        v /= 255
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(v) for v in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def _contrast(a, b):
    la, lb = sorted((_luminance(a), _luminance(b)))
    return (lb + 0.05) / (la + 0.05)


HOVERED = ["H", "Fe", "Zn", "Lu", "Og", "La", "Np"]


def check_hover(run):
    """The mouse resting on a cell shows its name near the pointer, in a tooltip whose width
    follows the name; moved to the next cell, the name follows; it goes once the pointer has
    left the table."""
    with run.browser() as browser:
        tab = Tab(browser)
        tab.open(run.server.url)
        layout, _ = tab.wait_for_table()
        widths = {}
        for caption in HOVERED:
            c = cell(caption)
            x, y = centre(css_box(tab, layout.box((c.left, c.top, c.width, c.height))))
            tab.page.move(x - 3, y - 3)
            tab.page.move(x, y)

            def near():
                names = [w for w in untitled(tab) if
                         w["canvas"][0] - 60 <= x <= w["canvas"][2] + 60 and
                         w["canvas"][1] - 60 <= y <= w["canvas"][3] + 60]
                return names[0] if len(names) == 1 else None
            seen = {}

            def settled():
                # The same place at two looks in a row, and drawn as a name.
                now = near()
                before, seen["name"] = seen.get("name"), now
                if not now or now != before:
                    return None
                seen["faults"] = name_window_faults(tab, now)
                return None if seen["faults"] else now
            try:
                name = wait_for(settled, "the name of %s near the pointer" % caption,
                                timeout=30)
            except Failed:
                if seen.get("faults"):
                    raise Failed("the name of %s: %s" % (caption, "; ".join(seen["faults"])))
                raise
            widths[caption] = name["canvas"][2] - name["canvas"][0]
        names = {c: cell(c).tooltip.strip() for c in HOVERED}
        for a in HOVERED:
            for b in HOVERED:
                if len(names[a]) >= len(names[b]) + 4 and widths[a] <= widths[b]:
                    raise Failed("the name of %s (%r) is no wider than that of %s (%r): %s"
                                 % (a, names[a], b, names[b], widths))
        # Off the table onto the window's free green: the name goes.
        tab.page.move(*centre(css_box(tab, layout.box(free_green()))))
        wait_for(lambda: not untitled(tab), "the name to go", timeout=30)
        errors_of(tab)
        return "widths " + ", ".join("%s %d" % (c, widths[c]) for c in HOVERED)


TAPPED = ["Fe", "H", "Lu", "Og", "Pm"]
# Timed to the name's going, after a lift: the first and the last cell; the others are tapped
# while the name before is still shown.
TIMED = {"Fe", "Pm"}


def check_tap(run):
    """A finger on a cell shows its name just above it (beside it at the top edge of the
    page) while it rests; once it lifts the name stays where it was for the time TouchNames
    gives it, or until the next tap puts the next cell's name in its place. Qt closes a
    tooltip on every release, and the program opens it again at once, so the name after the
    lift is a window of its own in the same place."""
    with run.browser() as browser:
        tab = Tab(browser, touch=True)
        tab.open(run.server.url)
        layout, _ = tab.wait_for_table()
        shown_ms = program.shown_after_tap_ms()
        stays, replaced = {}, []
        for caption in TAPPED:
            c = cell(caption)
            box = css_box(tab, layout.box((c.left, c.top, c.width, c.height)))
            x, y = centre(box)
            before = untitled(tab)
            seen = {}

            def placed(name):
                left, top, right, bottom = name["canvas"]
                above = bottom <= box[1] + 2 and right > box[0] and left < box[2]
                beside = top < box[3] and bottom > box[1] and (left >= box[2] - 2 or
                                                               right <= box[0] + 2)
                return above or beside

            def settled():
                # One name, drawn as a name where the finger leaves it free, at two looks in a
                # row (the program shows it where Qt puts a tooltip first, then moves it).
                names = untitled(tab)
                now = names[0]["canvas"] if len(names) == 1 else None
                last, seen["canvas"] = seen.get("canvas"), now
                if now is None or now != last:
                    return None
                seen["faults"] = name_window_faults(tab, names[0])
                if not placed(names[0]):
                    seen["faults"].append("it covers the finger on the cell at %s, at %s" % (
                        [round(v) for v in box], [round(v) for v in now]))
                return None if seen["faults"] else names[0]

            def resting():
                try:
                    seen["name"] = wait_for(settled, "the name of %s while the finger rests"
                                            % caption, timeout=30)
                except Failed:
                    if seen.get("faults"):
                        raise Failed("the name of %s: %s" % (caption, "; ".join(
                            seen["faults"]))) from None
                    raise
                seen["lifted"] = time.monotonic()  # just before the finger lifts
            tab.page.touch(x, y, resting)
            if before:
                replaced.append(caption)
            at = seen["name"]["canvas"]

            def still_there():
                names = [w for w in untitled(tab)
                         if all(abs(a - b) <= 2 for a, b in zip(w["canvas"], at))]
                return names and not name_window_faults(tab, names[0])
            wait_for(still_there, "the name of %s where it was, once the finger has lifted"
                     % caption, timeout=20)
            if caption in TIMED:
                wait_for(lambda: not untitled(tab), "the name of %s to go after the finger"
                         % caption, timeout=30)
                # From before the lift to a look after the name went: never shorter than it
                # stood. Qt's coarse timers may fire up to 5 % early; a margin beyond that.
                stays[caption] = time.monotonic() - seen["lifted"]
                if stays[caption] < 0.9 * shown_ms / 1000:
                    raise Failed("the name of %s went %.1f s after the finger lifted, not %.1f s"
                                 % (caption, stays[caption], shown_ms / 1000))
        errors_of(tab)
        return "shown after the lift %s; put in place of the one before: %s" % (
            ", ".join("%s %.1f s" % item for item in stays.items()),
            ", ".join(replaced) or "none (each had gone before the next tap)")


def check_notice(run):
    """The symbol lesson opens only once the keyboard notice is answered: until OK the notice
    stands over a blocked main window and no lesson window exists."""
    with run.browser() as browser:
        tab = Tab(browser)
        tab.open(run.server.url)
        layout, _ = tab.wait_for_table()
        choose_entry(tab, layout, 2, "click")
        tab.page.click(*centre(css_box(tab, layout.box(program.main_window_boxes()["FindPlace"]))))
        box = tab.window(BOX, timeout=20)
        # Drawn, and still alone: nothing has opened under it.
        picture = tab.page.screenshot()
        k = tab.scale_factor
        if picture.count((255, 255, 255), 250, [v * k for v in box["canvas"]]) == 0:
            raise Failed("the notice's window shows nothing")
        titles = tab.titles()
        if any(t and t.startswith(EXERCISE) for t in titles):
            raise Failed("the lesson opened before the notice was answered: %s" % titles)
        main = next(w for w in tab.windows() if w["title"].startswith(MAIN))
        if not main["blocked"]:
            raise Failed("the main window takes input while the notice stands")
        tab.page.key("Enter")
        lesson = tab.window(EXERCISE, timeout=20)
        if any(w["title"] == BOX for w in tab.windows()):
            raise Failed("the notice is still there with the lesson open")
        errors_of(tab)
        return "the lesson (%s) opened after Return on the notice" % lesson["id"]


def open_lesson(tab, layout, by):
    """Opens the multiple-choice lesson from the main window."""
    find = layout.box(program.main_window_boxes()["FindPlace"])
    if by == "keys":
        chooser = layout.box(program.main_window_boxes()["ChooserPlace"])
        tab_to(tab, chooser, layout.scale, "the chooser")
        choose_entry(tab, layout, 1, "keys")
        tab.page.key("Tab")
        wait_ring(tab, find, layout.scale, "Εύρεση")
        tab.page.key(" ")
    else:
        choose_entry(tab, layout, 1, "tap")
        tab.page.touch(*centre(css_box(tab, find)))
    return tab.window(EXERCISE, timeout=20)


def check_lesson(run, by):
    """The multiple-choice lesson to its end, every question answered right: by keys alone
    (Tab, the arrows, Space and Return, each step checked against the focus ring on the
    screen) or by taps alone (on the option, then on "Έλεγχος"), then the final message with
    100 %, its OK, and "Τέλος" closes the window."""
    with run.browser() as browser:
        tab = Tab(browser, touch=by == "taps")
        tab.open(run.server.url)
        layout, _ = tab.wait_for_table()
        main = tab.window(MAIN)
        # The screen reader support, to read the final message; then the page's focus back on
        # the program, as a pupil's first click gives it.
        tab.enable_screen_reader()
        tab.page.click(*centre(css_box(tab, layout.box(free_green()))))
        if by == "keys":
            # The main window opened with the focus on the chooser, as on the desktop.
            wait_ring(tab, layout.box(program.main_window_boxes()["ChooserPlace"]),
                      layout.scale, "the chooser, where the main window opens")
        window = open_lesson(tab, layout, "keys" if by == "keys" else "tap")
        exercise = Exercise(tab, window, layout, main)
        scale = layout.scale
        # Where the focus rests as the window opens: on the first option on the desktop.
        opened_on = wait_for(lambda: next((n for n in range(1, 7) if has_ring(
            tab.page.screenshot(), exercise.option(n), layout.scale)), None),
            "the focus ring on one of the options as the lesson opens", timeout=20) \
            if by == "keys" else 1
        checked = opened_on
        for q in program.questions():
            option, button = exercise.option(q.right), exercise.button()
            if by == "keys":
                if q.number > 1:
                    tab.page.key("Tab")
                wait_ring(tab, exercise.option(checked), scale,
                          "option %d of question %d" % (checked, q.number))
                while checked != q.right:
                    tab.page.key("ArrowDown" if checked < q.right else "ArrowUp")
                    checked += 1 if checked < q.right else -1
                tab.page.key(" ")
                wait_ring(tab, option, scale, "option %d of question %d" % (q.right, q.number))
                tab.page.key("Tab")
                wait_ring(tab, button, scale, "Έλεγχος of question %d" % q.number)
                tab.page.key(" ")
            else:
                # On the option's round indicator: a radio button takes a press on its
                # indicator and its text only, not on the rest of its width.
                tab.page.touch((option[0] + 8 * scale) / tab.scale_factor,
                               (option[1] + option[3]) / 2 / tab.scale_factor)
                tab.page.touch(*centre(css_box(tab, button)))
            # The verdict, as the counters show it.
            wait_for(lambda: counters(tab) == (q.number, 0),
                     "question %d answered right by %s (Σωστές, Λανθασμένες: %s)" % (
                         q.number, by, counters(tab)), timeout=20)
        final = tab.window(BOX, timeout=20)
        texts = wait_for(lambda: final_message(tab), "the final message in the "
                         "accessibility tree", timeout=20)
        if not any("100%" in t for t in texts):
            raise Failed("the final message says %r, not 100%%" % texts)
        if by == "keys":
            tab.page.key("Enter")
        else:
            ok = wait_for(lambda: default_button(tab, final), "the OK button of the final "
                          "message", timeout=20)
            tab.page.touch(*centre(ok))
        wait_for(lambda: not any(w["title"] == BOX for w in tab.windows()),
                 "the final message to close", timeout=20)
        if not any(w["id"] == window["id"] for w in tab.windows()):
            raise Failed("the lesson window closed with the final message, before Τέλος")
        if by == "keys":
            wait_ring(tab, exercise.button(), scale, "Τέλος")
            tab.page.key(" ")
        else:
            tab.page.touch(*centre(css_box(tab, exercise.button())))
        wait_for(lambda: not any(w["id"] == window["id"] for w in tab.windows()),
                 "Τέλος to close the lesson", timeout=20)
        errors_of(tab)
        if opened_on != 1:
            raise Failed("finished by keys, but the lesson opened with the focus on option %d, "
                         "not on the first as on the desktop" % opened_on)
        return texts[0].strip()


def _greenish(pixel):
    """The window's green, or green seen through a cell's soft edge: what stands between two
    cells and around them (app/Form01.cpp's Background, 0/255/125)."""
    r, g, b = pixel
    return g - r > 60 and g - b > 30


def drawn_cells(layout, picture):
    """Where each cell's face starts (device px), found in the picture: from the cell's centre
    leftwards to the green that edges it, along three rows of its height (the rightmost: a
    caption's glyph or a marker beside the cell can only reach further left)."""
    starts = {}
    for c in program.cells():
        left, top, right, bottom = layout.box((c.left, c.top, c.width, c.height))
        x0 = int((left + right) / 2)
        found = []
        for fraction in (0.3, 0.5, 0.7):
            y = int(top + (bottom - top) * fraction)
            x = x0
            while x > 0 and not _greenish(picture.pixel(x - 1, y)):
                x -= 1
            found.append(x)
        starts[c.caption] = max(found)
    return starts


def cell_widths(tab, layout, picture):
    """The cells' widths as drawn, in CSS px: each cell with a neighbour drawn over its right
    edge (every cell but the last of a row, Lu and Lr among them) from where its face starts to
    where the neighbour's does; and the scale the full cells are drawn at, as CSS px per pixel
    of the layout at 100 %, from the sum of those spans over the sum of the layout's steps.
    Returns ({caption: (drawn CSS px, the layout's step in its pixels)}, CSS px per pixel)."""
    cells = program.cells()
    starts = drawn_cells(layout, picture)
    k = tab.scale_factor
    spans = {}
    for c in cells:
        over = [d for d in cells if d.top == c.top and c.left < d.left < c.left + c.width]
        if over:
            d = min(over, key=lambda d: d.left)
            spans[c.caption] = ((starts[d.caption] - starts[c.caption]) / k,
                                program.pixels(d.left - c.left))
    full = max(c.width for c in cells)
    steps = [spans[c.caption] for c in cells if c.width == full and c.caption in spans]
    return spans, sum(px for px, _ in steps) / sum(step for _, step in steps)


def check_phone(run, width, height):
    """A phone held sideways shows the whole main window with no scrolling, every full cell at
    least 24 CSS px wide and the two narrow cells (Lu, Lr) no narrower than the layout makes
    them beside a full cell, as the picture shows them; held upright the window keeps that
    size, the page below it is free, and a finger swiping along it pans the page."""
    with run.browser() as browser:
        tab = Tab(browser, width=width, height=height, scale_factor=2, mobile=True, touch=True)
        tab.whole_page = True  # upright, the window reaches beyond the page's width
        tab.open(run.server.url)
        layout, picture = tab.wait_for_table()
        faults = []
        cells = program.cells()
        spans, per_pixel = cell_widths(tab, layout, picture)
        full = max(c.width for c in cells)
        # A full cell's place (the program's pixels at 100 %, Twips::ToPixels: to the nearest)
        # at the scale the cells are drawn apart.
        full_css = program.whole_pixels(full) * per_pixel
        if full_css < FINGER:
            faults.append("the full cells are %.2f CSS px wide, less than %d" % (
                full_css, FINGER))
        # The narrow cells as drawn, against the layout's step to the next cell at that scale;
        # a device pixel for the soft edges.
        narrow = {c.caption: spans[c.caption] for c in cells if c.width < full}
        thin = ["%s %.1f px, not %.1f" % (caption, px, step * per_pixel)
                for caption, (px, step) in narrow.items()
                if px < step * per_pixel - 1 / tab.scale_factor]
        if thin:
            faults.append("narrow cells drawn narrower than the layout makes them beside the "
                          "full cells: " + ", ".join(thin))
        sizes = tab.page.evaluate(
            "({iw: innerWidth, ih: innerHeight, sw: document.documentElement.scrollWidth,"
            " sh: document.documentElement.scrollHeight})")
        frame = tab.page.evaluate(
            "(%s('.qt-window').map(w => w.getBoundingClientRect())"
            ".map(r => [r.left, r.top, r.right, r.bottom]))[0]" % ALL)
        if width > height:
            if sizes["sw"] > sizes["iw"] or sizes["sh"] > sizes["ih"]:
                faults.append("the page scrolls: %s" % sizes)
            if frame[0] < 0 or frame[1] < 0 or frame[2] > width + 0.5 or frame[3] > height + 0.5:
                faults.append("the main window %s is not inside the %d×%d page" % (
                    frame, width, height))
        else:
            if sizes["sw"] + 0.5 < frame[2]:
                faults.append("upright the page does not reach the window's right edge: %s, "
                              "window %s" % (sizes, frame))
            # A pupil pans by the page below the window: on the window a finger is the
            # program's (Qt's wasm platform takes every touch there), so without a free strip
            # of a finger's height there is nothing to pan by.
            if frame[3] > height - FINGER:
                faults.append("upright the window reaches %.0f of the page's %d px height: no "
                              "free page below it to pan by" % (frame[3], height))
            else:
                y = (frame[3] + height) / 2
                tab.page.swipe(width * 3 / 4, y, width / 4, y)
                with contextlib.suppress(Failed):
                    wait_for(lambda: tab.page.evaluate("scrollX") > 0, "the page to pan",
                             timeout=5)
                sizes["panned"] = tab.page.evaluate("scrollX")
                if sizes["panned"] <= 0:
                    faults.append("a swipe along the free page below the window does not pan "
                                  "the page")
        if faults:
            raise Failed("; ".join(faults))
        errors_of(tab)
        apart = [px for c, (px, _) in spans.items() if cell(c).width == full]
        return "full cells %.1f CSS px (drawn %.1f to %.1f apart), %s; page %s" % (
            full_css, min(apart), max(apart),
            ", ".join("%s %.1f" % (c, px) for c, (px, _) in narrow.items()), sizes)


def check_offline(run):
    """After one visit the page opens with no network and no server: the service worker's
    copy starts the program, on a reload and in a new tab."""
    server = StaticServer(run.site)  # one of its own, to take away
    try:
        with run.browser() as browser:
            tab = Tab(browser)
            tab.open(server.url)
            tab.wait_for_table()
            wait_for(lambda: tab.page.evaluate(
                "navigator.serviceWorker.ready.then(r => !!r.active && "
                "r.active.state === 'activated')", await_promise=True),
                "the service worker to be active")
            wait_for(lambda: tab.page.evaluate("!!navigator.serviceWorker.controller"),
                     "the service worker to control the page")
            server.stop()
            offline = {"offline": True, "latency": 0, "downloadThroughput": -1,
                       "uploadThroughput": -1}
            tab.page.send("Network.emulateNetworkConditions", offline)
            tab.page.reload()
            tab.wait_for_table("the table drawn again with no network")
            errors_of(tab)
            again = Tab(browser)
            again.page.send("Network.emulateNetworkConditions", offline)
            again.open(server.url)
            again.wait_for_table("the table in a new tab with no network")
            errors_of(again)
        return "%d requests before the server went" % len(server.requests)
    finally:
        server.stop()


def _words(text):
    return " ".join((text or "").split())


# What Qt 6.8's wasm accessibility does not bring into the browser's tree, each with the reason
# seen in Qt's qwasmaccessibility.cpp. The check fails on any other gap, and also when one of
# these is found reachable after all, so that the list stays true.
KNOWN_GAPS = {
    "entries": "the chooser's entries: its list's items belong to no window of Qt's until the "
               "list is open, and Qt places them nowhere (\"Unable to find window\")",
    "option-names": "the options' symbols: Qt makes an <input type=radio> and writes the name "
                    "as its inner HTML, which gives an input no name",
    "answer-box-name": "the answer box's name (the question): Qt sets it as the <input>'s "
                       "name attribute, which is no accessible name",
    "misplaced": "the message boxes' controls: Qt places them outside the box's window "
                 "(at negative offsets), so a finger exploring the screen does not meet them",
}


def check_accessibility(run):
    """With Qt's screen reader support switched on (its "Enable Screen Reader" button, pressed
    through the tree), the browser's accessibility tree holds what a blind pupil needs: the 118
    cells, each named by its symbol and described by its Greek name, the chooser's entries and
    "Εύρεση"; in the multiple-choice lesson the question, the six options named by their
    symbols, "Έλεγχος" and the counters; the keyboard notice's text and its OK; in the symbol
    lesson the answer box named by the question. Every control stands inside its window.
    Compares what is missing with KNOWN_GAPS."""
    with run.browser() as browser:
        tab = Tab(browser)
        tab.open(run.server.url)
        layout, _ = tab.wait_for_table()
        tab.enable_screen_reader()
        gaps = {}
        cells = {c.caption: _words(c.tooltip) for c in program.cells()}

        def cells_missing():
            seen = {name: _words(description) for role, name, description, _ in tab.ax_nodes()
                    if role == "button"}
            return ["%s (%r)" % (c, seen.get(c)) for c in cells if seen.get(c) != cells[c]]
        with contextlib.suppress(Failed):
            wait_for(lambda: not cells_missing(), "the 118 cells in the tree", timeout=30)
        if cells_missing():
            gaps["cells"] = ", ".join(cells_missing()[:10])
        names = {_words(name) for _, name, _, _ in tab.ax_nodes()}
        if "Εύρεση" not in names:
            gaps["find"] = "Εύρεση"
        entries = [e for e in program.entries() if _words(e) not in names]
        if entries:
            gaps["entries"] = "%d of %d" % (len(entries), len(program.entries()))
        misplaced = _outside_windows(tab, tab.windows())

        # The multiple-choice lesson.
        find = centre(css_box(tab, layout.box(program.main_window_boxes()["FindPlace"])))
        choose_entry(tab, layout, 1, "click")
        tab.page.click(*find)
        lesson = tab.window(EXERCISE, timeout=20)
        first = program.questions()[0]
        wanted = [program.lesson_prompt(), "Έλεγχος", "ΕΡΩΤΗΣΗ 1", "Σωστές = 0",
                  "Λανθασμένες = 0", "Προσπάθειες 0"]

        def lesson_gaps():
            nodes = tab.ax_nodes()
            radios = [_words(name) for role, name, _, _ in nodes if role == "radio"]
            names = {_words(name) for _, name, _, _ in nodes}
            found = {}
            labels = [t for t in wanted if t not in names]
            if labels:
                found["lesson"] = ", ".join(labels)
            if len(radios) != 6:
                found["options"] = "%d options, not 6" % len(radios)
            unnamed = [c for c in first.candidates if c not in radios]
            if unnamed:
                found["option-names"] = "named %s, not %s" % (radios, first.candidates)
            return found
        # Once the lesson's labels and its six options are in the tree, the rest would be too.
        with contextlib.suppress(Failed):
            wait_for(lambda: not {"lesson", "options"} & set(lesson_gaps()),
                     "the lesson's labels and options", timeout=30)
        gaps.update(lesson_gaps())
        misplaced += _outside_windows(tab, tab.windows())

        # The symbol lesson, after the notice.
        tab.page.click(*centre(css_box(tab, layout.box(free_green()))))
        choose_entry(tab, layout, 2, "click")
        tab.page.click(*find)
        tab.window(BOX, timeout=20)
        names = {_words(name) for _, name, _, _ in tab.ax_nodes()}
        if _words(program.keyboard_notice()) not in names:
            gaps["notice"] = "the keyboard notice's text"
        if "OK" not in names:
            gaps["notice-ok"] = "the notice's OK"
        misplaced += _outside_windows(tab, tab.windows())
        tab.page.key("Enter")
        wait_for(lambda: next((w for w in tab.windows() if w["title"] and
                               w["title"].startswith(EXERCISE) and w["id"] != lesson["id"]),
                              None), "the symbol lesson")

        def boxes():
            return sorted({_words(name) for role, name, _, _ in tab.ax_nodes()
                           if role == "textbox"})
        # Once both lessons' question numbers are in the tree, the symbol lesson is there.
        with contextlib.suppress(Failed):
            wait_for(lambda: [_words(name) for _, name, _, _ in tab.ax_nodes()].count(
                "ΕΡΩΤΗΣΗ 1") >= 2, "the symbol lesson's labels", timeout=30)
        if program.lesson_prompt() not in boxes():
            gaps["answer-box-name"] = "the tree's text boxes are named %s" % boxes()
        misplaced += _outside_windows(tab, tab.windows())
        if misplaced:
            gaps["misplaced"] = ", ".join(sorted(set(misplaced))[:10])

        faults = ["not in the tree: %s (%s)" % (key, detail) for key, detail in gaps.items()
                  if key not in KNOWN_GAPS]
        faults += ["reachable now, though listed in KNOWN_GAPS: %s" % key
                   for key in KNOWN_GAPS if key not in gaps]
        if faults:
            raise Failed("; ".join(faults))
        errors_of(tab)
        return "not reachable, as known: " + "; ".join(
            "%s (%s)" % (key, gaps[key]) for key in KNOWN_GAPS)


def _outside_windows(tab, windows):
    """The buttons, options and text boxes whose place in the tree lies inside no window: a
    screen reader that follows a finger would not find them where they are drawn."""
    found = []
    for role, name, _, node in tab.ax_nodes():
        if role not in ("button", "radio", "textbox") or not node.get("backendDOMNodeId"):
            continue
        try:
            left, top, right, bottom = tab.page.box_of(node["backendDOMNodeId"])
        except Failed:
            continue  # not laid out: nothing to find with a finger, nothing misplaced
        if not any(w["canvas"][0] - 1 <= left and right <= w["canvas"][2] + 1 and
                   w["canvas"][1] - 1 <= top and bottom <= w["canvas"][3] + 1
                   for w in windows) and _stands_for_a_control(tab, node):
            found.append("%s %r" % (role, name or ""))
    return found


def _stands_for_a_control(tab, node):
    """Whether the node is one of the elements Qt's accessibility puts in a window for a
    control, not Qt's own hidden text field for the on-screen keyboard."""
    handle = tab.page.send("DOM.resolveNode", {"backendNodeId": node["backendDOMNodeId"]})
    return tab.page.send("Runtime.callFunctionOn", {
        "objectId": handle["object"]["objectId"], "returnByValue": True,
        "functionDeclaration": "function() { return !!this.closest("
                               "'.qt-window-a11y-container'); }"})["result"]["value"]


def check_floor(run):
    """The table's check itself: on the floor's page, an empty Qt window built the same way,
    it must find no table."""
    if not run.floor:
        raise Failed("no floor given (--floor build-web/floor)")
    server = StaticServer(run.floor)
    try:
        with run.browser() as browser:
            tab = Tab(browser)
            tab.open(server.url)
            window = tab.window("floor")
            # Painted: the empty window's face covers its canvas.
            wait_for(lambda: tab.page.screenshot().count(
                (239, 239, 239), 3, window["canvas"]) > 0.9 * (
                    window["canvas"][2] - window["canvas"][0]) * (
                    window["canvas"][3] - window["canvas"][1]), "the floor's window painted")
            try:
                tab.fit_layout(tab.page.screenshot(), window)
            except Failed as error:
                return "the table's check fails there, as it must: %s" % error
            raise Failed("the table's check found the table on the floor's empty window")
    finally:
        server.stop()


CHECKS = {
    "table-on-floor": check_floor,
    "table": lambda run: check_table(run, "light"),
    "table-dark": lambda run: check_table(run, "dark"),
    "hover": check_hover,
    "tap": check_tap,
    "notice": check_notice,
    "lesson-keys": lambda run: check_lesson(run, "keys"),
    "lesson-taps": lambda run: check_lesson(run, "taps"),
    "phone-sideways": lambda run: check_phone(run, 740, 360),
    "phone-upright": lambda run: check_phone(run, 360, 740),
    "offline": check_offline,
    "accessibility": check_accessibility,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("site")
    parser.add_argument("--floor", help="the floor's page, to show the table's check failing")
    parser.add_argument("--only", help="comma-separated checks: " + ", ".join(CHECKS))
    parser.add_argument("--out", help="where a failed check leaves its screenshot")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        sys.exit("%s has no index.html: build the site first (scripts/zartelio.sh web)"
                 % args.site)
    names = args.only.split(",") if args.only else [
        n for n in CHECKS if args.floor or n != "table-on-floor"]
    unknown = [n for n in names if n not in CHECKS]
    if unknown:
        parser.error("unknown checks: %s" % ", ".join(unknown))
    out = args.out or os.path.join(os.path.dirname(os.path.abspath(args.site)), "test-out")
    run = Run(args.site, args.floor, out)
    passed = failed = 0
    try:
        for name in names:
            started = time.monotonic()
            run.current = name
            try:
                note = CHECKS[name](run)
                passed += 1
                print("ok    %-15s %5.1f s  %s" % (name, time.monotonic() - started, note or ""),
                      flush=True)
            except Exception as error:  # a check's fault, or the browser's: reported alike
                failed += 1
                detail = str(error) if isinstance(error, Failed) else traceback.format_exc()
                print("FAIL  %-15s %5.1f s  %s" % (name, time.monotonic() - started, detail),
                      flush=True)
    finally:
        run.close()
    print("web: %d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

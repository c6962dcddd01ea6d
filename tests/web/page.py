# SPDX-License-Identifier: GPL-3.0-or-later
"""The program in a browser tab, as the web checks see it: the windows Qt's wasm platform puts
in the page (each a .qt-window element in the shadow root of Qt's screen, with its title in the
title bar and its drawing in a canvas), where the main window's layout stands in a screenshot and
at what scale, the colours of its cells, and the accessibility tree once the screen reader
support is switched on. Only what a visitor's browser shows is read: the DOM, pixels and the
accessibility tree; nothing is asked of the program itself."""

import statistics

import program
from devtools import Failed, close, wait_for

# Every element of the page, the shadow roots' too (Qt's screen lives in one).
ALL = """(selector => {
  const found = [];
  const walk = root => {
    found.push(...root.querySelectorAll(selector));
    for (const element of root.querySelectorAll('*'))
      if (element.shadowRoot) walk(element.shadowRoot);
  };
  walk(document);
  return found;
})"""

WINDOWS = """%s('.qt-window').filter(w => getComputedStyle(w).display != 'none').map(w => {
  const c = w.querySelector('canvas').getBoundingClientRect();
  const title = w.querySelector('.window-name');
  return {id: w.id, title: title ? title.textContent : null,
          blocked: w.classList.contains('blocked'),
          canvas: [c.left, c.top, c.right, c.bottom], z: Number(w.style.zIndex || 0)};
})""" % ALL

# Qt's light Fusion palette, which the wasm platform gives the program whatever the browser's
# colour scheme (desktop/WebPage pins the light one; qt_fusionPalette in Qt's
# qplatformtheme.cpp): the colours of the four roles the cells take (platform/SystemColours:
# ButtonFace is Button, HighlightText HighlightedText, AppWorkspace Dark, ThreeDHighlight Light).
FUSION = {"Face": (239, 239, 239), "HlText": (255, 255, 255), "Workspace": (159, 159, 159),
          "Hl3D": (255, 255, 255)}
# Fusion draws a button's face as a gradient from a lighter shade of its colour: seen over the
# face, its median is up to some 25 levels above the palette's colour (darker colours more).
LIGHTER = 32
ALIKE = 16  # the most by which two faces of one role may differ in a channel


class Layout:
    """Where the main window's client area stands in a screenshot: its top-left corner in device
    pixels and the scale from the layout's pixels (twips / 15) to device pixels."""

    def __init__(self, left, top, scale, score):
        self.left, self.top, self.scale, self.score = left, top, scale, score

    def point(self, x_twips, y_twips):
        return (self.left + program.pixels(x_twips, self.scale),
                self.top + program.pixels(y_twips, self.scale))

    def box(self, place):
        """(left, top, right, bottom) in device pixels of a place given in twips."""
        left, top = self.point(place[0], place[1])
        return left, top, left + program.pixels(place[2], self.scale), \
            top + program.pixels(place[3], self.scale)


def _controls_of_main_window():
    """Every control of the main window as (left, top, width, height) in twips."""
    boxes = [(c.left, c.top, c.width, c.height) for c in program.cells()]
    boxes += [tuple(b) for b in program.main_window_boxes().values()]
    boxes += program.labels()
    return boxes


class Tab:
    """One tab with the program's page, in a viewport of its own size."""

    def __init__(self, browser, width=1280, height=800, scale_factor=1, mobile=False,
                 touch=False, scheme="light"):
        self.browser = browser
        self.page = browser.new_page()
        self.scale_factor = scale_factor
        self.whole_page = False  # the main window's pictures: the viewport, or the whole page
        self.page.send("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": scale_factor,
            "mobile": mobile})
        self.page.send("Emulation.setEmulatedMedia", {"features": [
            {"name": "prefers-color-scheme", "value": scheme}]})
        if touch:
            self.page.send("Emulation.setTouchEmulationEnabled",
                           {"enabled": True, "maxTouchPoints": 5})
        self.page.send("Network.enable")
        self.page.send("DOM.enable")
        self.page.send("Accessibility.enable")

    # Windows

    def windows(self):
        return self.page.evaluate(WINDOWS) or []

    def window(self, title_start, timeout=None):
        """Waits for a window whose title begins so; returns it."""
        def find():
            return next((w for w in self.windows()
                         if w["title"] and w["title"].startswith(title_start)), None)
        return wait_for(find, "a window titled %r" % title_start,
                        **({"timeout": timeout} if timeout else {}))

    def titles(self):
        return [w["title"] for w in self.windows()]

    def open(self, url):
        self.page.navigate(url)

    # The main window in pixels

    def fit_layout(self, picture, window):
        """Finds the main window's layout in the picture: the client area's left edge is the
        canvas's, its top the first row of the window's green below the menu bar; the scale is
        the one at which the cells stand on something that is not green and the free places
        between the controls on green. Fails unless nearly every sample agrees."""
        green = program.background()
        k = self.scale_factor
        left = window["canvas"][0] * k
        x = int(left + 2 * k)
        y = int(window["canvas"][1] * k)
        bottom = int(window["canvas"][3] * k)
        while y < bottom and not close(picture.pixel(x, y), green, 12):
            y += 1
        if y >= bottom:
            raise Failed("no green in the main window's left edge")
        top = y
        cells = [(c.left + c.width / 2, c.top + c.height / 2) for c in program.cells()]
        free = _free_points(_controls_of_main_window())
        scored = []
        for step in range(200, 4001):
            scale = step / 1000 * k
            hits = 0
            for tx, ty in cells:
                px, py = left + program.pixels(tx, scale), top + program.pixels(ty, scale)
                if px >= picture.width or py >= picture.height:
                    break
                hits += not close(picture.pixel(int(px), int(py)), green, 12)
            else:
                for tx, ty in free:
                    px, py = left + program.pixels(tx, scale), top + program.pixels(ty, scale)
                    if px < picture.width and py < picture.height:
                        hits += close(picture.pixel(int(px), int(py)), green, 12)
                scored.append((hits / (len(cells) + len(free)), scale))
                continue
            break  # larger scales put the table off the picture
        best_score = max(scored)[0] if scored else 0
        if best_score < 0.97:
            raise Failed("the table is not where the layout puts it: at best %.1f %% of the "
                         "samples fit, at scale %.3f" % (100 * best_score, max(scored)[1]
                                                         if scored else 0))
        # Samples fit over a small range of scales; the middle of it is the drawn one.
        scales = [scale for score, scale in scored if score == best_score]
        return Layout(left, top, statistics.median(scales), best_score)

    def main_layout(self):
        """(layout, picture) of the main window as drawn now, on the whole page."""
        window = self.window("ΖΑΡΤΕΛΙΟ")
        picture = self.page.screenshot(self.whole_page)
        return self.fit_layout(picture, window), picture

    def cell_colours(self, layout, picture):
        """{cell number: the median colour of its face}, inside its border."""
        colours = {}
        inset = 3 * self.scale_factor
        for cell in program.cells():
            left, top, right, bottom = layout.box((cell.left, cell.top, cell.width, cell.height))
            pixels = picture.region(left + inset, top + inset, right - inset, bottom - inset)
            if not pixels:
                raise Failed("cell %s has no pixels on the picture" % cell.caption)
            colours[cell.number] = tuple(int(statistics.median(p[i] for p in pixels))
                                         for i in range(3))
        return colours

    def table_faults(self, layout, picture):
        """What is wrong with the cells' faces: each must show its role's light palette colour as
        Fusion draws a button (a gradient a little lighter than the colour: its median is at
        most LIGHTER above it), and the cells of one role must look alike."""
        expected = FUSION
        faults = []
        by_role = {}
        for cell, colour in zip(program.cells(), self.cell_colours(layout, picture).values()):
            want = expected[cell.role]
            by_role.setdefault(cell.role, []).append(colour)
            if not all(-4 <= got - w <= LIGHTER for got, w in zip(colour, want)):
                faults.append("%s (%s) is rgb%s, not rgb%s or a little lighter" % (
                    cell.caption, cell.role, colour, want))
        for role, colours in by_role.items():
            spread = max(max(c[i] for c in colours) - min(c[i] for c in colours)
                         for i in range(3))
            if spread > ALIKE:
                faults.append("the %s cells differ by %d in a channel" % (role, spread))
        return faults

    def wait_for_table(self, what="the table drawn with its colours"):
        """Waits until the main window shows every cell in its role's colour; returns the
        layout and picture."""
        last = {}

        def drawn():
            try:
                layout, picture = self.main_layout()
            except Failed as error:
                last["fault"] = str(error)
                return None
            faults = self.table_faults(layout, picture)
            if faults:
                last["fault"] = "; ".join(faults[:6]) + (" …" if len(faults) > 6 else "")
                return None
            return layout, picture
        try:
            return wait_for(drawn, what, interval=0.2)
        except Failed as error:
            raise Failed("%s (%s)" % (error, last.get("fault", "no window"))) from None

    # The accessibility tree

    def enable_screen_reader(self):
        """Presses the button Qt's wasm platform offers screen readers ("Enable Screen Reader",
        visually hidden), as a screen reader's user does: through the tree, by its action."""
        def button():
            return next((n for n in self.page.ax_tree()
                         if n.get("name", {}).get("value") == "Enable Screen Reader"), None)
        node = wait_for(button, "Qt's \"Enable Screen Reader\" button in the accessibility tree")
        self.press_node(node)

    def press_node(self, node):
        handle = self.page.send("DOM.resolveNode",
                                {"backendNodeId": node["backendDOMNodeId"]})["object"]
        self.page.send("Runtime.callFunctionOn", {
            "objectId": handle["objectId"], "functionDeclaration": "function() { this.click(); }"})

    def ax_nodes(self):
        """The tree's nodes that are not ignored, as (role, name, description, node)."""
        return [(n.get("role", {}).get("value"), n.get("name", {}).get("value"),
                 n.get("description", {}).get("value"), n)
                for n in self.page.ax_tree() if not n.get("ignored")]


def free_green():
    """A place (left, top, width, height in twips) of the main window's client area on its
    free green, as far from every control as the layout allows: a click there presses nothing,
    and a pointer there rests on no control."""
    boxes = _controls_of_main_window()
    right = max(b[0] + b[2] for b in boxes)
    bottom = max(b[1] + b[3] for b in boxes)

    def clearance(point):
        x, y = point
        edges = min(x, y, right - x, bottom - y)  # the layout's own edges, too
        return min(edges, *(max(b[0] - x, x - b[0] - b[2], b[1] - y, y - b[1] - b[3])
                            for b in boxes))
    x, y = max(_free_points(boxes), key=clearance)
    return x - 50, y - 50, 100, 100


def _free_points(boxes, step=120, margin=75):
    """Points of the main window's client area, every step twips, at least margin twips from
    every control: there the window's green must show."""
    right = max(b[0] + b[2] for b in boxes)
    bottom = max(b[1] + b[3] for b in boxes)
    points = []
    for y in range(step // 2, bottom, step):
        for x in range(step // 2, right, step):
            if all(not (b[0] - margin <= x <= b[0] + b[2] + margin and
                        b[1] - margin <= y <= b[1] + b[3] + margin) for b in boxes):
                points.append((x, y))
    return points

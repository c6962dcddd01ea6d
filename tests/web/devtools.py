# SPDX-License-Identifier: GPL-3.0-or-later
"""A small client of Chromium's DevTools protocol, over the pipe Chromium opens with
--remote-debugging-pipe (its fds 3 and 4, messages separated by NUL bytes), so no port and no
WebSocket module: the Python 3 standard library alone. Also here, because the tests and the
benchmark both need them: a static web server on loopback that can be stopped and started again
on its port, a PNG decoder for the screenshots, and a bounded wait for a condition.

Everything a Browser starts runs in one process group of its own, ended with the Browser."""

import base64
import contextlib
import functools
import gzip as gzip_module
import http.server
import json
import os
import shutil
import signal
import struct
import subprocess
import tempfile
import threading
import time
import zlib

# Generous: a page with a 20 MB WebAssembly module compiles slowly on a busy two-core machine.
WAIT_SECONDS = 90


class Failed(Exception):
    """A check that did not hold; the message says what was seen."""


def wait_for(condition, what, timeout=WAIT_SECONDS, interval=0.05):
    """Polls condition() until it returns something true and returns that, or fails after
    timeout seconds, naming what it waited for and, when condition raised, the last error."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = condition()
            if value:
                return value
        except Failed as error:
            last_error = error
        if time.monotonic() > deadline:
            raise Failed("waited %.0f s for %s%s" % (
                timeout, what, "; last: %s" % last_error if last_error else ""))
        time.sleep(interval)


# ------------------------------------------------------------------------------------------
# Pictures


class Picture:
    """An RGB picture: width, height and rows of bytes, three per pixel."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def region(self, left, top, right, bottom):
        """The pixels of a rectangle, clipped to the picture, as a list of (r, g, b)."""
        left, top = max(0, int(left)), max(0, int(top))
        right, bottom = min(self.width, int(right)), min(self.height, int(bottom))
        pixels = []
        for y in range(top, bottom):
            row = self.rgb[(y * self.width + left) * 3:(y * self.width + right) * 3]
            pixels.extend(tuple(row[i:i + 3]) for i in range(0, len(row), 3))
        return pixels

    def count(self, colour, tolerance=8, box=None):
        """How many pixels (of the box, default the whole picture) are within tolerance of
        colour in every channel."""
        pixels = self.region(*box) if box else self.region(0, 0, self.width, self.height)
        return sum(1 for p in pixels if close(p, colour, tolerance))


def close(a, b, tolerance=8):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def decode_png(data):
    """Decodes the 8-bit, non-interlaced RGB or RGBA PNGs that Chromium writes."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", chunk)
        elif kind == b"IDAT":
            idat.append(chunk)
        elif kind == b"IEND":
            break
    width, height, depth, colour_type, _, _, interlace = header
    if depth != 8 or interlace or colour_type not in (2, 6):
        raise ValueError("PNG kind not handled: depth %d, colour type %d, interlace %d"
                         % (depth, colour_type, interlace))
    channels = 3 if colour_type == 2 else 4
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    out = bytearray(width * height * 3)
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + previous[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b = previous[i]
                c = previous[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                predictor = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + predictor) & 0xFF
        if channels == 3:
            out[y * width * 3:(y + 1) * width * 3] = line
        else:
            row = out[y * width * 3:(y + 1) * width * 3]
            row[0::3], row[1::3], row[2::3] = line[0::4], line[1::4], line[2::4]
            out[y * width * 3:(y + 1) * width * 3] = row
        previous = line
    return Picture(width, height, bytes(out))


# ------------------------------------------------------------------------------------------
# The web server


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript",
                             ".webmanifest": "application/manifest+json"})

    def log_message(self, *args):
        pass

    def end_headers(self):
        # Every visit fetches anew unless the page's own service worker keeps a copy.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()


class StaticServer:
    """Serves a folder as it is on 127.0.0.1, as any static web server would; stop() takes it
    off the network (connections are refused), start() brings it back on the same port."""

    def __init__(self, folder, gzip=False):
        self.folder = folder
        self.gzip = gzip  # each file sent as gzip -9 would make it, to a browser that takes it
        self._compressed = {}
        self.port = 0
        self.server = None
        self.requests = []
        self.start()

    def start(self):
        handler = functools.partial(_Recording, self, directory=self.folder)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", self.port), handler)
        self.server.daemon_threads = True
        self.port = self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        if self.server:
            self.server.shutdown()
            self.server.server_close()
            self.thread.join()
            self.server = None

    @property
    def url(self):
        return "http://127.0.0.1:%d/" % self.port

    def compressed(self, path):
        if path not in self._compressed:
            with open(path, "rb") as f:
                self._compressed[path] = gzip_module.compress(f.read(), 9, mtime=0)
        return self._compressed[path]


class _Recording(_QuietHandler):
    def __init__(self, owner, *args, **kwargs):
        self.owner = owner
        super().__init__(*args, **kwargs)

    def log_request(self, code="-", size="-"):
        self.owner.requests.append((self.path, code))

    def do_GET(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not (self.owner.gzip and os.path.isfile(path) and
                "gzip" in self.headers.get("Accept-Encoding", "")):
            return super().do_GET()
        body = self.owner.compressed(path)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


# ------------------------------------------------------------------------------------------
# Chromium


def chromium_path():
    path = shutil.which("chromium")
    if not path:
        # A test that cannot find its browser fails; scripts/web/test.sh installs it.
        raise Failed("chromium not found (Debian: chromium); scripts/web/test.sh installs it")
    return path


class Browser:
    """One headless Chromium with a fresh profile in a folder of its own, driven over the
    DevTools pipe. Use as a context manager: leaving it ends the browser and everything it
    started (one process group), and removes the profile."""

    def __init__(self, workdir, window=(1280, 1024), extra_args=()):
        self.profile = tempfile.mkdtemp(prefix="chromium-", dir=workdir)
        args = [chromium_path(), "--headless", "--disable-gpu", "--disable-quic",
                "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--no-default-browser-check",
                "--user-data-dir=" + self.profile, "--remote-debugging-pipe",
                "--window-size=%d,%d" % window, *extra_args]
        # Chromium's sandbox refuses to run as root; as any other user it stays on.
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        args.append("about:blank")
        to_browser_read, self._to_browser = os.pipe()
        self._from_browser, from_browser_write = os.pipe()
        self.log = open(self.profile + ".log", "wb")
        # The pipe's two ends become the browser's fds 3 and 4.
        self.process = subprocess.Popen(
            ["/bin/sh", "-c", 'exec "$@" 3<&%d 4>&%d' % (to_browser_read, from_browser_write),
             "sh", *args],
            pass_fds=(to_browser_read, from_browser_write), stdin=subprocess.DEVNULL,
            stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self._next_id = 0
        self._lock = threading.Lock()
        self._write_lock = threading.Lock()
        self._dropped = set()  # ids of commands whose answers nobody waits for
        self._replies = {}
        self._events = []
        self._listeners = []
        self._changed = threading.Condition()
        self._closed = False
        self.pages = []
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # The pipe

    def _read(self):
        buffer = b""
        while True:
            try:
                chunk = os.read(self._from_browser, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                break
            buffer += chunk
            while b"\0" in buffer:
                message, buffer = buffer.split(b"\0", 1)
                self._dispatch(json.loads(message))
        with self._changed:
            self._closed = True
            self._changed.notify_all()

    def _dispatch(self, message):
        with self._changed:
            if "id" in message:
                if message["id"] in self._dropped:
                    self._dropped.discard(message["id"])
                else:
                    self._replies[message["id"]] = message
            else:
                self._events.append(message)
                for listener in self._listeners:
                    listener(message)
            self._changed.notify_all()

    def listen(self, listener):
        """Calls listener(event) for every event from now on, on the reader's thread."""
        with self._changed:
            self._listeners.append(listener)

    def send(self, method, params=None, session=None, timeout=WAIT_SECONDS):
        with self._lock:
            self._next_id += 1
            ident = self._next_id
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        data = json.dumps(message).encode() + b"\0"
        with self._write_lock:
            while data:
                data = data[os.write(self._to_browser, data):]
        deadline = time.monotonic() + timeout
        with self._changed:
            while ident not in self._replies:
                if self._closed:
                    raise Failed("the browser went away during %s" % method)
                left = deadline - time.monotonic()
                if left <= 0:
                    raise Failed("no answer to %s within %.0f s" % (method, timeout))
                self._changed.wait(left)
            reply = self._replies.pop(ident)
        if "error" in reply:
            raise Failed("%s: %s" % (method, reply["error"].get("message")))
        return reply.get("result", {})

    def post(self, method, params=None, session=None):
        """Sends a command without waiting for its answer (which is dropped): for the reader's
        own thread, which must not wait for itself."""
        with self._lock:
            self._next_id += 1
            ident = self._next_id
            self._dropped.add(ident)
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        data = json.dumps(message).encode() + b"\0"
        with self._write_lock:
            while data:
                data = data[os.write(self._to_browser, data):]

    def wait_event(self, method, predicate=lambda params: True, session=None,
                   timeout=WAIT_SECONDS, since=0):
        """The first event of that method (from the index since on) whose params satisfy the
        predicate; returns (params, index after it)."""
        deadline = time.monotonic() + timeout
        with self._changed:
            i = since
            while True:
                while i < len(self._events):
                    event = self._events[i]
                    i += 1
                    if (event.get("method") == method and
                            (session is None or event.get("sessionId") == session) and
                            predicate(event.get("params", {}))):
                        return event.get("params", {}), i
                left = deadline - time.monotonic()
                if left <= 0 or self._closed:
                    raise Failed("no %s event within %.0f s" % (method, timeout))
                self._changed.wait(left)

    def event_count(self):
        with self._changed:
            return len(self._events)

    # Pages

    def new_page(self, url="about:blank"):
        target = self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.send("Target.attachToTarget",
                            {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self, target, session)
        self.pages.append(page)
        if url != "about:blank":
            page.navigate(url)
        return page

    def close(self):
        """Asks the browser to close, then ends its process group whatever it did."""
        if self.process.poll() is None:
            with contextlib.suppress(Failed, OSError):
                self.send("Browser.close", timeout=10)
            try:
                self.process.wait(timeout=15)
            except subprocess.TimeoutExpired:
                pass
        # Renderers and helpers share the group; none may outlive the test.
        with contextlib.suppress(ProcessLookupError):
            os.killpg(self.process.pid, signal.SIGKILL)
        with contextlib.suppress(subprocess.TimeoutExpired):
            self.process.wait(timeout=15)
        for fd in (self._to_browser, self._from_browser):
            with contextlib.suppress(OSError):
                os.close(fd)
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    """One tab, through its own DevTools session. Collects what the console and the log say
    and every exception the page throws, from the moment it is made."""

    def __init__(self, browser, target, session):
        self.browser, self.target, self.session = browser, target, session
        self.console = []  # (level, text)
        browser.listen(self._note)
        for domain in ("Page", "Runtime", "Log"):
            self.send(domain + ".enable")

    def _note(self, event):
        if event.get("sessionId") != self.session:
            return
        method, params = event.get("method"), event.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", a.get("type"))))
                            for a in params.get("args", []))
            self.console.append((params.get("type"), text))
        elif method == "Runtime.exceptionThrown":
            details = params.get("exceptionDetails", {})
            text = details.get("exception", {}).get("description") or details.get("text")
            self.console.append(("exception", text))
        elif method == "Log.entryAdded":
            entry = params.get("entry", {})
            self.console.append((entry.get("level"), "%s: %s (%s)" % (
                entry.get("source"), entry.get("text"), entry.get("url", ""))))

    def errors(self):
        """What the page reported as an error: console.error and console.assert, uncaught
        exceptions, the browser's own log entries at level error."""
        return [(level, text) for level, text in self.console
                if level in ("error", "assert", "exception")]

    def send(self, method, params=None, timeout=WAIT_SECONDS):
        return self.browser.send(method, params, self.session, timeout)

    def evaluate(self, expression, await_promise=False, timeout=WAIT_SECONDS):
        result = self.send("Runtime.evaluate", {
            "expression": expression, "returnByValue": True, "awaitPromise": await_promise},
            timeout=timeout)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise Failed("%s: %s" % (expression[:60], details.get("exception", {}).get(
                "description") or details.get("text")))
        return result["result"].get("value")

    def navigate(self, url):
        since = self.browser.event_count()
        result = self.send("Page.navigate", {"url": url})
        if result.get("errorText"):
            raise Failed("%s: %s" % (url, result["errorText"]))
        self.browser.wait_event("Page.loadEventFired", session=self.session, since=since)

    def reload(self, ignore_cache=False):
        since = self.browser.event_count()
        self.send("Page.reload", {"ignoreCache": ignore_cache})
        self.browser.wait_event("Page.loadEventFired", session=self.session, since=since)

    def screenshot(self, whole_page=False):
        """What the page shows in its viewport; or the whole page, also what it scrolls to."""
        params = {"format": "png", "optimizeForSpeed": True}
        if whole_page:
            size = self.send("Page.getLayoutMetrics")["cssContentSize"]
            params.update(captureBeyondViewport=True, clip={
                "x": 0, "y": 0, "width": size["width"], "height": size["height"], "scale": 1})
        data = self.send("Page.captureScreenshot", params)["data"]
        return decode_png(base64.b64decode(data))

    def save_screenshot(self, path):
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    # Input, as the browser would get it from a person

    def mouse(self, kind, x, y, button="none", buttons=0, clicks=0):
        self.send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": button,
                                               "buttons": buttons, "clickCount": clicks})

    def move(self, x, y):
        self.mouse("mouseMoved", x, y)

    def click(self, x, y):
        self.move(x, y)
        self.mouse("mousePressed", x, y, "left", 1, 1)
        self.mouse("mouseReleased", x, y, "left", 0, 1)

    def touch(self, x, y, hold=None):
        """A finger down at (x, y) and up again; hold(), when given, runs while it rests."""
        self.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [
            {"x": x, "y": y, "radiusX": 4, "radiusY": 4, "force": 1, "id": 1}]})
        try:
            if hold:
                return hold()
        finally:
            self.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        return None

    def swipe(self, x0, y0, x1, y1, steps=10):
        """A finger put down at (x0, y0), drawn to (x1, y1) and lifted."""
        point = {"radiusX": 4, "radiusY": 4, "force": 1, "id": 1}
        self.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [
            dict(point, x=x0, y=y0)]})
        for i in range(1, steps + 1):
            self.send("Input.dispatchTouchEvent", {"type": "touchMove", "touchPoints": [
                dict(point, x=x0 + (x1 - x0) * i / steps, y=y0 + (y1 - y0) * i / steps)]})
        self.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def key(self, name, modifiers=0):
        """Presses and releases one key: a name from KEYS, or a printable character."""
        code, key_code, text = KEYS.get(name, (None, None, None))
        if code is None:
            if len(name) != 1:
                raise ValueError("unknown key %r" % name)
            text = name
            code = ("Key" + name.upper()) if name.isalpha() else ("Digit" + name
                                                                    if name.isdigit() else "")
            key_code = ord(name.upper())
            key = name
        else:
            key = name
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": code,
                "windowsVirtualKeyCode": key_code, "modifiers": modifiers}
        if text:
            down["text"] = text
        self.send("Input.dispatchKeyEvent", down)
        self.send("Input.dispatchKeyEvent", {"type": "keyUp", "key": key, "code": code,
                                             "windowsVirtualKeyCode": key_code,
                                             "modifiers": modifiers})

    def type_text(self, text):
        for character in text:
            self.key(character)

    # The accessibility tree

    def ax_tree(self):
        return self.send("Accessibility.getFullAXTree")["nodes"]

    def box_of(self, backend_node_id):
        """The border box of a DOM node in CSS px of the viewport: (left, top, right, bottom)."""
        quad = self.send("DOM.getBoxModel", {"backendNodeId": backend_node_id})["model"]["border"]
        xs, ys = quad[0::2], quad[1::2]
        return min(xs), min(ys), max(xs), max(ys)


# name -> (code, windowsVirtualKeyCode, text)
KEYS = {
    "Tab": ("Tab", 9, None),
    "Enter": ("Enter", 13, "\r"),
    "Escape": ("Escape", 27, None),
    " ": ("Space", 32, " "),
    "ArrowLeft": ("ArrowLeft", 37, None),
    "ArrowUp": ("ArrowUp", 38, None),
    "ArrowRight": ("ArrowRight", 39, None),
    "ArrowDown": ("ArrowDown", 40, None),
}
SHIFT = 8


# SPDX-License-Identifier: GPL-3.0-or-later
"""The figures and the start-up table: the columns, the samples each program collects for
them, when a first burst of drawing has settled, and the medians, ranges and ratios to the floor
that the table prints; kept apart from the X11 and Wayland runs so that both feed one table in
the same way."""

import statistics

from processes import NS_PER_MS

QUIET_NS = 200 * NS_PER_MS  # drawing has settled after this long without a DAMAGE report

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

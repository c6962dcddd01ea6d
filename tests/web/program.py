# SPDX-License-Identifier: GPL-3.0-or-later
"""What the web checks know of the program, read from its own sources so that nothing is
spelt twice: the table's cells (app/PeriodicTable.h), the question bank
(exercises/QuestionBank.cpp), the places of the main window's and the multiple-choice windows'
controls (app/Form01.cpp, exercises/ExerciseDesign.h), the window's green, how long a tapped
cell's name stays (access/TouchNames.h) and the texts the checks look for."""

import os
import re
from collections import namedtuple

from devtools import Failed

TOP = os.path.normpath(os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", ".."))
TWIPS_PER_PIXEL = 15

Cell = namedtuple("Cell", "number caption tooltip left top width height role")
Question = namedtuple("Question", "number name symbol candidates right")
Place = namedtuple("Place", "left top width height")  # twips


def _source(path):
    with open(os.path.join(TOP, path), encoding="utf-8") as f:
        return f.read()


def _unescape(text):
    """A C++ string literal's body with \\uXXXX escapes, as the program's string."""
    return re.sub(r"\\u([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), text)


def cells():
    """The 118 cells, in the order of their numbers."""
    header = _source("app/PeriodicTable.h")
    width = int(re.search(r"\bCellWidth = (\d+)", header).group(1))
    narrow = int(re.search(r"NarrowCellWidth = (\d+)", header).group(1))
    height = int(re.search(r"CellHeight = (\d+)", header).group(1))
    row = re.compile(r'^\s*\{(\d+),\s*"([^"]*)",\s*"([^"]*)",\s*(P|La|Ac)\(([\d, ]+)\),\s*'
                     r'(\d+),\s*(\d+),\s*(\w+)\},?\s*$', re.M)
    found = []
    for number, caption, tooltip, kind, place, left, top, role in row.findall(header):
        numbers = [int(n) for n in place.split(",")]
        # Narrow: group 3 of periods 6 and 7 (Lu, Lr), as PeriodicTable::IsNarrow says.
        is_narrow = kind == "P" and numbers[1] == 3 and numbers[0] >= 6
        found.append(Cell(int(number), caption, tooltip, int(left), int(top),
                          narrow if is_narrow else width, height, role))
    if [c.number for c in found] != list(range(1, 119)):
        raise Failed("app/PeriodicTable.h: found %d cells, not 118 in order" % len(found))
    return found


def background():
    """The main window's green."""
    match = re.search(r"const QColor Background\((\d+), *(\d+), *(\d+)\);",
                      _source("app/Form01.cpp"))
    return tuple(int(v) for v in match.groups())


def main_window_boxes():
    """The chooser's and "Εύρεση"'s places."""
    source = _source("app/Form01.cpp")
    boxes = {}
    for name in ("ChooserPlace", "FindPlace", "TitlePlace"):
        values = re.search(r"constexpr Box %s\{([\d, ]+)\};" % name, source).group(1)
        boxes[name] = Place(*(int(v) for v in values.split(",")))
    return boxes


def entries():
    """The chooser's four entries, in order."""
    source = _source("app/Form01.cpp")
    block = source[source.index("Combo1->addItems({"):]
    block = block[:block.index("});")]
    return re.findall(r'QStringLiteral\("([^"]*)"\)', block)


def keyboard_notice():
    return re.search(r'keyboardNotice =\s*QStringLiteral\("([^"]*)"\)',
                     _source("app/Form01.cpp")).group(1)


def lesson_prompt(number=1):
    """The lessons' question as the window shows it (QuestionBank::PromptFor: hydrogen in
    the genitive)."""
    source = _source("exercises/QuestionBank.cpp")
    genitive = re.search(r'IsLesson\(kind\) \? "([^"]*)"', source).group(1)
    name = genitive if number == 1 else questions()[number - 1].name
    return "Το σύμβολο του στοιχείου %s είναι:" % name


def questions():
    source = _source("exercises/QuestionBank.cpp")
    omicron = re.search(r'Omicron = "([^"]*)"', source).group(1)
    row = re.compile(r'^\s*\{\s*(\d+), "([^"]*)",\s*"([^"]*)",\s*\{([^}]*)\},\s*(\d)\},?\s*$',
                     re.M)
    found = []
    for number, name, symbol, candidates, right in row.findall(source):
        options = [_unescape(omicron) if c.strip() == "Omicron" else c.strip().strip('"')
                   for c in candidates.split(",")]
        found.append(Question(int(number), name, symbol, options, int(right)))
    if [q.number for q in found] != list(range(1, 36)):
        raise Failed("exercises/QuestionBank.cpp: found %d questions, not 35" % len(found))
    return found


def choice_layout():
    """The multiple-choice windows' places: Label1 .. Label6, the frame of the options, the
    buttons (all at one place), the six options inside the frame, and the window's client
    size, in twips."""
    source = _source("exercises/ExerciseDesign.h")
    values = re.search(r"ExerciseLayout ChoiceLayout\{(.*)\};", source).group(1)
    places = [Place(*(int(v) for v in box.split(",")))
              for box in re.findall(r"\{([\d, ]+)\}", values)]
    labels, frame, buttons = places[:6], places[6], places[7]
    block = source[source.index("OptionPlaces{{"):]
    block = block[:block.index("}};")]
    options = [Place(*(int(v) for v in box.split(",")))
               for box in re.findall(r"\{([\d, ]+)\}", block[len("OptionPlaces{{"):])]
    form1 = re.search(r'ExerciseDesign Form1\{"Form1",[^,]+,[^,]+,[^,]+,[^,]+,[^,]+,\s*(\d+),'
                      r'\s*(\d+),', source)
    return {"labels": labels, "frame": frame, "buttons": buttons, "options": options,
            "client": (int(form1.group(1)), int(form1.group(2)))}


def shown_after_tap_ms():
    """How long a cell's name stays once the finger has lifted (access/TouchNames.h)."""
    return int(re.search(r"ShownAfterTapMs = (\d+);", _source("access/TouchNames.h")).group(1))


def pixels(twips, scale=1.0):
    return twips * scale / TWIPS_PER_PIXEL


def whole_pixels(twips):
    """The program's pixels at 100 % for a length in twips: to the nearest, half a pixel up
    (platform/Twips.h)."""
    return (twips + TWIPS_PER_PIXEL // 2) // TWIPS_PER_PIXEL


def labels():
    """The grid's headings, markers and legends as (left, top, width, height) in twips."""
    header = _source("app/PeriodicTable.h")
    row = re.compile(r'^\s*\{(\d+),\s*"[^"]*",\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+),\s*[\w.]+,'
                     r'\s*\w+\},', re.M)
    found = [tuple(int(v) for v in match[1:]) for match in row.findall(header)]
    if not found:
        raise Failed("app/PeriodicTable.h: no labels found")
    return found

#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Cuts a TrueType font down to the letters the page shows (Latin, Greek, punctuation), for the
browser build: the page downloads every font it carries.

usage: subset-font.py [--ascii] [--family NAME] IN.ttf OUT.ttf

--family renames the cut font: fonts under the SIL Open Font License with a Reserved Font Name
may not carry that name once changed, and a subset is a change.
"""
import argparse

from fontTools import subset
from fontTools.ttLib import TTFont

# Latin with its supplements and extension A, Greek and Coptic, the general punctuation, the
# euro, letterlike symbols, arrows, the minus sign, and the replacement character.
LATIN_GREEK = [
    (0x20, 0x7E),
    (0xA0, 0x17F),
    (0x370, 0x3FF),
    (0x2000, 0x206F),
    (0x20AC, 0x20AC),
    (0x2100, 0x2122),
    (0x2190, 0x2193),
    (0x2212, 0x2212),
    (0xFFFD, 0xFFFD),
]
ASCII = [(0x20, 0x7E)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--ascii", action="store_true")
    parser.add_argument("--family")
    parser.add_argument("source")
    parser.add_argument("target")
    args = parser.parse_args()

    ranges = ASCII if args.ascii else LATIN_GREEK
    options = subset.Options()
    options.layout_features = ["*"]  # kerning and Greek's own forms stay
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.hinting = False  # Qt draws the page's text unhinted
    options.desubroutinize = True
    font = TTFont(args.source)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[c for first, last in ranges for c in range(first, last + 1)])
    subsetter.subset(font)

    if args.family:
        style = font["name"].getDebugName(2) or "Regular"
        full = args.family if style == "Regular" else f"{args.family} {style}"
        postscript = full.replace(" ", "-")
        names = font["name"]
        for record in list(names.names):
            if record.nameID in (1, 16):
                names.setName(args.family, record.nameID, record.platformID, record.platEncID,
                              record.langID)
            elif record.nameID in (4, 18):
                names.setName(full, record.nameID, record.platformID, record.platEncID,
                              record.langID)
            elif record.nameID == 6:
                names.setName(postscript, record.nameID, record.platformID, record.platEncID,
                              record.langID)
            elif record.nameID == 3:
                names.setName(f"{postscript}-subset", record.nameID, record.platformID,
                              record.platEncID, record.langID)
    font.save(args.target)


if __name__ == "__main__":
    main()

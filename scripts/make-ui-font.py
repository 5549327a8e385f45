#!/usr/bin/env python3
"""Cuts the interface's own characters out of the Song face into a small font.

Usage: make-ui-font.py FONT FACE FAMILY OUTPUT SOURCE...

From the face named FACE in the collection FONT, every character outside
ASCII that a SOURCE file contains (the program's fixed texts are in
simplified Chinese in its sources) and printable ASCII are kept with their
outlines, hints and layout tables. The result is named FAMILY, so that it
never stands in for the full face by name; its copyright and licence
records are kept.
"""

import sys

from fontTools import subset
from fontTools.ttLib import TTFont


def characters(sources):
    found = {chr(c) for c in range(0x20, 0x7F)}
    for path in sources:
        with open(path, encoding="utf-8") as source:
            found.update(c for c in source.read() if ord(c) > 0x7F)
    return "".join(sorted(found))


def face_index(path, face):
    """Index of the face whose family is `face` in the collection at `path`."""
    index = 0
    while True:
        try:
            font = TTFont(path, fontNumber=index, lazy=True)
        except Exception:  # past the last face
            sys.exit(f"make-ui-font: no face {face!r} in {path}")
        if font["name"].getDebugName(1) == face:
            return index
        index += 1


def rename(font, family):
    postscript = family.replace(" ", "")
    names = {
        1: family,
        2: "Regular",
        3: f"{postscript}-Regular",
        4: family,
        6: f"{postscript}-Regular",
        16: family,
        17: "Regular",
    }
    table = font["name"]
    for record in list(table.names):
        if record.nameID in names:
            table.removeNames(nameID=record.nameID)
    for name_id, text in names.items():
        table.setName(text, name_id, 3, 1, 0x409)


def main():
    font_path, face, family, output, *sources = sys.argv[1:]
    options = subset.Options()
    options.font_number = face_index(font_path, face)
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    font = subset.load_font(font_path, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=characters(sources))
    subsetter.subset(font)
    rename(font, family)
    subset.save_font(font, output, options)


if __name__ == "__main__":
    main()

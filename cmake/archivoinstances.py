#!/usr/bin/python3
"""Cuts the Archivo faces the user interface uses out of the variable web fonts.

Qt 6.4 can neither set font axes nor a QML font stretch, and a variable font loaded whole gives only its
default instance. So each (width, weight) pair the type styles use becomes a static TrueType face: the normal
width under the family "Archivo", each narrower width under a family of its own ("Archivo 80"). The
subsets (latin, latin-ext, vietnamese) are merged into every face. The whole variable font of the latin subset
is kept as Archivo-VF.ttf.

usage: archivoinstances.py SOURCE_DIR OUTPUT_DIR
"""
import os
import sys
import tempfile

from fontTools.merge import Merger
from fontTools.ttLib import TTFont
from fontTools.varLib import instancer

SUBSETS = ("latin", "latin-ext", "vietnamese")
WEIGHT_NAMES = {100: "Thin", 200: "ExtraLight", 300: "Light", 400: "Regular", 500: "Medium",
                600: "SemiBold", 700: "Bold", 800: "ExtraBold", 900: "Black"}
# (width, weight) pairs of the type styles.
INSTANCES = ((100, 400), (100, 500), (100, 600), (100, 700), (100, 800), (80, 400), (87, 400), (75, 700), (75, 900), (62, 500))
# OS/2 width classes: 62.5 % is 2, 75 % is 3, 87.5 % is 4, 100 % is 5.
WIDTH_CLASSES = ((62, 2), (75, 3), (80, 3), (87, 4), (100, 5))


def family_name(width):
    return "Archivo" if width == 100 else "Archivo %d" % width


# Faces whose file keeps the name the user interface loads it by.
FILE_NAMES = {(100, 800): "Archivo-Heavy.ttf"}


def file_name(width, weight):
    if (width, weight) in FILE_NAMES:
        return FILE_NAMES[(width, weight)]
    stem = "Archivo" if width == 100 else "Archivo%d" % width
    return "%s-%s.ttf" % (stem, WEIGHT_NAMES[weight])


def source_path(source_dir, subset):
    return os.path.join(source_dir, "archivo-%s-wdth-normal.woff2" % subset)


def rename(font, family, style):
    name = font["name"]
    for record in list(name.names):
        if record.nameID in (1, 2, 3, 4, 6, 16, 17, 21, 22, 25):
            name.removeNames(nameID=record.nameID)
    full = family if style == "Regular" else "%s %s" % (family, style)
    postscript = "%s-%s" % (family.replace(" ", ""), style)
    for name_id, text in ((1, family), (2, style), (3, postscript), (4, full), (6, postscript),
                          (16, family), (17, style)):
        name.setName(text, name_id, 3, 1, 0x409)


def cut_instance(source_dir, width, weight, scratch):
    parts = []
    for subset in SUBSETS:
        variable = TTFont(source_path(source_dir, subset))
        variable.flavor = None
        static = instancer.instantiateVariableFont(variable, {"wght": weight, "wdth": width})
        part = os.path.join(scratch, "%s-%d-%d.ttf" % (subset, width, weight))
        static.save(part)
        parts.append(part)
    merged = Merger().merge(parts)
    rename(merged, family_name(width), WEIGHT_NAMES[weight])
    os2 = merged["OS/2"]
    os2.usWeightClass = weight
    os2.usWidthClass = dict(WIDTH_CLASSES)[width]
    # Regular or Bold of its family, never italic.
    os2.fsSelection = (os2.fsSelection & ~0b1100001) | (0b100000 if weight == 700 else 0b1000000)
    merged["head"].macStyle = 1 if weight == 700 else 0
    return merged


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source_dir, output_dir = sys.argv[1], sys.argv[2]
    for subset in SUBSETS:
        if not os.path.isfile(source_path(source_dir, subset)):
            sys.exit("archivoinstances: %s is missing" % source_path(source_dir, subset))
    os.makedirs(output_dir, exist_ok=True)
    whole = TTFont(source_path(source_dir, "latin"))
    whole.flavor = None
    whole.save(os.path.join(output_dir, "Archivo-VF.ttf"))
    with tempfile.TemporaryDirectory() as scratch:
        for width, weight in INSTANCES:
            cut_instance(source_dir, width, weight, scratch).save(
                os.path.join(output_dir, file_name(width, weight)))


if __name__ == "__main__":
    main()

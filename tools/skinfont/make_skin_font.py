#!/usr/bin/python3
"""Builds the skin fonts "Tolvex EBM 8" and "Tolvex EBM 10" from DejaVu Sans.

The skin draws 8- and 10-point text without antialiasing into small fixed
fields: a knob display holds two lines of 8-point text in 21 pixels. DejaVu
Sans is hand-hinted and stays legible as monochrome text, but its glyphs and
line spacing are too large for those fields, so the face is scaled down inside
its em (glyph outlines and hinting untouched) and given tight line spacing.
The result keeps DejaVu's licence and takes new names, as that licence asks.

    /usr/bin/python3 tools/skinfont/make_skin_font.py [source.ttf] [output folder]

Needs python3-fonttools (scripts/setup.sh installs it).
"""
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import ttProgram
from fontTools.ttLib.tables._g_l_y_f import USE_MY_METRICS

SOURCE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
OUTPUT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "controls", "fonts"))

# Glyphs keep their size in font units; a larger em shrinks them on screen.
GLYPH_SCALE = 0.84
# Line spacing as a share of the new em, split into ascent and descent.
ASCENT = 0.72
DESCENT = 0.18

# Word spaces are widened: at the small sizes the skin uses, the face's own
# space all but vanishes between the rounded glyph positions.
SPACE_SCALE = 1.45

# Every advance grows by a twentieth of the source em, half a pixel at the
# skin's sizes, rounded per glyph by the hinting: the glyphs, made smaller
# inside the em, would otherwise keep less than a pixel between them, and
# letters drawn without antialiasing touch. More would not let "File", "Edit"
# and "Help" share the 97-pixel menu bar.
TRACKING = 0.05

# Each face is drawn at one size, in pixels per em at 96 dots per inch (8 and
# 10 points); whole pixels at that size move a glyph by whole pixels.
PIXELS_PER_EM = {"Tolvex EBM 8": 11, "Tolvex EBM 10": 13}

# Glyphs whose arms, bars or tails reach a neighbour at these sizes get whole
# pixels of room: (pixels before the glyph, pixels after it), per face. The
# accented letters built on them ("y" in "yacute") move along.
OPENED_GLYPHS = {
    "Tolvex EBM 8": {"y": (2, 0), "f": (1, 1), "r": (0, 1), "T": (0, 1), "t": (0, 1), "p": (0, 1), "s": (0, 1)},
    "Tolvex EBM 10": {"y": (1, 0), "f": (0, 2), "r": (0, 1), "T": (0, 1), "t": (0, 1), "p": (0, 1), "s": (0, 1)},
}

# Printable ASCII, Latin-1 and the punctuation a name or a path may carry.
UNICODES = list(range(0x20, 0x7F)) + list(range(0xA0, 0x100)) + [
    0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2122]

# The program marks a shortened name with U+FB02. The face would draw that
# code point as its f-l ligature, or lack it and let a fallback font do so;
# the skin fonts draw their own ellipsis for it instead.
SHORTENING_MARK = 0xFB02
ELLIPSIS = 0x2026

# The face's hinting of these glyphs nudges them by whole pixels at chosen
# sizes, tuned to the glyphs' original size. At the reduced size the nudges
# push the glyph against its left neighbour and leave a gap after it
# ("Overw rite"), so these glyphs are drawn from their outlines alone.
UNHINTED_GLYPHS = ("w", "W")


def move_accented_letters_with_their_base(font, moves):
    """Moves each composite glyph built on a moved glyph along with it.

    An accented letter ("yacute") draws its base letter's outline and places
    its accent at an offset of its own; moving the base's outline alone would
    leave the accent where the letter used to be. The base is the component
    whose metrics the composite takes. moves maps a glyph name to the font
    units its outline moved right and its advance grew.
    """
    glyf, hmtx = font["glyf"], font["hmtx"]
    for name in glyf.keys():
        glyph = glyf[name]
        if not glyph.isComposite():
            continue
        base = next((c for c in glyph.components if c.flags & USE_MY_METRICS), None)
        if base is None or base.glyphName not in moves:
            continue
        shift, widening = moves[base.glyphName]
        for component in glyph.components:
            if component is not base:
                component.x += shift
        glyph.recalcBounds(glyf)
        advance, _ = hmtx[name]
        hmtx[name] = (advance + widening, glyph.xMin)
        if hasattr(glyph, "program") and glyph.program.getBytecode():
            hint_within_the_bases_former_box(font, glyph, shift, shift - widening)


def hint_within_the_bases_former_box(font, glyph, left, right):
    """Runs a composite's hinting with its side bearings where they framed the base.

    The hinting of an accented letter may centre the accent between the
    glyph's side bearings, its phantom points ("ydieresis" does). Once the
    base has moved inside a wider advance, the middle of that advance is no
    longer the middle of the base; so while the glyph's own instructions run,
    the phantom points stand where they stood around the base before it moved,
    and afterwards go back. left and right are the font units the first and
    the second phantom point move right meanwhile. They travel in new entries
    of the control value table, which scales them to the size drawn, and are
    rounded to whole pixels, as the phantom points stand on whole pixels.
    """
    values = font["cvt "].values
    points = len(glyph.getCoordinates(font["glyf"])[0])
    shifts = []
    for point, units in ((points, left), (points + 1, right)):
        if units:
            values.append(units)
            shifts.append((point, len(values) - 1))

    def move(point, entry, back):
        return ["PUSH[ ]", "%d %d" % (point, entry), "RCVT[ ]", "PUSH[ ]", "32", "ADD[ ]", "FLOOR[ ]"] + (
            ["NEG[ ]"] if back else []) + ["SHPIX[ ]"]

    # The glyph's instructions may leave other vectors and zones set.
    restore = ["SVTCA[1]", "PUSH[ ]", "1", "SZP2[ ]"]
    assembly = [line for point, entry in shifts for line in move(point, entry, False)]
    assembly += glyph.program.getAssembly()
    assembly += restore + [line for point, entry in shifts for line in move(point, entry, True)]
    glyph.program = ttProgram.Program()
    glyph.program.fromAssembly(assembly)


def build(source, folder, family):
    # The source's own dates stay, so that a rebuild gives the same files.
    font = TTFont(source, recalcTimestamp=False)
    options = subset.Options()
    options.hinting = True
    options.name_IDs = ["*"]
    options.name_legacy = True
    options.name_languages = ["*"]
    # No pair kerning: its fractions of a pixel, rounded at these sizes, bring
    # letters into contact ("F" against "i") or leave gaps between others.
    options.layout_features = []
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=UNICODES)
    subsetter.subset(font)

    cmap = font.getBestCmap()
    for table in font["cmap"].tables:
        if table.isUnicode():
            table.cmap[SHORTENING_MARK] = cmap[ELLIPSIS]

    for code in UNHINTED_GLYPHS:
        glyph = font["glyf"][cmap[ord(code)]]
        glyph.program = ttProgram.Program()
        glyph.program.fromBytecode(b"")

    hmtx = font["hmtx"]
    for code in (0x20, 0xA0):
        glyph = cmap[code]
        advance, bearing = hmtx[glyph]
        hmtx[glyph] = (round(advance * SPACE_SCALE), bearing)

    source_em = font["head"].unitsPerEm
    for glyph in hmtx.metrics:
        advance, bearing = hmtx[glyph]
        if advance:
            hmtx[glyph] = (advance + round(source_em * TRACKING), bearing)
    glyf = font["glyf"]
    pixel = round(source_em / GLYPH_SCALE) / PIXELS_PER_EM[family]
    moves = {}
    for code, (before, after) in OPENED_GLYPHS[family].items():
        name = cmap[ord(code)]
        shift, widening = round(pixel * before), round(pixel * (before + after))
        outline = glyf[name]
        outline.coordinates.translate((shift, 0))
        outline.recalcBounds(glyf)
        advance, _ = hmtx[name]
        hmtx[name] = (advance + widening, outline.xMin)
        moves[name] = (shift, widening)
    move_accented_letters_with_their_base(font, moves)

    head = font["head"]
    em = round(head.unitsPerEm / GLYPH_SCALE)
    head.unitsPerEm = em
    ascent = round(em * ASCENT)
    descent = round(em * DESCENT)
    hhea = font["hhea"]
    hhea.ascent, hhea.descent, hhea.lineGap = ascent, -descent, 0
    os2 = font["OS/2"]
    os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap = ascent, -descent, 0
    os2.usWinAscent, os2.usWinDescent = ascent, descent

    postscript = family.replace(" ", "") + "-Regular"
    name = font["name"]
    for record in list(name.names):
        if record.nameID in (1, 4, 16):
            record.string = family
        elif record.nameID == 2 or record.nameID == 17:
            record.string = "Regular"
        elif record.nameID == 3:
            record.string = postscript
        elif record.nameID == 6:
            record.string = postscript
    font["post"].underlinePosition = round(font["post"].underlinePosition)

    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, family.replace(" ", "") + ".ttf")
    font.save(path)
    return path


def write_licence(source, folder):
    """The source face's copyright and licence texts, which travel with the fonts."""
    names = TTFont(source)["name"]
    path = os.path.join(folder, "LICENSE.txt")
    with open(path, "w", encoding="utf-8") as out:
        out.write("TolvexEBM8.ttf and TolvexEBM10.ttf are derived from %s %s\n"
                  % (names.getDebugName(1), names.getDebugName(5).replace("Version ", "")))
        out.write("by tools/skinfont/make_skin_font.py: reduced to the Latin characters, glyphs\n"
                  "made smaller inside the em, letters and word spaces spaced wider, kerning\n"
                  "dropped, line spacing tightened, the ellipsis also mapped to U+FB02, the\n"
                  "hinting of \"w\" and \"W\" dropped, and renamed. The copyright and licence\n"
                  "of the original follow.\n\n")
        out.write(names.getDebugName(0).strip() + "\n\n")
        out.write(names.getDebugName(13).strip() + "\n")
    return path


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else SOURCE
    folder = sys.argv[2] if len(sys.argv) > 2 else OUTPUT
    for family in ("Tolvex EBM 8", "Tolvex EBM 10"):
        print(build(source, folder, family))
    print(write_licence(source, folder))


if __name__ == "__main__":
    main()

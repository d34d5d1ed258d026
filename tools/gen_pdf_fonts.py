#!/usr/bin/env python3
"""Generate src/pdf/PdfBaseFontsData.inc from the URW base-35 AFM files.

The URW Nimbus fonts (Debian package fonts-urw-base35) are metric-compatible
with Helvetica and Times. For each font this writes two 256-entry width
tables in thousandths of the font size:
  - indexed by Adobe StandardEncoding code (the writer's default measuring);
  - indexed by Windows-1250 code (used with the Windows-1250 font encoding).
It also writes the glyph names of Windows-1250 codes 128..255 for the
/Differences array. Every number is checked against the AFM data:
the AFM "C" field must equal the StandardEncoding code of the glyph.

Usage: tools/gen_pdf_fonts.py [AFM_DIR] > src/pdf/PdfBaseFontsData.inc
"""
import os
import sys
import unicodedata

AFM_DIR = "/usr/share/fonts/type1/urw-base35"

# Standard font name -> URW AFM file (order fixes the table index).
FONTS = [
    ("Helvetica", "NimbusSans-Regular.afm"),
    ("Helvetica-Bold", "NimbusSans-Bold.afm"),
    ("Times-Roman", "NimbusRoman-Regular.afm"),
    ("Times-Bold", "NimbusRoman-Bold.afm"),
    ("Times-Italic", "NimbusRoman-Italic.afm"),
]

# Adobe StandardEncoding (PDF Reference, Appendix D), codes without a glyph omitted.
STANDARD = {code: name for code, name in zip(range(32, 127), [
    "space", "exclam", "quotedbl", "numbersign", "dollar", "percent",
    "ampersand", "quoteright", "parenleft", "parenright", "asterisk", "plus",
    "comma", "hyphen", "period", "slash", "zero", "one", "two", "three",
    "four", "five", "six", "seven", "eight", "nine", "colon", "semicolon",
    "less", "equal", "greater", "question", "at"]
    + [chr(c) for c in range(ord("A"), ord("Z") + 1)]
    + ["bracketleft", "backslash", "bracketright", "asciicircum",
       "underscore", "quoteleft"]
    + [chr(c) for c in range(ord("a"), ord("z") + 1)]
    + ["braceleft", "bar", "braceright", "asciitilde"])}
STANDARD.update({
    161: "exclamdown", 162: "cent", 163: "sterling", 164: "fraction",
    165: "yen", 166: "florin", 167: "section", 168: "currency",
    169: "quotesingle", 170: "quotedblleft", 171: "guillemotleft",
    172: "guilsinglleft", 173: "guilsinglright", 174: "fi", 175: "fl",
    177: "endash", 178: "dagger", 179: "daggerdbl", 180: "periodcentered",
    182: "paragraph", 183: "bullet", 184: "quotesinglbase",
    185: "quotedblbase", 186: "quotedblright", 187: "guillemotright",
    188: "ellipsis", 189: "perthousand", 191: "questiondown", 193: "grave",
    194: "acute", 195: "circumflex", 196: "tilde", 197: "macron",
    198: "breve", 199: "dotaccent", 200: "dieresis", 202: "ring",
    203: "cedilla", 205: "hungarumlaut", 206: "ogonek", 207: "caron",
    208: "emdash", 225: "AE", 227: "ordfeminine", 232: "Lslash",
    233: "Oslash", 234: "OE", 235: "ordmasculine", 241: "ae",
    245: "dotlessi", 248: "lslash", 249: "oslash", 250: "oe",
    251: "germandbls",
})

# Windows-1250 codes 0..127 as the WinAnsiEncoding names them.
ASCII = dict(STANDARD)
for code in range(127, 256):
    ASCII.pop(code, None)
ASCII[39] = "quotesingle"
ASCII[96] = "grave"

# Windows-1250 codes 128..255 (None: undefined in the code page).
CP1250_HIGH = [
    "Euro", None, "quotesinglbase", None, "quotedblbase", "ellipsis",
    "dagger", "daggerdbl", None, "perthousand", "Scaron", "guilsinglleft",
    "Sacute", "Tcaron", "Zcaron", "Zacute",
    None, "quoteleft", "quoteright", "quotedblleft", "quotedblright",
    "bullet", "endash", "emdash", None, "trademark", "scaron",
    "guilsinglright", "sacute", "tcaron", "zcaron", "zacute",
    "space", "caron", "breve", "Lslash", "currency", "Aogonek", "brokenbar",
    "section", "dieresis", "copyright", "Scedilla", "guillemotleft",
    "logicalnot", "hyphen", "registered", "Zdotaccent",
    "degree", "plusminus", "ogonek", "lslash", "acute", "mu", "paragraph",
    "periodcentered", "cedilla", "aogonek", "scedilla", "guillemotright",
    "Lcaron", "hungarumlaut", "lcaron", "zdotaccent",
    "Racute", "Aacute", "Acircumflex", "Abreve", "Adieresis", "Lacute",
    "Cacute", "Ccedilla", "Ccaron", "Eacute", "Eogonek", "Edieresis",
    "Ecaron", "Iacute", "Icircumflex", "Dcaron",
    "Dcroat", "Nacute", "Ncaron", "Oacute", "Ocircumflex", "Ohungarumlaut",
    "Odieresis", "multiply", "Rcaron", "Uring", "Uacute", "Uhungarumlaut",
    "Udieresis", "Yacute", "Tcommaaccent", "germandbls",
    "racute", "aacute", "acircumflex", "abreve", "adieresis", "lacute",
    "cacute", "ccedilla", "ccaron", "eacute", "eogonek", "edieresis",
    "ecaron", "iacute", "icircumflex", "dcaron",
    "dcroat", "nacute", "ncaron", "oacute", "ocircumflex", "ohungarumlaut",
    "odieresis", "divide", "rcaron", "uring", "uacute", "uhungarumlaut",
    "udieresis", "yacute", "tcommaaccent", "dotaccent",
]
assert len(CP1250_HIGH) == 128

# Accent words of Unicode letter names and the glyph-name suffix they give.
ACCENTS = {"ACUTE": "acute", "CARON": "caron", "OGONEK": "ogonek",
           "DOT ABOVE": "dotaccent", "CEDILLA": "cedilla",
           "DIAERESIS": "dieresis", "CIRCUMFLEX": "circumflex",
           "BREVE": "breve", "DOUBLE ACUTE": "hungarumlaut",
           "RING ABOVE": "ring"}
SPECIAL_LETTERS = {"L WITH STROKE": "lslash", "D WITH STROKE": "dcroat",
                   "T WITH CEDILLA": "tcommaaccent", "SHARP S": "germandbls"}


def expected_letter_glyph(code):
    """Glyph name of an accented Latin letter from its Unicode name, else None."""
    name = unicodedata.name(bytes([code]).decode("cp1250"))
    for prefix, upper in (("LATIN CAPITAL LETTER ", True),
                          ("LATIN SMALL LETTER ", False)):
        if not name.startswith(prefix):
            continue
        rest = name[len(prefix):]
        if rest in SPECIAL_LETTERS:
            glyph = SPECIAL_LETTERS[rest]
        elif " WITH " in rest:
            letter, accent = rest.split(" WITH ", 1)
            glyph = letter.lower() + ACCENTS[accent]
        else:
            return None
        return glyph[0].upper() + glyph[1:] if upper else glyph
    return None


def check_cp1250_names():
    for offset, glyph in enumerate(CP1250_HIGH):
        code = 128 + offset
        try:
            bytes([code]).decode("cp1250")
        except UnicodeDecodeError:
            assert glyph is None, f"code {code} is undefined in cp1250"
            continue
        assert glyph is not None, f"code {code} is defined in cp1250"
        expected = expected_letter_glyph(code)
        if expected is not None:
            assert glyph == expected, f"code {code}: {glyph} != {expected}"


def read_afm(path):
    """Return ({glyph: width}, {code: glyph}) from the AFM CharMetrics."""
    widths, codes = {}, {}
    with open(path, encoding="latin-1") as afm:
        for line in afm:
            if not line.startswith("C "):
                continue
            fields = dict(f.strip().split(" ", 1)
                          for f in line.split(";") if f.strip())
            code, glyph, width = int(fields["C"]), fields["N"], int(fields["WX"])
            widths[glyph] = width
            if code >= 0:
                codes[code] = glyph
    return widths, codes


def table(widths, names):
    return [widths[names[c]] if names.get(c) else 0 for c in range(256)]


def emit_table(out, name, values):
    out.append(f"    // {name}")
    out.append("    {{")
    for row in range(0, 256, 16):
        out.append("        " + ", ".join(f"{v:4d}" for v in values[row:row + 16]) + ",")
    out.append("    }},")


def main():
    afm_dir = sys.argv[1] if len(sys.argv) > 1 else AFM_DIR
    check_cp1250_names()
    cp1250 = dict(ASCII)
    cp1250.update({128 + i: g for i, g in enumerate(CP1250_HIGH) if g})

    std_tables, cp_tables = [], []
    for font, afm_name in FONTS:
        widths, codes = read_afm(os.path.join(afm_dir, afm_name))
        assert codes == STANDARD, f"{afm_name}: C fields differ from StandardEncoding"
        missing = [g for g in cp1250.values() if g not in widths]
        assert not missing, f"{afm_name} lacks {missing}"
        std_tables.append((font, table(widths, STANDARD)))
        cp_tables.append((font, table(widths, cp1250)))

    out = ["// Generated by tools/gen_pdf_fonts.py from the fonts-urw-base35 AFM files.",
           "// Do not edit: change the script and run it again.",
           "// Advance widths in 1/1000 of the font size, indexed by byte value.",
           "",
           f"inline constexpr int kMeasuredFontCount = {len(FONTS)};",
           "",
           "inline constexpr const char* kMeasuredFontNames[kMeasuredFontCount] = {"]
    out += [f'    "{font}",' for font, _ in FONTS]
    out += ["};", "",
            "// Widths at the codes of the Adobe StandardEncoding.",
            "inline constexpr std::array<std::array<int, 256>, kMeasuredFontCount> kStandardWidths = {{"]
    for font, values in std_tables:
        emit_table(out, font, values)
    out += ["}};", "",
            "// Widths at the codes of Windows-1250 (glyphs as kCp1250GlyphNames names them).",
            "inline constexpr std::array<std::array<int, 256>, kMeasuredFontCount> kCp1250Widths = {{"]
    for font, values in cp_tables:
        emit_table(out, font, values)
    out += ["}};", "",
            "// Glyph names of Windows-1250 codes 128 to 255; nullptr where the code page",
            "// defines no character.",
            "inline constexpr std::array<const char*, 128> kCp1250HighGlyphs = {"]
    for row in range(0, 128, 4):
        cells = [f'"{g}"' if g else "nullptr" for g in CP1250_HIGH[row:row + 4]]
        out.append("    " + ", ".join(cells) + ",")
    out += ["};", ""]
    sys.stdout.write("\n".join(out))


if __name__ == "__main__":
    main()

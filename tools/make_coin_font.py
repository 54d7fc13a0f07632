#!/usr/bin/env python3
"""Cuts the shop's money font, assets/fonts/CoinSans.ttf, out of WenQuanYi Micro Hei.

The coin counter and the prices read "￠" (U+FFE0, the fullwidth cent sign)
followed by the amount, and DejaVu Sans has no such glyph. WenQuanYi Micro Hei
(Debian's fonts-wqy-microhei, Apache 2.0) has it along with Latin; this keeps
only printable ASCII and the sign, so the shipped font is a few kilobytes.
Needs python3-fonttools and fonts-wqy-microhei (scripts/install-deps.sh).
"""
import os
import sys

SOURCE = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "fonts", "CoinSans.ttf")
KEEP = list(range(0x20, 0x7F)) + [0xFFE0]


def main():
    try:
        from fontTools import subset
        from fontTools.ttLib import TTFont
    except ImportError:
        sys.exit("make_coin_font: needs python3-fonttools (scripts/install-deps.sh)")
    if not os.path.exists(SOURCE):
        sys.exit(f"make_coin_font: {SOURCE} is missing (fonts-wqy-microhei)")
    font = TTFont(SOURCE, fontNumber=0)
    options = subset.Options()
    options.name_IDs = ["*"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=KEEP)
    subsetter.subset(font)
    font.save(OUT)
    print("coin font written to", os.path.normpath(OUT))


if __name__ == "__main__":
    main()

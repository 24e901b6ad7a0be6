#!/usr/bin/env python3
"""Writes the festive folder pictures as SVG drawings, one file a picture:

    tools/folder-pictures/make_folder_pictures.py resources/folders

Each picture is a folder with a winter friend or thing in front of it, drawn from a few shared
parts (heads, accessories) on a 512-point square. The build renders them to 1024-pixel PNGs.
"""
import math
import pathlib
import sys

SIZE = 512
OUTLINE = "#2b3a55"


def folder(back, front):
    return f"""
  <path d="M64 150 Q64 128 86 128 L196 128 Q210 128 220 140 L236 158 L426 158 Q448 158 448 180
           L448 420 Q448 442 426 442 L86 442 Q64 442 64 420 Z" fill="{back}"/>
  <path d="M52 208 Q52 188 72 188 L440 188 Q460 188 460 208 L448 428 Q447 448 426 448 L86 448
           Q65 448 64 428 Z" fill="{front}"/>
  <path d="M72 196 L440 196" stroke="#ffffff" stroke-opacity="0.35" stroke-width="6" stroke-linecap="round"/>"""


def eyes(cx, cy, gap=26, r=8):
    return f"""
  <circle cx="{cx - gap}" cy="{cy}" r="{r}" fill="{OUTLINE}"/>
  <circle cx="{cx + gap}" cy="{cy}" r="{r}" fill="{OUTLINE}"/>
  <circle cx="{cx - gap + 3}" cy="{cy - 3}" r="{r / 3:.1f}" fill="#ffffff"/>
  <circle cx="{cx + gap + 3}" cy="{cy - 3}" r="{r / 3:.1f}" fill="#ffffff"/>"""


def cheeks(cx, cy, gap=46):
    return f"""
  <circle cx="{cx - gap}" cy="{cy}" r="11" fill="#ff8fa3" opacity="0.6"/>
  <circle cx="{cx + gap}" cy="{cy}" r="11" fill="#ff8fa3" opacity="0.6"/>"""


def smile(cx, cy, w=14):
    return f"""
  <path d="M{cx - w} {cy} Q{cx} {cy + w} {cx + w} {cy}" fill="none" stroke="{OUTLINE}" stroke-width="5"
        stroke-linecap="round"/>"""


# Heads: each centred at (cx, cy) with a radius near 80.
def bear_head(cx, cy, fur, inner, muzzle):
    return f"""
  <circle cx="{cx - 62}" cy="{cy - 60}" r="30" fill="{fur}"/>
  <circle cx="{cx + 62}" cy="{cy - 60}" r="30" fill="{fur}"/>
  <circle cx="{cx - 62}" cy="{cy - 60}" r="16" fill="{inner}"/>
  <circle cx="{cx + 62}" cy="{cy - 60}" r="16" fill="{inner}"/>
  <circle cx="{cx}" cy="{cy}" r="84" fill="{fur}"/>
  <ellipse cx="{cx}" cy="{cy + 30}" rx="40" ry="30" fill="{muzzle}"/>
  <ellipse cx="{cx}" cy="{cy + 18}" rx="13" ry="9" fill="{OUTLINE}"/>{eyes(cx, cy - 10)}{smile(cx, cy + 36, 10)}"""


def bunny_head(cx, cy):
    fur = "#f4f1ee"
    return f"""
  <ellipse cx="{cx - 34}" cy="{cy - 110}" rx="24" ry="70" fill="{fur}" transform="rotate(-10 {cx - 34} {cy - 110})"/>
  <ellipse cx="{cx + 34}" cy="{cy - 110}" rx="24" ry="70" fill="{fur}" transform="rotate(10 {cx + 34} {cy - 110})"/>
  <ellipse cx="{cx - 34}" cy="{cy - 106}" rx="11" ry="52" fill="#ffc2cf" transform="rotate(-10 {cx - 34} {cy - 110})"/>
  <ellipse cx="{cx + 34}" cy="{cy - 106}" rx="11" ry="52" fill="#ffc2cf" transform="rotate(10 {cx + 34} {cy - 110})"/>
  <circle cx="{cx}" cy="{cy}" r="80" fill="{fur}"/>{eyes(cx, cy - 6)}{cheeks(cx, cy + 24)}
  <path d="M{cx - 9} {cy + 16} L{cx + 9} {cy + 16} L{cx} {cy + 26} Z" fill="#ff7f98"/>{smile(cx, cy + 32, 9)}"""


def cat_head(cx, cy):
    fur = "#f5a24b"
    return f"""
  <path d="M{cx - 78} {cy - 20} L{cx - 66} {cy - 108} L{cx - 14} {cy - 70} Z" fill="{fur}"/>
  <path d="M{cx + 78} {cy - 20} L{cx + 66} {cy - 108} L{cx + 14} {cy - 70} Z" fill="{fur}"/>
  <path d="M{cx - 64} {cy - 40} L{cx - 60} {cy - 88} L{cx - 30} {cy - 66} Z" fill="#ffc2cf"/>
  <path d="M{cx + 64} {cy - 40} L{cx + 60} {cy - 88} L{cx + 30} {cy - 66} Z" fill="#ffc2cf"/>
  <ellipse cx="{cx}" cy="{cy}" rx="86" ry="76" fill="{fur}"/>
  <path d="M{cx - 20} {cy - 72} L{cx - 12} {cy - 46} M{cx} {cy - 76} L{cx} {cy - 48} M{cx + 20} {cy - 72} L{cx + 12} {cy - 46}"
        stroke="#d9772a" stroke-width="8" stroke-linecap="round"/>{eyes(cx, cy - 4)}{cheeks(cx, cy + 26)}
  <path d="M{cx - 8} {cy + 16} L{cx + 8} {cy + 16} L{cx} {cy + 25} Z" fill="#ff7f98"/>
  <path d="M{cx - 40} {cy + 22} L{cx - 88} {cy + 14} M{cx - 40} {cy + 32} L{cx - 86} {cy + 38} M{cx + 40} {cy + 22}
           L{cx + 88} {cy + 14} M{cx + 40} {cy + 32} L{cx + 86} {cy + 38}" stroke="{OUTLINE}" stroke-width="3"/>{smile(cx, cy + 32, 9)}"""


def puppy_head(cx, cy):
    fur = "#d9a66b"
    return f"""
  <ellipse cx="{cx - 78}" cy="{cy + 4}" rx="30" ry="62" fill="#8a5a34" transform="rotate(18 {cx - 78} {cy})"/>
  <ellipse cx="{cx + 78}" cy="{cy + 4}" rx="30" ry="62" fill="#8a5a34" transform="rotate(-18 {cx + 78} {cy})"/>
  <circle cx="{cx}" cy="{cy}" r="78" fill="{fur}"/>
  <ellipse cx="{cx}" cy="{cy + 30}" rx="40" ry="28" fill="#f3dcc0"/>
  <ellipse cx="{cx}" cy="{cy + 16}" rx="14" ry="10" fill="{OUTLINE}"/>{eyes(cx, cy - 12)}
  <path d="M{cx - 8} {cy + 40} Q{cx} {cy + 62} {cx + 8} {cy + 40}" fill="#ff7f98"/>"""


def penguin_head(cx, cy):
    return f"""
  <circle cx="{cx}" cy="{cy}" r="82" fill="#24324a"/>
  <path d="M{cx} {cy - 34} Q{cx - 30} {cy - 64} {cx - 60} {cy - 30} Q{cx - 76} {cy + 20} {cx - 40} {cy + 60}
           Q{cx} {cy + 80} {cx + 40} {cy + 60} Q{cx + 76} {cy + 20} {cx + 60} {cy - 30} Q{cx + 30} {cy - 64} {cx} {cy - 34} Z"
        fill="#ffffff"/>{eyes(cx, cy - 4, 28)}{cheeks(cx, cy + 24, 48)}
  <path d="M{cx - 16} {cy + 14} L{cx + 16} {cy + 14} L{cx} {cy + 34} Z" fill="#ffa53a"/>"""


def fox_head(cx, cy):
    fur = "#f07a2c"
    return f"""
  <path d="M{cx - 84} {cy - 10} L{cx - 72} {cy - 116} L{cx - 16} {cy - 66} Z" fill="{fur}"/>
  <path d="M{cx + 84} {cy - 10} L{cx + 72} {cy - 116} L{cx + 16} {cy - 66} Z" fill="{fur}"/>
  <path d="M{cx - 70} {cy - 40} L{cx - 66} {cy - 94} L{cx - 34} {cy - 66} Z" fill="{OUTLINE}"/>
  <path d="M{cx + 70} {cy - 40} L{cx + 66} {cy - 94} L{cx + 34} {cy - 66} Z" fill="{OUTLINE}"/>
  <path d="M{cx - 88} {cy - 20} Q{cx} {cy - 110} {cx + 88} {cy - 20} Q{cx + 70} {cy + 60} {cx} {cy + 74}
           Q{cx - 70} {cy + 60} {cx - 88} {cy - 20} Z" fill="{fur}"/>
  <path d="M{cx - 86} {cy - 4} Q{cx - 40} {cy + 8} {cx} {cy + 74} Q{cx + 40} {cy + 8} {cx + 86} {cy - 4}
           Q{cx + 70} {cy + 60} {cx} {cy + 74} Q{cx - 70} {cy + 60} {cx - 86} {cy - 4} Z" fill="#fff4e8"/>{eyes(cx, cy - 14)}
  <ellipse cx="{cx}" cy="{cy + 54}" rx="12" ry="9" fill="{OUTLINE}"/>"""


def mouse_head(cx, cy):
    fur = "#b9bcc6"
    return f"""
  <circle cx="{cx - 72}" cy="{cy - 56}" r="48" fill="{fur}"/>
  <circle cx="{cx + 72}" cy="{cy - 56}" r="48" fill="{fur}"/>
  <circle cx="{cx - 72}" cy="{cy - 56}" r="30" fill="#ffc2cf"/>
  <circle cx="{cx + 72}" cy="{cy - 56}" r="30" fill="#ffc2cf"/>
  <ellipse cx="{cx}" cy="{cy + 4}" rx="74" ry="70" fill="{fur}"/>{eyes(cx, cy - 8, 24)}{cheeks(cx, cy + 22, 44)}
  <circle cx="{cx}" cy="{cy + 26}" r="10" fill="#ff7f98"/>
  <path d="M{cx - 20} {cy + 26} L{cx - 70} {cy + 18} M{cx + 20} {cy + 26} L{cx + 70} {cy + 18}" stroke="{OUTLINE}" stroke-width="3"/>"""


def lamb_head(cx, cy):
    puffs = "".join(
        f'\n  <circle cx="{cx + 74 * math.cos(a):.1f}" cy="{cy - 6 + 72 * math.sin(a):.1f}" r="36" fill="#fbfaf6"/>'
        for a in [2 * math.pi * i / 11 for i in range(11)]
    )
    return f"""{puffs}
  <ellipse cx="{cx - 80}" cy="{cy + 6}" rx="34" ry="16" fill="#5d4a44" transform="rotate(-20 {cx - 80} {cy + 6})"/>
  <ellipse cx="{cx + 80}" cy="{cy + 6}" rx="34" ry="16" fill="#5d4a44" transform="rotate(20 {cx + 80} {cy + 6})"/>
  <ellipse cx="{cx}" cy="{cy + 16}" rx="58" ry="66" fill="#5d4a44"/>{eyes(cx, cy + 4, 22, 7)}
  <ellipse cx="{cx}" cy="{cy + 46}" rx="12" ry="7" fill="#2d2220"/>"""


def santa_head(cx, cy):
    return f"""
  <path d="M{cx - 86} {cy + 6} Q{cx - 90} {cy + 110} {cx} {cy + 124} Q{cx + 90} {cy + 110} {cx + 86} {cy + 6} Z" fill="#ffffff"/>
  <circle cx="{cx}" cy="{cy}" r="72" fill="#ffd7b8"/>
  <path d="M{cx - 80} {cy - 30} Q{cx - 40} {cy - 150} {cx + 60} {cy - 120} Q{cx + 110} {cy - 110} {cx + 118} {cy - 60}
           L{cx + 80} {cy - 30} Z" fill="#d8262f"/>
  <circle cx="{cx + 118}" cy="{cy - 56}" r="20" fill="#ffffff"/>
  <rect x="{cx - 90}" y="{cy - 44}" width="180" height="30" rx="15" fill="#ffffff"/>{eyes(cx, cy - 2, 24, 7)}
  <circle cx="{cx}" cy="{cy + 22}" r="12" fill="#f2998a"/>
  <path d="M{cx - 50} {cy + 40} Q{cx - 24} {cy + 24} {cx} {cy + 40} Q{cx + 24} {cy + 24} {cx + 50} {cy + 40}
           Q{cx + 24} {cy + 56} {cx} {cy + 44} Q{cx - 24} {cy + 56} {cx - 50} {cy + 40} Z" fill="#ffffff"/>"""


def snowman_head(cx, cy):
    return f"""
  <circle cx="{cx}" cy="{cy + 120}" r="96" fill="#ffffff"/>
  <circle cx="{cx}" cy="{cy}" r="72" fill="#ffffff"/>
  <rect x="{cx - 84}" y="{cy - 70}" width="168" height="16" rx="8" fill="#24324a"/>
  <rect x="{cx - 54}" y="{cy - 150}" width="108" height="86" rx="10" fill="#24324a"/>
  <rect x="{cx - 54}" y="{cy - 90}" width="108" height="16" fill="#d8262f"/>{eyes(cx, cy - 12, 24, 8)}
  <path d="M{cx - 4} {cy + 6} L{cx + 56} {cy + 18} L{cx - 4} {cy + 22} Z" fill="#ff8c2a"/>
  <circle cx="{cx - 26}" cy="{cy + 40}" r="5" fill="{OUTLINE}"/><circle cx="{cx - 9}" cy="{cy + 47}" r="5" fill="{OUTLINE}"/>
  <circle cx="{cx + 9}" cy="{cy + 47}" r="5" fill="{OUTLINE}"/><circle cx="{cx + 26}" cy="{cy + 40}" r="5" fill="{OUTLINE}"/>
  <circle cx="{cx}" cy="{cy + 110}" r="8" fill="{OUTLINE}"/><circle cx="{cx}" cy="{cy + 140}" r="8" fill="{OUTLINE}"/>"""


def elf_head(cx, cy):
    return f"""
  <path d="M{cx - 70} {cy - 10} L{cx - 118} {cy - 40} L{cx - 74} {cy + 24} Z" fill="#ffd7b8"/>
  <path d="M{cx + 70} {cy - 10} L{cx + 118} {cy - 40} L{cx + 74} {cy + 24} Z" fill="#ffd7b8"/>
  <circle cx="{cx}" cy="{cy}" r="74" fill="#ffd7b8"/>
  <path d="M{cx - 80} {cy - 30} Q{cx - 20} {cy - 180} {cx + 100} {cy - 150} Q{cx + 40} {cy - 110} {cx + 80} {cy - 30} Z"
        fill="#2e9d4f"/>
  <circle cx="{cx + 104}" cy="{cy - 150}" r="18" fill="#f6c533"/>
  <path d="M{cx - 86} {cy - 40} L{cx + 86} {cy - 40} L{cx + 80} {cy - 20} L{cx - 80} {cy - 20} Z" fill="#d8262f"/>{eyes(cx, cy + 4, 24, 7)}{cheeks(cx, cy + 30, 42)}{smile(cx, cy + 38, 16)}"""


def reindeer_head(cx, cy):
    return antlers(cx, cy) + f"""
  <ellipse cx="{cx - 80}" cy="{cy - 30}" rx="30" ry="14" fill="#8a5a34" transform="rotate(-25 {cx - 80} {cy - 30})"/>
  <ellipse cx="{cx + 80}" cy="{cy - 30}" rx="30" ry="14" fill="#8a5a34" transform="rotate(25 {cx + 80} {cy - 30})"/>
  <ellipse cx="{cx}" cy="{cy}" rx="70" ry="82" fill="#a66e3f"/>
  <ellipse cx="{cx}" cy="{cy + 42}" rx="46" ry="34" fill="#e3bf95"/>{eyes(cx, cy - 16, 26)}
  <circle cx="{cx}" cy="{cy + 30}" r="20" fill="#e0222c"/><circle cx="{cx - 6}" cy="{cy + 24}" r="6" fill="#ff9c9c"/>"""


def gingerbread_head(cx, cy):
    icing = "#ffffff"
    return f"""
  <path d="M{cx - 50} {cy + 60} L{cx - 120} {cy + 100} Q{cx - 130} {cy + 128} {cx - 100} {cy + 130} L{cx - 50} {cy + 110}
           L{cx - 70} {cy + 190} Q{cx - 70} {cy + 214} {cx - 40} {cy + 210} L{cx} {cy + 160} L{cx + 40} {cy + 210}
           Q{cx + 70} {cy + 214} {cx + 70} {cy + 190} L{cx + 50} {cy + 110} L{cx + 100} {cy + 130}
           Q{cx + 130} {cy + 128} {cx + 120} {cy + 100} L{cx + 50} {cy + 60} Z" fill="#b86b34"/>
  <circle cx="{cx}" cy="{cy}" r="72" fill="#b86b34"/>{eyes(cx, cy - 8, 24, 8)}{smile(cx, cy + 24, 22)}
  <path d="M{cx - 60} {cy - 30} Q{cx} {cy - 96} {cx + 60} {cy - 30}" fill="none" stroke="{icing}" stroke-width="6"
        stroke-dasharray="12 10" stroke-linecap="round"/>
  <circle cx="{cx}" cy="{cy + 100}" r="9" fill="#e0222c"/><circle cx="{cx}" cy="{cy + 130}" r="9" fill="#2e9d4f"/>
  <path d="M{cx - 110} {cy + 108} L{cx - 90} {cy + 124} M{cx + 110} {cy + 108} L{cx + 90} {cy + 124}" stroke="{icing}"
        stroke-width="6" stroke-linecap="round"/>"""


def yeti_head(cx, cy):
    tufts = "".join(
        f'\n  <circle cx="{cx + 86 * math.cos(a):.1f}" cy="{cy + 80 * math.sin(a):.1f}" r="26" fill="#eef3fb"/>'
        for a in [2 * math.pi * i / 12 for i in range(12)]
    )
    return f"""{tufts}
  <circle cx="{cx}" cy="{cy}" r="86" fill="#eef3fb"/>
  <ellipse cx="{cx}" cy="{cy + 14}" rx="56" ry="52" fill="#7fa6d6"/>{eyes(cx, cy - 4, 22, 8)}
  <path d="M{cx - 30} {cy + 36} Q{cx} {cy + 62} {cx + 30} {cy + 36} Z" fill="{OUTLINE}"/>
  <path d="M{cx - 18} {cy + 37} L{cx - 12} {cy + 46} L{cx - 6} {cy + 38} M{cx + 6} {cy + 38} L{cx + 12} {cy + 46} L{cx + 18} {cy + 37}"
        fill="#ffffff"/>"""


# Accessories and things.
def antlers(cx, cy):
    return f"""
  <path d="M{cx - 40} {cy - 60} Q{cx - 70} {cy - 120} {cx - 60} {cy - 170} M{cx - 58} {cy - 116} L{cx - 104} {cy - 140}
           M{cx - 62} {cy - 148} L{cx - 40} {cy - 178} M{cx + 40} {cy - 60} Q{cx + 70} {cy - 120} {cx + 60} {cy - 170}
           M{cx + 58} {cy - 116} L{cx + 104} {cy - 140} M{cx + 62} {cy - 148} L{cx + 40} {cy - 178}"
        fill="none" stroke="#7a4b26" stroke-width="14" stroke-linecap="round"/>"""


def scarf(cx, cy):
    return f"""
  <path d="M{cx - 80} {cy + 66} Q{cx} {cy + 100} {cx + 80} {cy + 66} L{cx + 84} {cy + 96} Q{cx} {cy + 130} {cx - 84} {cy + 96} Z"
        fill="#d8262f"/>
  <rect x="{cx + 30}" y="{cy + 96}" width="36" height="80" rx="8" fill="#d8262f" transform="rotate(-8 {cx + 48} {cy + 96})"/>
  <path d="M{cx + 36} {cy + 120} L{cx + 72} {cy + 114} M{cx + 38} {cy + 144} L{cx + 74} {cy + 138}" stroke="#ffffff" stroke-width="8"/>"""


def skis(cx, cy):
    return f"""
  <rect x="{cx - 150}" y="{cy - 10}" width="300" height="18" rx="9" fill="#2e7ad8" transform="rotate(-35 {cx} {cy})"/>
  <rect x="{cx - 150}" y="{cy - 10}" width="300" height="18" rx="9" fill="#f6c533" transform="rotate(35 {cx} {cy})"/>"""


def skate(x, y):
    return f"""
  <path d="M{x} {y} L{x} {y - 70} Q{x} {y - 84} {x + 14} {y - 84} L{x + 40} {y - 84} L{x + 44} {y - 40}
           Q{x + 90} {y - 34} {x + 96} {y} Z" fill="#ffffff" stroke="{OUTLINE}" stroke-width="4"/>
  <path d="M{x - 6} {y + 18} L{x + 100} {y + 18}" stroke="#9aa6b8" stroke-width="8" stroke-linecap="round"/>
  <path d="M{x + 20} {y} L{x + 20} {y + 18} M{x + 80} {y} L{x + 80} {y + 18}" stroke="#9aa6b8" stroke-width="6"/>"""


def cookie(x, y):
    chips = "".join(
        f'<circle cx="{x + dx}" cy="{y + dy}" r="6" fill="#5a3420"/>'
        for dx, dy in [(-16, -12), (14, -18), (2, 4), (-20, 16), (20, 14)]
    )
    return f"""
  <circle cx="{x}" cy="{y}" r="40" fill="#d9a05b" stroke="#b07a3a" stroke-width="4"/>
  {chips}"""


def star(x, y, r=40):
    points = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        points.append(f"{x + rr * math.cos(a):.1f},{y + rr * math.sin(a):.1f}")
    return f'\n  <polygon points="{" ".join(points)}" fill="#f6c533" stroke="#e0a21c" stroke-width="3"/>'


def fir_tree(x, y, scale=1.0):
    s = scale
    return f"""
  <rect x="{x - 14 * s}" y="{y - 20 * s}" width="{28 * s}" height="{40 * s}" fill="#7a4b26"/>
  <path d="M{x} {y - 200 * s} L{x + 60 * s} {y - 120 * s} L{x + 36 * s} {y - 120 * s} L{x + 90 * s} {y - 50 * s}
           L{x + 56 * s} {y - 50 * s} L{x + 110 * s} {y - 10 * s} L{x - 110 * s} {y - 10 * s} L{x - 56 * s} {y - 50 * s}
           L{x - 90 * s} {y - 50 * s} L{x - 36 * s} {y - 120 * s} L{x - 60 * s} {y - 120 * s} Z" fill="#2e9d4f"/>
  <circle cx="{x - 30 * s}" cy="{y - 70 * s}" r="{9 * s}" fill="#e0222c"/>
  <circle cx="{x + 28 * s}" cy="{y - 100 * s}" r="{9 * s}" fill="#f6c533"/>
  <circle cx="{x + 50 * s}" cy="{y - 30 * s}" r="{9 * s}" fill="#2e7ad8"/>
  <circle cx="{x - 54 * s}" cy="{y - 26 * s}" r="{9 * s}" fill="#f6c533"/>{star(x, y - 206 * s, 26 * s)}"""


def cocoa(x, y):
    return f"""
  <path d="M{x + 40} {y - 30} Q{x + 74} {y - 30} {x + 74} {y} Q{x + 74} {y + 28} {x + 40} {y + 26}" fill="none"
        stroke="#d8262f" stroke-width="12"/>
  <rect x="{x - 44}" y="{y - 50}" width="88" height="100" rx="14" fill="#d8262f"/>
  <ellipse cx="{x}" cy="{y - 50}" rx="44" ry="12" fill="#6b3b22"/>
  <circle cx="{x - 14}" cy="{y - 58}" r="12" fill="#ffffff"/><circle cx="{x + 10}" cy="{y - 60}" r="10" fill="#ffffff"/>
  <path d="M{x - 10} {y - 80} Q{x - 22} {y - 100} {x - 8} {y - 118} M{x + 14} {y - 80} Q{x + 2} {y - 100} {x + 16} {y - 118}"
        fill="none" stroke="#ffffff" stroke-opacity="0.8" stroke-width="6" stroke-linecap="round"/>
  <rect x="{x - 44}" y="{y - 6}" width="88" height="14" fill="#ffffff" opacity="0.7"/>"""


def gift(x, y, w, h, box, ribbon):
    return f"""
  <rect x="{x - w / 2}" y="{y - h}" width="{w}" height="{h}" rx="6" fill="{box}"/>
  <rect x="{x - w / 2 - 6}" y="{y - h}" width="{w + 12}" height="{h * 0.26:.1f}" rx="6" fill="{box}" stroke="#000000"
        stroke-opacity="0.12" stroke-width="3"/>
  <rect x="{x - 8}" y="{y - h}" width="16" height="{h}" fill="{ribbon}"/>
  <path d="M{x} {y - h} Q{x - 40} {y - h - 40} {x - 30} {y - h - 6} Z M{x} {y - h} Q{x + 40} {y - h - 40} {x + 30} {y - h - 6} Z"
        fill="{ribbon}" stroke="{ribbon}" stroke-width="8" stroke-linejoin="round"/>"""


def sled(cx, y):
    return f"""
  <path d="M{cx - 150} {y} L{cx + 130} {y} Q{cx + 170} {y} {cx + 170} {y - 34}" fill="none" stroke="#9aa6b8"
        stroke-width="10" stroke-linecap="round"/>
  <rect x="{cx - 140}" y="{y - 46}" width="260" height="26" rx="8" fill="#d8262f"/>
  <path d="M{cx - 100} {y - 20} L{cx - 100} {y} M{cx + 80} {y - 20} L{cx + 80} {y}" stroke="#9aa6b8" stroke-width="10"/>"""


def beanie(cx, cy):
    return f"""
  <path d="M{cx - 84} {cy - 30} Q{cx - 80} {cy - 130} {cx} {cy - 132} Q{cx + 80} {cy - 130} {cx + 84} {cy - 30} Z" fill="#d8262f"/>
  <rect x="{cx - 92}" y="{cy - 50}" width="184" height="32" rx="16" fill="#ffffff"/>
  <circle cx="{cx}" cy="{cy - 140}" r="24" fill="#ffffff"/>
  <path d="M{cx - 50} {cy - 80} L{cx + 50} {cy - 80}" stroke="#ffffff" stroke-width="8" stroke-dasharray="14 10"/>"""


def stocking(x, y):
    return f"""
  <path d="M{x - 30} {y - 110} L{x + 30} {y - 110} L{x + 30} {y - 20} Q{x + 30} {y + 20} {x - 10} {y + 20}
           L{x - 60} {y + 20} Q{x - 86} {y + 20} {x - 86} {y - 4} Q{x - 86} {y - 28} {x - 50} {y - 30} L{x - 30} {y - 30} Z"
        fill="#d8262f"/>
  <rect x="{x - 38}" y="{y - 130}" width="76" height="30" rx="10" fill="#ffffff"/>
  <path d="M{x - 30} {y - 80} L{x + 30} {y - 80} M{x - 30} {y - 56} L{x + 30} {y - 56}" stroke="#2e9d4f" stroke-width="8"/>"""


def earmuffs(cx, cy):
    return f"""
  <path d="M{cx - 80} {cy - 6} Q{cx - 80} {cy - 110} {cx} {cy - 112} Q{cx + 80} {cy - 110} {cx + 80} {cy - 6}" fill="none"
        stroke="#9b59d0" stroke-width="14"/>
  <circle cx="{cx - 84}" cy="{cy + 4}" r="32" fill="#ff8fc1"/><circle cx="{cx + 84}" cy="{cy + 4}" r="32" fill="#ff8fc1"/>
  <circle cx="{cx - 90}" cy="{cy - 4}" r="10" fill="#ffffff" opacity="0.6"/><circle cx="{cx + 78}" cy="{cy - 4}" r="10"
        fill="#ffffff" opacity="0.6"/>"""


def snowflakes():
    flakes = []
    for x, y, r in [(104, 96, 14), (420, 84, 18), (470, 250, 10), (40, 300, 12)]:
        arms = " ".join(
            f"M{x} {y} L{x + r * math.cos(a):.1f} {y + r * math.sin(a):.1f}" for a in [i * math.pi / 3 for i in range(6)]
        )
        flakes.append(f'\n  <path d="{arms}" stroke="#bfe2ff" stroke-width="4" stroke-linecap="round"/>')
    return "".join(flakes)


CX, CY = 256, 280
PB = ("#fbfbf7", "#e9e2da", "#ffffff")  # polar bear fur, ears, muzzle
BEAR = ("#9a6234", "#d9a66b", "#e3bf95")


def pictures():
    pb = bear_head(CX, CY, *PB)
    return {
        "pb_scarf": pb + scarf(CX, CY),
        "bunny_ski": skis(CX, CY + 60) + bunny_head(CX, CY + 10),
        "pb_skate": bear_head(CX - 40, CY, *PB) + skate(CX + 74, CY + 140),
        "bunny_cookie": bunny_head(CX, CY + 10) + cookie(CX + 96, CY + 110),
        "pb_star": star(CX, CY - 140, 46) + pb,
        "bunny_tree": fir_tree(CX + 130, CY + 150, 0.7) + bunny_head(CX - 40, CY + 10),
        "bear_cocoa": bear_head(CX - 30, CY, *BEAR) + cocoa(CX + 120, CY + 110),
        "cat_gift": cat_head(CX - 30, CY) + gift(CX + 120, CY + 160, 96, 80, "#2e7ad8", "#f6c533"),
        "puppy_antlers": antlers(CX, CY) + puppy_head(CX, CY),
        "penguin_sled": sled(CX, CY + 150) + penguin_head(CX, CY),
        "fox_hat": fox_head(CX, CY + 10) + beanie(CX, CY),
        "mouse_stocking": mouse_head(CX - 40, CY) + stocking(CX + 130, CY + 130),
        "lamb_earmuffs": lamb_head(CX, CY) + earmuffs(CX, CY),
        "santa": santa_head(CX, CY),
        "snowman": snowman_head(CX, CY - 30),
        "elf": elf_head(CX, CY + 10),
        "reindeer": reindeer_head(CX, CY + 10),
        "gingerbread": gingerbread_head(CX, CY - 50),
        "penguin": penguin_head(CX, CY),
        "polarbear": bear_head(CX, CY, *PB) + cheeks(CX, CY + 22, 50),
        "tree": fir_tree(CX, CY + 150, 1.2),
        "gifts": gift(CX - 70, CY + 160, 130, 120, "#d8262f", "#f6c533")
        + gift(CX + 80, CY + 160, 110, 90, "#2e9d4f", "#ffffff")
        + gift(CX + 10, CY + 40, 90, 80, "#9b59d0", "#ff8fc1"),
        "yeti": yeti_head(CX, CY),
    }


def svg(body):
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" viewBox="0 0 {SIZE} {SIZE}">'
        f"{folder('#4f8fd6', '#6fb0f0')}{snowflakes()}{body}\n</svg>\n"
    )


def main():
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} <folder>")
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for name, body in pictures().items():
        (out / f"folder-{name}.svg").write_text(svg(body))


if __name__ == "__main__":
    main()

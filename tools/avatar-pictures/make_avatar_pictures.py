#!/usr/bin/env python3
"""Writes the thirty player avatars as SVG drawings, one file an avatar:

    tools/avatar-pictures/make_avatar_pictures.py resources/game/avatars

Avatar n belongs to row n mod 5 of the avatar grid, and higher rows take more points to unlock,
so each row is dressed up a little more: plain friends on a flat disc, then scarves and earmuffs
on a snowy disc, woolly hats on a glowing disc, festive hats with sparkles, and crowned, gilded
figures last. Every drawing is a head on a coloured disc of 96 points, in the game's outlined
style; the build renders them at 2 pixels a point.
"""
import math
import pathlib
import sys

SIZE = 96
C = 48  # centre of the disc
R = 47  # radius of the disc
INK = "#2b2a3a"
WHITE = "#fbfbf6"
GOLD = "#f2c43c"
PINK = "#ff8fa3"


# ---------------------------------------------------------------- faces


def eyes(cx, cy, gap=9, r=3.2):
    return f"""
  <circle cx="{cx - gap}" cy="{cy}" r="{r}" fill="{INK}" stroke="none"/>
  <circle cx="{cx + gap}" cy="{cy}" r="{r}" fill="{INK}" stroke="none"/>
  <circle cx="{cx - gap + 1.1}" cy="{cy - 1.2}" r="{r * 0.36:.2f}" fill="#ffffff" stroke="none"/>
  <circle cx="{cx + gap + 1.1}" cy="{cy - 1.2}" r="{r * 0.36:.2f}" fill="#ffffff" stroke="none"/>"""


def happy_eyes(cx, cy, gap=9, w=3.6):
    return f"""
  <path d="M{cx - gap - w} {cy + 1} Q{cx - gap} {cy - w} {cx - gap + w} {cy + 1}" fill="none" stroke-width="2.4"/>
  <path d="M{cx + gap - w} {cy + 1} Q{cx + gap} {cy - w} {cx + gap + w} {cy + 1}" fill="none" stroke-width="2.4"/>"""


def cheeks(cx, cy, gap=15, r=4, colour=PINK):
    return f"""
  <circle cx="{cx - gap}" cy="{cy}" r="{r}" fill="{colour}" opacity="0.55" stroke="none"/>
  <circle cx="{cx + gap}" cy="{cy}" r="{r}" fill="{colour}" opacity="0.55" stroke="none"/>"""


def smile(cx, cy, w=5, width=2.2):
    return f"""
  <path d="M{cx - w} {cy} Q{cx} {cy + w * 0.9} {cx + w} {cy}" fill="none" stroke-width="{width}"/>"""


def open_smile(cx, cy, w=5):
    return f"""
  <path d="M{cx - w} {cy} Q{cx} {cy + w * 1.5} {cx + w} {cy} Z" fill="#a8323a" stroke-width="1.8"/>"""


def nose(cx, cy, rx=3.4, ry=2.4, colour=INK):
    return f"""
  <ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{colour}" stroke="none"/>"""


def whiskers(cx, cy, reach=16, spread=3):
    lines = []
    for side in (-1, 1):
        for k in (-1, 1):
            lines.append(f"M{cx + side * 6} {cy + k * 1.5} L{cx + side * reach} {cy + k * spread}")
    return f"""
  <path d="{' '.join(lines)}" fill="none" stroke-width="1.2" stroke-opacity="0.7"/>"""


# ---------------------------------------------------------------- backgrounds and shoulders


def disc(colour, light, tier, idx):
    """The round background; higher rows glow, snow and sparkle more."""
    gid = f"g{idx}"
    parts = [f"""
  <defs>
    <radialGradient id="{gid}" cx="{C - 12}" cy="{C - 16}" r="{R + 14}" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="{light}"/>
      <stop offset="1" stop-color="{colour}"/>
    </radialGradient>
  </defs>"""]
    fill = f"url(#{gid})" if tier >= 2 else colour
    parts.append(f"""
  <circle cx="{C}" cy="{C}" r="{R}" fill="{fill}"/>""")
    if tier >= 1:
        flakes = [(20, 26, 1.6), (74, 20, 1.3), (80, 44, 1.8), (14, 50, 1.2), (30, 12, 1.1), (66, 10, 1.5)]
        parts.append("".join(f"""
  <circle cx="{x}" cy="{y}" r="{r}" fill="#ffffff" opacity="0.55" stroke="none"/>""" for x, y, r in flakes))
    if tier == 4:
        parts.append(f"""
  <circle cx="{C}" cy="{C}" r="{R - 1.6}" fill="none" stroke="{GOLD}" stroke-width="3.2"/>
  <circle cx="{C}" cy="{C}" r="{R - 4}" fill="none" stroke="#fff3c4" stroke-width="0.8" opacity="0.8"/>""")
    return "".join(parts)


def sparkle(x, y, s, colour="#fff6c8"):
    return f"""
  <path d="M{x} {y - s} Q{x + s * 0.18} {y - s * 0.18} {x + s} {y} Q{x + s * 0.18} {y + s * 0.18} {x} {y + s}
           Q{x - s * 0.18} {y + s * 0.18} {x - s} {y} Q{x - s * 0.18} {y - s * 0.18} {x} {y - s} Z"
        fill="{colour}" stroke="none"/>"""


def sparkles(tier):
    if tier < 3:
        return ""
    spots = [(17, 30, 4.2), (79, 28, 3.4), (84, 58, 2.6)] if tier == 3 else [
        (15, 34, 5), (81, 30, 4.2), (86, 60, 3), (12, 62, 2.6), (70, 12, 2.6)]
    return "".join(sparkle(x, y, s) for x, y, s in spots)


def shoulders(colour, top=70, half=26):
    """A bust's shoulders, cut off by the disc's edge."""
    y = 86
    dx = math.sqrt(R * R - (y - C) ** 2)
    left, right = C - dx, C + dx
    return f"""
  <path d="M{left:.1f} {y} Q{C - half - 4} {top + 2} {C - half + 8} {top} L{C + half - 8} {top}
           Q{C + half + 4} {top + 2} {right:.1f} {y} A{R} {R} 0 0 1 {left:.1f} {y} Z" fill="{colour}"/>"""


# ---------------------------------------------------------------- things to wear


def scarf(colour, stripe, cy=74, half=22):
    return f"""
  <path d="M{C - half} {cy - 5} Q{C} {cy + 4} {C + half} {cy - 5} L{C + half + 1} {cy + 3} Q{C} {cy + 12} {C - half - 1} {cy + 3} Z"
        fill="{colour}"/>
  <path d="M{C + 8} {cy + 4} L{C + 16} {cy + 4} L{C + 18} {cy + 19} L{C + 9} {cy + 19} Z" fill="{colour}"/>
  <path d="M{C + 8.6} {cy + 10} L{C + 17} {cy + 10} M{C + 9.2} {cy + 14} L{C + 17.6} {cy + 14}" stroke="{stripe}"
        stroke-width="2"/>"""


def earmuffs(cx, cy, gap, colour, r=8):
    return f"""
  <path d="M{cx - gap} {cy - 2} Q{cx - gap + 2} {cy - gap - 8} {cx} {cy - gap - 9} Q{cx + gap - 2} {cy - gap - 8} {cx + gap} {cy - 2}"
        fill="none" stroke="{INK}" stroke-width="5.2"/>
  <path d="M{cx - gap} {cy - 2} Q{cx - gap + 2} {cy - gap - 8} {cx} {cy - gap - 9} Q{cx + gap - 2} {cy - gap - 8} {cx + gap} {cy - 2}"
        fill="none" stroke="#8a8fa8" stroke-width="2.6"/>
  <circle cx="{cx - gap}" cy="{cy}" r="{r}" fill="{colour}"/>
  <circle cx="{cx + gap}" cy="{cy}" r="{r}" fill="{colour}"/>
  <circle cx="{cx - gap - 2}" cy="{cy - 2}" r="{r * 0.35:.1f}" fill="#ffffff" opacity="0.6" stroke="none"/>
  <circle cx="{cx + gap - 2}" cy="{cy - 2}" r="{r * 0.35:.1f}" fill="#ffffff" opacity="0.6" stroke="none"/>"""


def beanie(cx, brim, half, colour, band, pom=WHITE, height=20):
    top = brim - height
    return f"""
  <path d="M{cx - half} {brim} Q{cx - half} {top} {cx} {top} Q{cx + half} {top} {cx + half} {brim} Z" fill="{colour}"/>
  <path d="M{cx - half * 0.45} {top + 3} L{cx - half * 0.5} {brim - 3} M{cx} {top} L{cx} {brim - 3}
           M{cx + half * 0.45} {top + 3} L{cx + half * 0.5} {brim - 3}" stroke-width="1.2" stroke-opacity="0.45" fill="none"/>
  <rect x="{cx - half - 2}" y="{brim - 5}" width="{2 * half + 4}" height="8" rx="4" fill="{band}"/>
  <circle cx="{cx}" cy="{top - 2}" r="5.5" fill="{pom}"/>"""


def santa_hat(cx, brim, half, colour="#d8343a", tip=1):
    top = brim - 24
    tx = cx + tip * (half + 10)
    return f"""
  <path d="M{cx - half} {brim} Q{cx - half + 2} {top} {cx + tip * 4} {top} Q{tx - tip * 4} {top + 2} {tx} {brim - 4}
           L{cx + half} {brim} Z" fill="{colour}"/>
  <rect x="{cx - half - 3}" y="{brim - 5}" width="{2 * half + 6}" height="9" rx="4.5" fill="{WHITE}"/>
  <circle cx="{tx}" cy="{brim - 4}" r="5" fill="{WHITE}"/>"""


def elf_hat(cx, brim, half, colour="#2f9a4a"):
    return f"""
  <path d="M{cx - half} {brim} Q{cx - 6} {brim - 26} {cx + half + 14} {brim - 30} Q{cx + 8} {brim - 14} {cx + half} {brim} Z"
        fill="{colour}"/>
  <path d="M{cx - half - 2} {brim - 3} L{cx - half * 0.5} {brim + 3} L{cx} {brim - 3} L{cx + half * 0.5} {brim + 3}
           L{cx + half + 2} {brim - 3} L{cx + half + 2} {brim - 8} L{cx - half - 2} {brim - 8} Z" fill="#d8343a"/>
  <circle cx="{cx + half + 15}" cy="{brim - 29}" r="3.8" fill="{GOLD}"/>"""


def crown(cx, base, half, colour=GOLD, gem="#d8343a"):
    h = half * 0.9
    return f"""
  <path d="M{cx - half} {base} L{cx - half - 2} {base - h} L{cx - half * 0.5} {base - h * 0.55} L{cx} {base - h - 4}
           L{cx + half * 0.5} {base - h * 0.55} L{cx + half + 2} {base - h} L{cx + half} {base} Z" fill="{colour}"/>
  <circle cx="{cx - half - 2}" cy="{base - h}" r="2" fill="#fff3c4"/>
  <circle cx="{cx + half + 2}" cy="{base - h}" r="2" fill="#fff3c4"/>
  <circle cx="{cx}" cy="{base - h - 4}" r="2.2" fill="#fff3c4"/>
  <circle cx="{cx}" cy="{base - 5}" r="2.8" fill="{gem}"/>"""


def holly(x, y, s=1.0):
    return f"""
  <path d="M{x} {y} q{-6 * s} {-6 * s} {-13 * s} {-3 * s} q{3 * s} {3 * s} {1 * s} {6 * s} q{5 * s} {1 * s} {12 * s} {-3 * s} Z"
        fill="#2f9a4a" stroke-width="1.4"/>
  <path d="M{x} {y} q{6 * s} {-6 * s} {13 * s} {-3 * s} q{-3 * s} {3 * s} {-1 * s} {6 * s} q{-5 * s} {1 * s} {-12 * s} {-3 * s} Z"
        fill="#2f9a4a" stroke-width="1.4"/>
  <circle cx="{x - 2 * s}" cy="{y + 1 * s}" r="{2.6 * s}" fill="#d8343a" stroke-width="1.2"/>
  <circle cx="{x + 2.4 * s}" cy="{y + 1.6 * s}" r="{2.6 * s}" fill="#d8343a" stroke-width="1.2"/>"""


def antlers(cx, cy, colour="#a8703e", spread=1.0):
    def one(side):
        s = side * spread
        return (f"M{cx + side * 10} {cy} Q{cx + s * 16} {cy - 16} {cx + s * 26} {cy - 28} "
                f"M{cx + s * 17} {cy - 15} Q{cx + s * 26} {cy - 16} {cx + s * 32} {cy - 20} "
                f"M{cx + s * 21} {cy - 22} Q{cx + s * 20} {cy - 30} {cx + s * 17} {cy - 34}")
    path = one(-1) + " " + one(1)
    return f"""
  <path d="{path}" fill="none" stroke="{INK}" stroke-width="7"/>
  <path d="{path}" fill="none" stroke="{colour}" stroke-width="3.6"/>"""


# ---------------------------------------------------------------- heads


def round_ears(cx, cy, gap, r, fur, inner):
    return f"""
  <circle cx="{cx - gap}" cy="{cy}" r="{r}" fill="{fur}"/>
  <circle cx="{cx + gap}" cy="{cy}" r="{r}" fill="{fur}"/>
  <circle cx="{cx - gap}" cy="{cy}" r="{r * 0.55:.1f}" fill="{inner}" stroke="none"/>
  <circle cx="{cx + gap}" cy="{cy}" r="{r * 0.55:.1f}" fill="{inner}" stroke="none"/>"""


def pointed_ears(cx, cy, fur, inner, spread=22, height=30, width=12):
    def one(side):
        bx = cx + side * spread
        return (f"M{bx - side * width} {cy} L{bx + side * 4} {cy - height} L{bx + side * width * 0.9} {cy + 4} Z",
                f"M{bx - side * width * 0.45} {cy - 2} L{bx + side * 2.4} {cy - height + 9} L{bx + side * width * 0.45} {cy} Z")
    (ol, il), (orr, ir) = one(-1), one(1)
    return f"""
  <path d="{ol} {orr}" fill="{fur}"/>
  <path d="{il} {ir}" fill="{inner}" stroke="none"/>"""


def snowman(tier, idx):
    cx, cy = C, 50
    return f"""{disc('#4f8fd8', '#8fc0f2', tier, idx)}{shoulders(WHITE, 74)}
  <circle cx="{cx}" cy="{cy}" r="27" fill="{WHITE}"/>{eyes(cx, cy - 6, 9, 3.4)}
  <path d="M{cx} {cy - 1} L{cx + 17} {cy + 3} L{cx} {cy + 5} Z" fill="#f28b2c"/>
  {''.join(f'<circle cx="{cx + dx}" cy="{cy + 13 + dy}" r="1.8" fill="{INK}" stroke="none"/>'
           for dx, dy in ((-9, -2), (-4.5, 1), (0, 2), (4.5, 1), (9, -2)))}{cheeks(cx, cy + 4, 16)}
  <circle cx="{cx}" cy="82" r="2.4" fill="{INK}" stroke="none"/>"""


def penguin(tier, idx, crowned=False):
    cx, cy = C, 52
    body = "#2f3650"
    extra = crown(cx, cy - 23, 14) if crowned else ""
    patch = "#f6c23a" if crowned else WHITE
    return f"""{disc('#1fa3a0', '#6fd6c8', tier, idx)}{shoulders(body, 74)}
  <path d="M{C - 12} 86 Q{C} 70 {C + 12} 86 Z" fill="{WHITE}" stroke="none"/>
  <circle cx="{cx}" cy="{cy}" r="28" fill="{body}"/>
  <path d="M{cx} {cy - 12} Q{cx - 22} {cy - 18} {cx - 21} {cy + 2} Q{cx - 18} {cy + 24} {cx} {cy + 24}
           Q{cx + 18} {cy + 24} {cx + 21} {cy + 2} Q{cx + 22} {cy - 18} {cx} {cy - 12} Z" fill="{WHITE}"/>
  {'' if not crowned else f'<path d="M{cx - 26} {cy - 4} Q{cx - 22} {cy + 8} {cx - 18} {cy + 10} L{cx - 20} {cy - 4} Z M{cx + 26} {cy - 4} Q{cx + 22} {cy + 8} {cx + 18} {cy + 10} L{cx + 20} {cy - 4} Z" fill="{patch}" stroke="none"/>'}
  {eyes(cx, cy - 2, 9, 3.4)}
  <path d="M{cx - 6} {cy + 5} Q{cx} {cy + 2} {cx + 6} {cy + 5} L{cx} {cy + 12} Z" fill="#f28b2c"/>{cheeks(cx, cy + 8, 15)}{extra}"""


def polar_bear(tier, idx):
    cx, cy = C, 54
    fur = "#f4f3ee"
    return f"""{disc('#7a6ad8', '#b2a6f2', tier, idx)}{shoulders(fur, 76)}
  {round_ears(cx, cy - 20, 20, 8.5, fur, '#d9d2cc')}
  <circle cx="{cx}" cy="{cy}" r="26" fill="{fur}"/>
  <ellipse cx="{cx}" cy="{cy + 10}" rx="12" ry="9" fill="#ffffff"/>{nose(cx, cy + 5, 4.4, 3)}{eyes(cx, cy - 5, 10, 3.1)}
  {smile(cx, cy + 12, 4)}{cheeks(cx, cy + 6, 17)}"""


def bunny(tier, idx):
    cx, cy = C, 58
    fur = "#fbf7f2"
    return f"""{disc('#e46a9a', '#f6a9c6', tier, idx)}
  <ellipse cx="{cx - 10}" cy="{cy - 34}" rx="7.5" ry="20" fill="{fur}" transform="rotate(-12 {cx - 10} {cy - 34})"/>
  <ellipse cx="{cx + 10}" cy="{cy - 34}" rx="7.5" ry="20" fill="{fur}" transform="rotate(12 {cx + 10} {cy - 34})"/>
  <ellipse cx="{cx - 10}" cy="{cy - 33}" rx="3.4" ry="14" fill="#ffc2cf" stroke="none" transform="rotate(-12 {cx - 10} {cy - 34})"/>
  <ellipse cx="{cx + 10}" cy="{cy - 33}" rx="3.4" ry="14" fill="#ffc2cf" stroke="none" transform="rotate(12 {cx + 10} {cy - 34})"/>
  {shoulders(fur, 80, 22)}
  <circle cx="{cx}" cy="{cy}" r="23" fill="{fur}"/>{eyes(cx, cy - 3, 9, 3)}{cheeks(cx, cy + 6, 14)}
  <path d="M{cx - 3} {cy + 3} L{cx + 3} {cy + 3} L{cx} {cy + 6.5} Z" fill="#ff7f98" stroke-width="1.2"/>
  {smile(cx, cy + 9, 3.4, 1.8)}"""


def fox(tier, idx):
    cx, cy = C, 54
    fur = "#ee8a34"
    inner = "#7a3f1c"
    return f"""{disc('#3d9a57', '#7fd08d', tier, idx)}{shoulders(fur, 78, 22)}
  {pointed_ears(cx, cy - 12, fur, inner, 17, 26, 11)}
  <path d="M{cx - 28} {cy - 4} Q{cx - 24} {cy - 26} {cx} {cy - 26} Q{cx + 24} {cy - 26} {cx + 28} {cy - 4}
           Q{cx + 22} {cy + 20} {cx} {cy + 22} Q{cx - 22} {cy + 20} {cx - 28} {cy - 4} Z" fill="{fur}"/>
  <path d="M{cx - 27} {cy - 2} Q{cx - 14} {cy + 2} {cx} {cy + 10} Q{cx + 14} {cy + 2} {cx + 27} {cy - 2}
           Q{cx + 20} {cy + 19} {cx} {cy + 21} Q{cx - 20} {cy + 19} {cx - 27} {cy - 2} Z" fill="#ffffff" stroke="none"/>
  {eyes(cx, cy - 6, 10, 3.2)}{nose(cx, cy + 8, 3.6, 2.6)}{smile(cx, cy + 13, 3.4, 1.8)}"""


def owl(tier, idx):
    cx, cy = C, 54
    body = "#8b6a4f"
    return f"""{disc('#34407a', '#6c7ac0', tier, idx)}
  <path d="M{cx - 28} {cy - 20} L{cx - 26} {cy - 36} L{cx - 12} {cy - 24} Z M{cx + 28} {cy - 20} L{cx + 26} {cy - 36} L{cx + 12} {cy - 24} Z"
        fill="{body}"/>
  <path d="M{cx - 30} {cy} Q{cx - 30} {cy - 28} {cx} {cy - 28} Q{cx + 30} {cy - 28} {cx + 30} {cy} L{cx + 28} 84
           A{R} {R} 0 0 1 {cx - 28} 84 Z" fill="{body}"/>
  <path d="M{cx - 16} {cy + 14} Q{cx} {cy + 6} {cx + 16} {cy + 14} L{cx + 14} 90 L{cx - 14} 90 Z" fill="#e8d3b0" stroke="none"/>
  <path d="M{cx - 12} {cy + 19} q3 3 6 0 q3 3 6 0 q3 3 6 0 q3 3 6 0 M{cx - 12} {cy + 26} q3 3 6 0 q3 3 6 0 q3 3 6 0 q3 3 6 0"
        fill="none" stroke="#b08a6a" stroke-width="1.4"/>
  <circle cx="{cx - 11}" cy="{cy - 6}" r="10" fill="#f6f0de"/>
  <circle cx="{cx + 11}" cy="{cy - 6}" r="10" fill="#f6f0de"/>
  <circle cx="{cx - 11}" cy="{cy - 6}" r="5.2" fill="{GOLD}" stroke="none"/>
  <circle cx="{cx + 11}" cy="{cy - 6}" r="5.2" fill="{GOLD}" stroke="none"/>
  {eyes(cx, cy - 6, 11, 3)}
  <path d="M{cx - 4} {cy + 2} L{cx + 4} {cy + 2} L{cx} {cy + 9} Z" fill="#f28b2c"/>"""


def reindeer(tier, idx, glowing=False):
    cx, cy = C, 56
    fur = "#a86a3c"
    nose_colour = "#ff4a4a" if glowing else INK
    glow = f"""
  <circle cx="{cx}" cy="{cy + 10}" r="10" fill="#ff6a6a" opacity="0.35" stroke="none"/>""" if glowing else ""
    dress = holly(cx - 16, cy - 24, 0.9) + holly(cx + 16, cy - 24, 0.9) if glowing else scarf("#d8343a", WHITE)
    return f"""{disc('#c7423f' if not glowing else '#7d3bb0', '#ee8a7c' if not glowing else '#b98ae0', tier, idx)}
  {antlers(cx, cy - 18, '#d8b07a' if not glowing else GOLD)}{shoulders(fur, 78, 22)}
  <ellipse cx="{cx - 25}" cy="{cy - 10}" rx="9" ry="5" fill="{fur}" transform="rotate(-25 {cx - 25} {cy - 10})"/>
  <ellipse cx="{cx + 25}" cy="{cy - 10}" rx="9" ry="5" fill="{fur}" transform="rotate(25 {cx + 25} {cy - 10})"/>
  <ellipse cx="{cx}" cy="{cy}" rx="22" ry="24" fill="{fur}"/>
  <ellipse cx="{cx}" cy="{cy + 11}" rx="14" ry="10" fill="#e8c9a0"/>{eyes(cx, cy - 6, 9, 3.1)}{glow}
  {nose(cx, cy + 7, 5 if glowing else 4.2, 3.8 if glowing else 3, nose_colour)}{smile(cx, cy + 14, 3.6, 1.8)}{dress}"""


def seal(tier, idx):
    cx, cy = C, 54
    fur = "#9aa6b8"
    return f"""{disc('#2a6fb0', '#6aa8e0', tier, idx)}{shoulders(fur, 74, 26)}
  <circle cx="{cx}" cy="{cy}" r="27" fill="{fur}"/>
  <ellipse cx="{cx - 7}" cy="{cy + 8}" rx="8" ry="6.5" fill="#c7cfdc"/>
  <ellipse cx="{cx + 7}" cy="{cy + 8}" rx="8" ry="6.5" fill="#c7cfdc"/>
  <circle cx="{cx - 12}" cy="{cy - 18}" r="2" fill="#7c879a" stroke="none"/>
  <circle cx="{cx + 6}" cy="{cy - 21}" r="1.6" fill="#7c879a" stroke="none"/>
  {eyes(cx, cy - 6, 10, 3.8)}{nose(cx, cy + 3, 3.6, 2.6)}{whiskers(cx, cy + 8, 20, 4)}{scarf('#f2c43c', '#2a6fb0')}"""


def gingerbread(tier, idx):
    cx, cy = C, 52
    dough = "#c47a3e"
    icing = "#ffffff"
    return f"""{disc('#2f9a6a', '#7cd6a6', tier, idx)}{shoulders(dough, 74, 26)}
  <path d="M{cx - 19} 82 q4 -4 8 0 q4 4 8 0 q4 -4 8 0 q4 4 8 0" fill="none" stroke="{icing}" stroke-width="2.4"/>
  <circle cx="{cx}" cy="{cy}" r="26" fill="{dough}"/>
  <path d="M{cx - 20} {cy - 8} Q{cx - 18} {cy - 20} {cx - 6} {cy - 22}" fill="none" stroke="{icing}" stroke-width="2.2"
        stroke-dasharray="3 3"/>
  {eyes(cx, cy - 5, 9, 3.6)}
  <path d="M{cx - 11} {cy + 6} Q{cx} {cy + 16} {cx + 11} {cy + 6}" fill="none" stroke="{icing}" stroke-width="3"/>
  {cheeks(cx, cy + 4, 16, 4.2, '#ff6a7a')}
  <path d="M{cx - 8} 76 L{cx} 80 L{cx + 8} 76 L{cx + 8} 86 L{cx} 82 L{cx - 8} 86 Z" fill="#d8343a" stroke-width="1.6"/>
  <circle cx="{cx}" cy="81" r="2.6" fill="{GOLD}" stroke-width="1.2"/>"""


def cat(tier, idx):
    cx, cy = C, 54
    fur = "#8a8fa0"
    stripe = "#5f6375"
    return f"""{disc('#e0863a', '#f6bd7c', tier, idx)}{shoulders(fur, 78, 22)}
  {pointed_ears(cx, cy - 10, fur, '#ffc2cf', 18, 24, 11)}
  <ellipse cx="{cx}" cy="{cy}" rx="28" ry="24" fill="{fur}"/>
  <path d="M{cx - 6} {cy - 23} L{cx - 4} {cy - 14} M{cx} {cy - 24} L{cx} {cy - 14} M{cx + 6} {cy - 23} L{cx + 4} {cy - 14}"
        stroke="{stripe}" stroke-width="2.4" fill="none"/>
  <ellipse cx="{cx}" cy="{cy + 9}" rx="11" ry="8" fill="#ececf2"/>
  {eyes(cx, cy - 3, 10, 3.4)}
  <path d="M{cx - 3} {cy + 5} L{cx + 3} {cy + 5} L{cx} {cy + 8} Z" fill="#ff7f98" stroke-width="1.2"/>
  {smile(cx, cy + 11, 3, 1.6)}{whiskers(cx, cy + 8, 22, 3)}{earmuffs(cx, cy - 6, 27, '#e64a6a', 7.5)}"""


def mouse(tier, idx):
    cx, cy = C, 56
    fur = "#c9b8a8"
    return f"""{disc('#8e4fb8', '#c592e0', tier, idx)}{shoulders(fur, 78, 22)}
  {round_ears(cx, cy - 22, 20, 13, fur, '#f6b3c2')}
  <path d="M{cx - 22} {cy - 4} Q{cx - 22} {cy - 24} {cx} {cy - 24} Q{cx + 22} {cy - 24} {cx + 22} {cy - 4}
           Q{cx + 16} {cy + 18} {cx} {cy + 20} Q{cx - 16} {cy + 18} {cx - 22} {cy - 4} Z" fill="{fur}"/>
  {eyes(cx, cy - 6, 8, 3.2)}{nose(cx, cy + 8, 3.2, 2.6, '#e56a86')}{whiskers(cx, cy + 9, 21, 2)}
  {cheeks(cx, cy + 3, 14, 3.6)}{scarf('#2f9a4a', '#ffffff', 76, 20)}"""


def lamb(tier, idx):
    cx, cy = C, 54
    wool = "#fbf8f0"
    face = "#3a3340"
    puffs = "".join(f"""
  <circle cx="{cx + 24 * math.cos(a):.1f}" cy="{cy - 6 + 22 * math.sin(a):.1f}" r="8.5" fill="{wool}"/>"""
                    for a in [math.radians(d) for d in range(180, 361, 30)])
    return f"""{disc('#4a6ad0', '#8ca6f0', tier, idx)}{shoulders(wool, 76, 24)}{puffs}
  <ellipse cx="{cx - 20}" cy="{cy}" rx="9" ry="4.5" fill="{face}" transform="rotate(20 {cx - 20} {cy})"/>
  <ellipse cx="{cx + 20}" cy="{cy}" rx="9" ry="4.5" fill="{face}" transform="rotate(-20 {cx + 20} {cy})"/>
  <ellipse cx="{cx}" cy="{cy + 4}" rx="15" ry="19" fill="{face}"/>
  <circle cx="{cx}" cy="{cy - 16}" r="10" fill="{wool}"/>
  <circle cx="{cx - 5}" cy="{cy + 1}" r="2.8" fill="#ffffff" stroke="none"/>
  <circle cx="{cx + 5}" cy="{cy + 1}" r="2.8" fill="#ffffff" stroke="none"/>
  <circle cx="{cx - 5}" cy="{cy + 1.4}" r="1.6" fill="{INK}" stroke="none"/>
  <circle cx="{cx + 5}" cy="{cy + 1.4}" r="1.6" fill="{INK}" stroke="none"/>
  {smile(cx, cy + 13, 3.2, 1.6).replace(f'stroke-width="1.6"', 'stroke="#ffffff" stroke-width="1.6"')}
  {earmuffs(cx, cy, 26, GOLD, 7.5)}"""


def elf(tier, idx):
    cx, cy = C, 58
    skin = "#f6cfae"
    hair = "#e0a04a"
    return f"""{disc('#d84a4a', '#f29a8a', tier, idx)}{shoulders('#2f9a4a', 80, 22)}
  <path d="M{C - 9} 80 L{C} 88 L{C + 9} 80 Z" fill="{WHITE}" stroke-width="1.4"/>
  <path d="M{cx - 20} {cy - 2} L{cx - 34} {cy - 12} L{cx - 20} {cy + 8} Z M{cx + 20} {cy - 2} L{cx + 34} {cy - 12} L{cx + 20} {cy + 8} Z"
        fill="{skin}"/>
  <circle cx="{cx}" cy="{cy}" r="21" fill="{skin}"/>
  <path d="M{cx - 21} {cy - 4} Q{cx - 14} {cy - 2} {cx - 10} {cy - 12} Q{cx} {cy - 4} {cx + 10} {cy - 12}
           Q{cx + 14} {cy - 2} {cx + 21} {cy - 4} L{cx + 21} {cy - 12} L{cx - 21} {cy - 12} Z" fill="{hair}"/>
  {eyes(cx, cy + 2, 8, 2.8)}{cheeks(cx, cy + 9, 13, 3.6)}{open_smile(cx, cy + 12, 5)}
  {elf_hat(cx, cy - 12, 22)}"""


def yeti(tier, idx):
    cx, cy = C, 56
    fur = "#eef4fb"
    face = "#9fc2e8"
    shag = " ".join(f"M{cx + 27 * math.cos(a):.1f} {cy + 25 * math.sin(a):.1f} l{5 * math.cos(a):.1f} {5 * math.sin(a):.1f}"
                    for a in [math.radians(d) for d in range(150, 391, 20)])
    return f"""{disc('#3a4a9a', '#7c8ce0', tier, idx)}{shoulders(fur, 76, 28)}
  <circle cx="{cx}" cy="{cy}" r="28" fill="{fur}"/>
  <path d="{shag}" fill="none" stroke-width="2"/>
  <ellipse cx="{cx}" cy="{cy + 3}" rx="18" ry="16" fill="{face}"/>
  {eyes(cx, cy - 2, 8, 3.2)}{nose(cx, cy + 5, 3.6, 2.4)}{open_smile(cx, cy + 10, 6)}
  <path d="M{cx - 3} {cy + 10} L{cx - 2} {cy + 13} L{cx - 1} {cy + 10} M{cx + 1} {cy + 10} L{cx + 2} {cy + 13} L{cx + 3} {cy + 10}"
        fill="#ffffff" stroke-width="0.8"/>
  {beanie(cx, cy - 14, 22, '#f28b2c', '#ffd36a', WHITE, 18)}"""


def husky(tier, idx):
    cx, cy = C, 56
    fur = "#6e7790"
    return f"""{disc('#2fa0c8', '#7fd2ee', tier, idx)}{shoulders(fur, 78, 24)}
  {pointed_ears(cx, cy - 12, fur, '#f2e4dc', 18, 26, 11)}
  <circle cx="{cx}" cy="{cy}" r="25" fill="{fur}"/>
  <path d="M{cx} {cy - 14} Q{cx - 6} {cy - 10} {cx - 8} {cy - 4} Q{cx - 20} {cy - 8} {cx - 22} {cy + 4}
           Q{cx - 16} {cy + 24} {cx} {cy + 24} Q{cx + 16} {cy + 24} {cx + 22} {cy + 4} Q{cx + 20} {cy - 8} {cx + 8} {cy - 4}
           Q{cx + 6} {cy - 10} {cx} {cy - 14} Z" fill="#ffffff" stroke="none"/>
  {eyes(cx, cy - 2, 9, 3.2).replace(INK, '#2a6fd0', 2)}{nose(cx, cy + 8, 4.4, 3.2)}
  <path d="M{cx - 5} {cy + 14} Q{cx} {cy + 18} {cx + 5} {cy + 14} L{cx + 3} {cy + 20} Q{cx} {cy + 23} {cx - 3} {cy + 20} Z"
        fill="#ff7f98" stroke-width="1.4"/>
  {beanie(cx, cy - 16, 20, '#d8343a', '#ffffff', WHITE, 16)}"""


def panda(tier, idx):
    cx, cy = C, 56
    fur = "#fbfbf6"
    dark = "#2f3444"
    return f"""{disc('#5aa83a', '#a6dc7c', tier, idx)}{shoulders(dark, 78, 24)}
  {round_ears(cx, cy - 20, 21, 8, dark, dark)}
  <circle cx="{cx}" cy="{cy}" r="25" fill="{fur}"/>
  <ellipse cx="{cx - 9}" cy="{cy - 2}" rx="6" ry="7.5" fill="{dark}" stroke="none" transform="rotate(25 {cx - 9} {cy - 2})"/>
  <ellipse cx="{cx + 9}" cy="{cy - 2}" rx="6" ry="7.5" fill="{dark}" stroke="none" transform="rotate(-25 {cx + 9} {cy - 2})"/>
  <circle cx="{cx - 9}" cy="{cy - 2}" r="2.2" fill="#ffffff" stroke="none"/>
  <circle cx="{cx + 9}" cy="{cy - 2}" r="2.2" fill="#ffffff" stroke="none"/>
  {nose(cx, cy + 7, 3.6, 2.6, dark)}{smile(cx, cy + 12, 3.6, 1.8)}{cheeks(cx, cy + 8, 16)}
  {beanie(cx, cy - 17, 19, '#3a7ad8', '#ffffff', '#ffd36a', 15)}"""


def puffin(tier, idx):
    cx, cy = C, 56
    dark = "#2a2f3e"
    return f"""{disc('#e0b03a', '#f6de8a', tier, idx)}{shoulders(dark, 78, 24)}
  <circle cx="{cx}" cy="{cy}" r="25" fill="{dark}"/>
  <path d="M{cx - 20} {cy + 6} Q{cx - 22} {cy - 12} {cx} {cy - 12} Q{cx + 22} {cy - 12} {cx + 20} {cy + 6}
           Q{cx + 12} {cy + 12} {cx} {cy + 10} Q{cx - 12} {cy + 12} {cx - 20} {cy + 6} Z" fill="#f4f1ea"/>
  {eyes(cx, cy - 3, 10, 2.8)}
  <path d="M{cx - 7} {cy} Q{cx} {cy - 4} {cx + 7} {cy} Q{cx + 6} {cy + 10} {cx} {cy + 14} Q{cx - 6} {cy + 10} {cx - 7} {cy} Z"
        fill="#f2662c"/>
  <path d="M{cx - 6.6} {cy + 3} Q{cx} {cy} {cx + 6.6} {cy + 3}" fill="none" stroke="#ffd36a" stroke-width="1.8"/>
  {scarf('#3a9ad8', '#ffffff', 76, 20)}{beanie(cx, cy - 16, 20, '#2f9a4a', '#ffffff', '#d8343a', 15)}"""


def snow_leopard(tier, idx):
    cx, cy = C, 56
    fur = "#eae6df"
    spot = "#6a6470"
    spots = "".join(f'<circle cx="{cx + x}" cy="{cy + y}" r="{r}" fill="none" stroke="{spot}" stroke-width="1.6"/>'
                    for x, y, r in ((-17, -8, 2.6), (17, -8, 2.6), (-20, 4, 2), (20, 4, 2), (-8, -15, 1.8), (8, -15, 1.8)))
    return f"""{disc('#d0487a', '#f28eb4', tier, idx)}{shoulders(fur, 78, 24)}
  {round_ears(cx, cy - 20, 20, 7.5, fur, '#c8b8c0')}
  <ellipse cx="{cx}" cy="{cy}" rx="27" ry="24" fill="{fur}"/>
  {spots}{eyes(cx, cy - 2, 9, 3.2).replace(INK, '#3a8a7a', 2)}
  <path d="M{cx - 3.6} {cy + 5} L{cx + 3.6} {cy + 5} L{cx} {cy + 9} Z" fill="#e56a86" stroke-width="1.2"/>
  {smile(cx, cy + 12, 3.4, 1.6)}{whiskers(cx, cy + 9, 22, 3)}
  {beanie(cx, cy - 16, 20, '#5a4ac0', '#ffd36a', '#ffffff', 15)}"""


def santa(tier, idx):
    cx, cy = C, 58
    skin = "#f6cfae"
    return f"""{disc('#2a8a4a', '#6acd8a', tier, idx)}{shoulders('#d8343a', 80, 24)}
  <circle cx="{cx}" cy="{cy}" r="19" fill="{skin}"/>
  <path d="M{cx - 20} {cy - 2} Q{cx - 22} {cy + 26} {cx} {cy + 30} Q{cx + 22} {cy + 26} {cx + 20} {cy - 2}
           Q{cx + 12} {cy + 10} {cx} {cy + 9} Q{cx - 12} {cy + 10} {cx - 20} {cy - 2} Z" fill="{WHITE}"/>
  <path d="M{cx - 12} {cy + 8} Q{cx - 6} {cy + 2} {cx} {cy + 6} Q{cx + 6} {cy + 2} {cx + 12} {cy + 8}
           Q{cx + 6} {cy + 12} {cx} {cy + 9} Q{cx - 6} {cy + 12} {cx - 12} {cy + 8} Z" fill="{WHITE}"/>
  <circle cx="{cx}" cy="{cy + 3}" r="3.4" fill="#f0a08a"/>{happy_eyes(cx, cy - 5, 7, 3)}{cheeks(cx, cy + 2, 12, 3.4)}
  {santa_hat(cx, cy - 12, 20)}"""


def walrus(tier, idx):
    cx, cy = C, 56
    skin = "#a87a5a"
    return f"""{disc('#3a7ab8', '#86b8e6', tier, idx)}{shoulders(skin, 76, 26)}
  <ellipse cx="{cx}" cy="{cy}" rx="27" ry="25" fill="{skin}"/>
  <path d="M{cx - 8} {cy + 10} L{cx - 6} {cy + 28} L{cx - 3} {cy + 11} Z M{cx + 8} {cy + 10} L{cx + 6} {cy + 28} L{cx + 3} {cy + 11} Z"
        fill="{WHITE}" stroke-width="1.6"/>
  <ellipse cx="{cx - 7}" cy="{cy + 7}" rx="9" ry="7" fill="#c99a78"/>
  <ellipse cx="{cx + 7}" cy="{cy + 7}" rx="9" ry="7" fill="#c99a78"/>
  {eyes(cx, cy - 7, 10, 3)}{nose(cx, cy + 1, 4, 2.8)}
  {santa_hat(cx, cy - 18, 20, '#d8343a', -1)}{holly(cx + 16, cy - 20, 0.7)}"""


def robin(tier, idx):
    cx, cy = C, 56
    brown = "#8a5a3a"
    return f"""{disc('#8ebfe6', '#d6ebfa', tier, idx)}
  {shoulders(brown, 76, 26)}
  <circle cx="{cx}" cy="{cy}" r="27" fill="{brown}"/>
  <path d="M{cx - 20} {cy + 2} Q{cx} {cy - 8} {cx + 20} {cy + 2} Q{cx + 22} {cy + 24} {cx} {cy + 26} Q{cx - 22} {cy + 24} {cx - 20} {cy + 2} Z"
        fill="#e8502a"/>
  <path d="M{cx - 14} 84 Q{cx} 76 {cx + 14} 84 L{cx + 12} 92 L{cx - 12} 92 Z" fill="#f4ece0" stroke="none"/>
  {eyes(cx, cy - 8, 10, 3.2)}
  <path d="M{cx - 4} {cy - 2} L{cx + 4} {cy - 2} L{cx} {cy + 5} Z" fill="#f2c43c"/>
  {holly(cx + 10, cy - 24, 1.0)}"""


def hedgehog(tier, idx):
    cx, cy = C, 56
    spikes = " ".join(
        f"L{cx + 33 * math.cos(math.radians(d)):.1f} {cy + 31 * math.sin(math.radians(d)):.1f} "
        f"L{cx + 24 * math.cos(math.radians(d + 10)):.1f} {cy + 23 * math.sin(math.radians(d + 10)):.1f}"
        for d in range(160, 381, 20))
    start = f"M{cx + 24 * math.cos(math.radians(150)):.1f} {cy + 23 * math.sin(math.radians(150)):.1f}"
    face = "#f2d8b8"
    return f"""{disc('#6a3ab0', '#a886e0', tier, idx)}{shoulders('#8a6a4a', 78, 24)}
  <path d="{start} {spikes} Z" fill="#6e4a30"/>
  <ellipse cx="{cx}" cy="{cy + 4}" rx="19" ry="18" fill="{face}"/>
  {eyes(cx, cy, 8, 3)}{nose(cx, cy + 9, 3.4, 2.6)}{smile(cx, cy + 13, 3.2, 1.6)}{cheeks(cx, cy + 7, 13, 3.4)}
  {santa_hat(cx - 2, cy - 16, 18)}"""


def mrs_claus(tier, idx):
    cx, cy = C, 58
    skin = "#f6d2b6"
    hair = "#eef0f4"
    return f"""{disc('#c03a6a', '#ee86ac', tier, idx)}{shoulders('#d8343a', 80, 24)}
  <path d="M{cx - 12} 79 Q{cx} 88 {cx + 12} 79" fill="{WHITE}" stroke-width="1.6"/>
  <circle cx="{cx}" cy="{cy - 26}" r="9" fill="{hair}"/>
  <circle cx="{cx}" cy="{cy}" r="22" fill="{hair}"/>
  <circle cx="{cx}" cy="{cy + 3}" r="18" fill="{skin}"/>
  <path d="M{cx - 18} {cy} Q{cx - 16} {cy - 14} {cx} {cy - 12} Q{cx + 16} {cy - 14} {cx + 18} {cy} Q{cx + 10} {cy - 6} {cx} {cy - 6}
           Q{cx - 10} {cy - 6} {cx - 18} {cy} Z" fill="{hair}"/>
  <circle cx="{cx - 7}" cy="{cy + 2}" r="5.2" fill="#ffffff" fill-opacity="0.4" stroke-width="1.4"/>
  <circle cx="{cx + 7}" cy="{cy + 2}" r="5.2" fill="#ffffff" fill-opacity="0.4" stroke-width="1.4"/>
  <path d="M{cx - 1.8} {cy + 2} L{cx + 1.8} {cy + 2}" stroke-width="1.4"/>
  <circle cx="{cx - 7}" cy="{cy + 2}" r="1.8" fill="{INK}" stroke="none"/>
  <circle cx="{cx + 7}" cy="{cy + 2}" r="1.8" fill="{INK}" stroke="none"/>
  {cheeks(cx, cy + 9, 12, 3.2)}{smile(cx, cy + 12, 4, 1.8)}{holly(cx + 10, cy - 24, 0.75)}"""


def krampus(tier, idx):
    cx, cy = C, 56
    fur = "#5a3a34"
    horn = "#e8dcc0"
    return f"""{disc('#2e2a3a', '#5c5470', tier, idx)}
  <path d="M{cx - 12} {cy - 20} Q{cx - 30} {cy - 30} {cx - 26} {cy - 44} Q{cx - 22} {cy - 32} {cx - 6} {cy - 24} Z
           M{cx + 12} {cy - 20} Q{cx + 30} {cy - 30} {cx + 26} {cy - 44} Q{cx + 22} {cy - 32} {cx + 6} {cy - 24} Z" fill="{horn}"/>
  {shoulders(fur, 78, 24)}
  {pointed_ears(cx, cy - 2, fur, '#b86a5a', 22, 12, 8)}
  <circle cx="{cx}" cy="{cy}" r="24" fill="{fur}"/>
  <ellipse cx="{cx}" cy="{cy + 8}" rx="13" ry="10" fill="#7a5248"/>
  <circle cx="{cx - 8}" cy="{cy - 5}" r="4.6" fill="{GOLD}"/>
  <circle cx="{cx + 8}" cy="{cy - 5}" r="4.6" fill="{GOLD}"/>
  <circle cx="{cx - 8}" cy="{cy - 5}" r="1.8" fill="{INK}" stroke="none"/>
  <circle cx="{cx + 8}" cy="{cy - 5}" r="1.8" fill="{INK}" stroke="none"/>
  {nose(cx, cy + 3, 3.6, 2.4)}
  <path d="M{cx - 7} {cy + 9} Q{cx} {cy + 15} {cx + 7} {cy + 9}" fill="none" stroke-width="2"/>
  <path d="M{cx + 1} {cy + 11} Q{cx + 4} {cy + 22} {cx + 8} {cy + 20} Q{cx + 6} {cy + 15} {cx + 5} {cy + 11} Z" fill="#e0506a"
        stroke-width="1.4"/>
  {scarf('#2f9a4a', '#d8343a', 78, 20)}"""


def snow_queen(tier, idx):
    cx, cy = C, 58
    skin = "#f8e0d2"
    hair = "#cfe6fa"
    return f"""{disc('#2a5ab0', '#7ab0ee', tier, idx)}
  <path d="M{cx - 22} {cy} Q{cx - 30} {cy + 24} {cx - 24} 86 L{cx + 24} 86 Q{cx + 30} {cy + 24} {cx + 22} {cy} Z" fill="{hair}"/>
  {shoulders('#9ad0f6', 82, 20)}
  <circle cx="{cx}" cy="{cy}" r="20" fill="{skin}"/>
  <path d="M{cx - 21} {cy + 4} Q{cx - 24} {cy - 22} {cx} {cy - 22} Q{cx + 24} {cy - 22} {cx + 21} {cy + 4}
           Q{cx + 16} {cy - 6} {cx + 4} {cy - 10} Q{cx - 10} {cy - 4} {cx - 21} {cy + 4} Z" fill="{hair}"/>
  {eyes(cx, cy + 2, 8, 2.8).replace(INK, '#3a6ab8', 2)}
  <path d="M{cx - 11} {cy - 1} l-3 -2 M{cx + 11} {cy - 1} l3 -2" stroke-width="1.4"/>
  {cheeks(cx, cy + 9, 12, 3.4)}{smile(cx, cy + 12, 4, 1.8)}
  <path d="M{cx - 16} {cy - 18} L{cx - 12} {cy - 30} L{cx - 6} {cy - 22} L{cx} {cy - 38} L{cx + 6} {cy - 22}
           L{cx + 12} {cy - 30} L{cx + 16} {cy - 18} Z" fill="#e4f4ff"/>
  <circle cx="{cx}" cy="{cy - 22}" r="3" fill="#6ac0f2"/>"""


def ice_dragon(tier, idx):
    cx, cy = C, 58
    scale = "#6ac6d8"
    belly = "#d8f6fa"
    return f"""{disc('#1e6a78', '#5ab8c4', tier, idx)}
  <path d="M{cx - 14} {cy - 16} Q{cx - 22} {cy - 34} {cx - 30} {cy - 38} Q{cx - 20} {cy - 28} {cx - 20} {cy - 12} Z
           M{cx + 14} {cy - 16} Q{cx + 22} {cy - 34} {cx + 30} {cy - 38} Q{cx + 20} {cy - 28} {cx + 20} {cy - 12} Z" fill="{WHITE}"/>
  {shoulders(scale, 80, 22)}
  <path d="M{cx - 26} {cy - 6} L{cx - 36} {cy - 12} L{cx - 24} {cy + 4} Z M{cx + 26} {cy - 6} L{cx + 36} {cy - 12} L{cx + 24} {cy + 4} Z"
        fill="#4aa8c0"/>
  <circle cx="{cx}" cy="{cy - 2}" r="24" fill="{scale}"/>
  <path d="M{cx - 6} {cy - 26} L{cx} {cy - 33} L{cx + 6} {cy - 26} Z" fill="{belly}" stroke-width="1.4"/>
  <ellipse cx="{cx}" cy="{cy + 10}" rx="15" ry="10" fill="{belly}"/>
  <circle cx="{cx - 5}" cy="{cy + 7}" r="1.4" fill="{INK}" stroke="none"/>
  <circle cx="{cx + 5}" cy="{cy + 7}" r="1.4" fill="{INK}" stroke="none"/>
  {eyes(cx, cy - 8, 10, 3.6).replace(INK, '#2a3a6a', 2)}{smile(cx, cy + 12, 5, 1.8)}{cheeks(cx, cy - 1, 16, 3.4, '#a0e0ff')}"""


def nutcracker(tier, idx):
    cx, cy = C, 60
    skin = "#f6d2b6"
    return f"""{disc('#b02a3a', '#e8707a', tier, idx)}{shoulders('#d8343a', 80, 24)}
  <path d="M{cx - 24} 86 L{cx - 20} 80 L{cx - 12} 82 M{cx + 24} 86 L{cx + 20} 80 L{cx + 12} 82" fill="none" stroke="{GOLD}"
        stroke-width="3"/>
  <rect x="{cx - 17}" y="{cy - 16}" width="34" height="34" rx="8" fill="{skin}"/>
  <path d="M{cx - 16} {cy + 8} Q{cx} {cy + 4} {cx + 16} {cy + 8} L{cx + 16} {cy + 12} Q{cx + 16} {cy + 20} {cx} {cy + 20}
           Q{cx - 16} {cy + 20} {cx - 16} {cy + 12} Z" fill="{WHITE}"/>
  <path d="M{cx - 13} {cy + 6} Q{cx - 6} {cy} {cx} {cy + 4} Q{cx + 6} {cy} {cx + 13} {cy + 6} Q{cx + 6} {cy + 8} {cx} {cy + 6}
           Q{cx - 6} {cy + 8} {cx - 13} {cy + 6} Z" fill="{WHITE}"/>
  <rect x="{cx - 5}" y="{cy + 10}" width="10" height="6" rx="1" fill="{INK}" stroke="none"/>
  <circle cx="{cx}" cy="{cy}" r="3" fill="#f0a08a"/>
  {eyes(cx, cy - 6, 7, 2.8)}
  <path d="M{cx - 11} {cy - 11} L{cx - 4} {cy - 10} M{cx + 11} {cy - 11} L{cx + 4} {cy - 10}" stroke-width="2.2"/>
  {cheeks(cx, cy + 2, 11, 3)}
  <path d="M{cx - 17} {cy - 16} L{cx - 15} {cy - 42} Q{cx} {cy - 46} {cx + 15} {cy - 42} L{cx + 17} {cy - 16} Z" fill="#2a2f4a"/>
  <rect x="{cx - 18}" y="{cy - 21}" width="36" height="6" rx="2" fill="{GOLD}"/>
  <path d="M{cx} {cy - 40} L{cx + 3} {cy - 33} L{cx} {cy - 27} L{cx - 3} {cy - 33} Z" fill="{GOLD}" stroke-width="1.2"/>
  <path d="M{cx + 10} {cy - 43} Q{cx + 20} {cy - 56} {cx + 14} {cy - 38} Z" fill="{WHITE}" stroke-width="1.4"/>"""


def unicorn(tier, idx):
    cx, cy = C, 58
    coat = "#fbf8fb"
    manes = ("#f29ac6", "#9ab8f6", "#b2e6c4", "#f6d88a")
    mane = "".join(f"""
  <circle cx="{cx + 22 - k * 3}" cy="{cy - 20 + k * 9}" r="{8 - k * 0.6:.1f}" fill="{m}"/>""" for k, m in enumerate(manes))
    forelock = "".join(f"""
  <circle cx="{cx - 8 + k * 7}" cy="{cy - 20 + (k % 2) * 2}" r="6" fill="{m}"/>""" for k, m in enumerate(manes[:3]))
    return f"""{disc('#b07ae0', '#e0c2f6', tier, idx)}{shoulders(coat, 80, 22)}
  {pointed_ears(cx, cy - 14, coat, '#f6c2d8', 15, 18, 7)}{mane}
  <ellipse cx="{cx}" cy="{cy}" rx="21" ry="23" fill="{coat}"/>
  <ellipse cx="{cx}" cy="{cy + 13}" rx="12" ry="8" fill="#f6d8e6"/>
  <circle cx="{cx - 4}" cy="{cy + 13}" r="1.3" fill="{INK}" stroke="none"/>
  <circle cx="{cx + 4}" cy="{cy + 13}" r="1.3" fill="{INK}" stroke="none"/>
  {forelock}
  <path d="M{cx - 5} {cy - 22} L{cx} {cy - 46} L{cx + 5} {cy - 22} Z" fill="{GOLD}"/>
  <path d="M{cx - 3.6} {cy - 28} L{cx + 3.6} {cy - 31} M{cx - 2.6} {cy - 35} L{cx + 2.6} {cy - 37.6}" stroke-width="1.3"/>
  {happy_eyes(cx, cy - 1, 9, 3.4)}
  <path d="M{cx - 13} {cy - 2} l-3 -2 M{cx + 13} {cy - 2} l3 -2" stroke-width="1.4"/>{cheeks(cx, cy + 5, 14, 3.6)}"""


def king_penguin(tier, idx):
    return penguin(tier, idx, crowned=True).replace("#1fa3a0", "#1c4e8a").replace("#6fd6c8", "#6a9ae0")


# Avatar n sits in row n mod 5 (its unlock tier) and column n div 5 of the grid.
ROWS = [
    [snowman, penguin, polar_bear, bunny, fox, owl],
    [reindeer, seal, gingerbread, cat, mouse, lamb],
    [elf, yeti, husky, panda, puffin, snow_leopard],
    [santa, walrus, robin, hedgehog, mrs_claus, krampus],
    [king_penguin, snow_queen, ice_dragon, lambda t, i: reindeer(t, i, glowing=True), nutcracker, unicorn],
]


def drawing(n):
    tier, column = n % 5, n // 5
    body = ROWS[tier][column](tier, n)
    return f"""<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {SIZE} {SIZE}" width="{SIZE}" height="{SIZE}">
  <g stroke="{INK}" stroke-width="2" stroke-linejoin="round" stroke-linecap="round">{body}{sparkles(tier)}
  </g>
</svg>
"""


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = pathlib.Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for n in range(30):
        (folder / f"{n}.svg").write_text(drawing(n))


if __name__ == "__main__":
    main()

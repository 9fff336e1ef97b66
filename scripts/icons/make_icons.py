#!/usr/bin/env python3
"""Writes the program's icon set into resources/svg/ and its Qt resource file.

Every icon is drawn here on a 24 x 24 grid in one style: 2-pixel round strokes in currentColor,
secondary areas filled with currentColor at opacity ".4" (the loader recolours both for the theme).
Three sets are written: command icons CMD_0..CMD_159, entry icons ICO_0..ICO_134 and storage
icons SVG_STORAGE_0..SVG_STORAGE_10. An index without a picture of its own gets the set's neutral
glyph, so that no slot is empty. Beside them, PROGRAM is the program's own icon, in fixed colours.

Run from anywhere: python3 scripts/icons/make_icons.py
"""

import math
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / "resources" / "svg"
QRC = ROOT / "resources" / "icons.qrc"

COMMAND_ICONS = 160
ENTRY_ICONS = 135
STORAGE_ICONS = 11


# --- drawing helpers -------------------------------------------------------------------------

def svg(*parts):
    body = "".join(parts)
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
        '<g fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">'
        f"{body}</g></svg>\n"
    )


def line(d):
    return f'<path d="{d}"/>'


def soft(d):
    """A secondary area: filled, no stroke, drawn at the lighter opacity."""
    return f'<path d="{d}" fill="currentColor" stroke="none" opacity=".4"/>'


def solid(d):
    return f'<path d="{d}" fill="currentColor" stroke="none"/>'


def circle(cx, cy, r):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}"/>'


def soft_circle(cx, cy, r):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="currentColor" stroke="none" opacity=".4"/>'


def dot(cx, cy, r=1.25):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="currentColor" stroke="none"/>'


def rect(x, y, w, h, rx=2):
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}"/>'


def soft_rect(x, y, w, h, rx=2):
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" fill="currentColor" stroke="none" opacity=".4"/>'


def star_points(cx, cy, outer, inner):
    points = []
    for i in range(10):
        radius = outer if i % 2 == 0 else inner
        angle = math.radians(-90 + i * 36)
        points.append(f"{cx + radius * math.cos(angle):.2f} {cy + radius * math.sin(angle):.2f}")
    return "M" + "L".join(points) + "z"


# --- shared shapes ---------------------------------------------------------------------------

FOLDER = "M3 7a2 2 0 0 1 2-2h4l2 2h8a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z"
FOLDER_FRONT = "M3 10h18v7a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z"
PAGE = "M6 3h8l5 5v12a1 1 0 0 1-1 1H6a1 1 0 0 1-1-1V4a1 1 0 0 1 1-1z"
PAGE_FOLD = "M14 3v5h5"
TAG = "M3 4a1 1 0 0 1 1-1h8l9 9-9 9-9-9z"
CLOUD = "M7 19h10.5a4 4 0 0 0 .6-7.95A6 6 0 0 0 6.3 11.1 4 4 0 0 0 7 19z"
SHIELD = "M12 3l8 3v6c0 4.5-3.4 8-8 9-4.6-1-8-4.5-8-9V6z"
STAR = star_points(12, 12.5, 9.5, 4)
CARD = rect(2, 5, 20, 14)


def key():
    return svg(soft_circle(8, 15, 4), circle(8, 15, 4), line("M10.9 12.1 20 3M16 7l2.5 2.5M13.5 9.5l2 2"))


def lock():
    return svg(soft_rect(5, 11, 14, 10), rect(5, 11, 14, 10), line("M8 11V8a4 4 0 0 1 8 0v3M12 15v2"))


def folder():
    return svg(soft(FOLDER_FRONT), line(FOLDER))


def database():
    return svg(
        soft("M5 6c0 1.7 3.1 3 7 3s7-1.3 7-3-3.1-3-7-3-7 1.3-7 3z"),
        '<ellipse cx="12" cy="6" rx="7" ry="3"/>',
        line("M5 6v12c0 1.7 3.1 3 7 3s7-1.3 7-3V6M5 12c0 1.7 3.1 3 7 3s7-1.3 7-3"),
    )


def star(filled=False):
    return svg(solid(STAR) if filled else soft(STAR), line(STAR))


def eye_open():
    return svg(line("M2 12s3.5-7 10-7 10 7 10 7-3.5 7-10 7S2 12 2 12z"), soft_circle(12, 12, 3), circle(12, 12, 3))


def eye_closed():
    return svg(line("M3 10c2.5 3 5.5 4.5 9 4.5s6.5-1.5 9-4.5M6.5 13.5 5 16M12 14.5V17M17.5 13.5 19 16"))


def copy():
    return svg(soft_rect(9, 9, 12, 12), rect(9, 9, 12, 12), line("M15 9V5a2 2 0 0 0-2-2H5a2 2 0 0 0-2 2v8a2 2 0 0 0 2 2h4"))


def trash():
    return svg(
        soft("M6 7h12l-1 13a1 1 0 0 1-1 1H8a1 1 0 0 1-1-1z"),
        line("M4 7h16M9 7V4h6v3M6 7l1 13a1 1 0 0 0 1 1h8a1 1 0 0 0 1-1l1-13M10 11v6M14 11v6"),
    )


def document():
    return svg(soft("M14 3v5h5z"), line(PAGE), line(PAGE_FOLD), line("M8 13h8M8 17h6"))


def template():
    return svg(
        soft("M14 3v5h5z"),
        f'<path d="{PAGE}" stroke-dasharray="3 3"/>',
        line(PAGE_FOLD),
        line("M8 13h8M8 17h5"),
    )


def encrypted_file():
    return svg(
        line("M11 21H6a1 1 0 0 1-1-1V4a1 1 0 0 1 1-1h8l5 5v3"),
        line(PAGE_FOLD),
        soft_rect(13, 16, 8, 6, 1),
        rect(13, 16, 8, 6, 1),
        line("M15 16v-1.5a2 2 0 0 1 4 0V16"),
    )


def search():
    return svg(soft_circle(10.5, 10.5, 6.5), circle(10.5, 10.5, 6.5), line("M15.5 15.5 21 21"))


def tag(marks):
    return svg(soft(TAG), line(TAG), *marks)


# Six category pictures: one tag shape, told apart by their marks.
CATEGORY_MARKS = [
    [dot(8, 8, 1.5)],
    [dot(8, 8, 1.5), dot(12, 12, 1.5)],
    [dot(8, 8, 1.5), dot(12, 12, 1.5), dot(15, 15, 1.25)],
    [dot(8, 8, 1.5), line("M11 15l4-4")],
    [dot(8, 8, 1.5), line("M10 14l4-4M12 16l4-4")],
    [circle(8, 8, 2), dot(13, 13, 1.5)],
]


def categories():
    return svg(soft("M7 4h6l8 8-6 6-8-8z"), line("M7 4h6l8 8-6 6"), line("M3 8h5l8 8-5 5-8-8z"), dot(6.5, 11.5, 1.25))


def types_grid():
    return svg(soft_rect(4, 4, 7, 7, 1.5), rect(4, 4, 7, 7, 1.5), rect(13, 4, 7, 7, 1.5), rect(4, 13, 7, 7, 1.5),
               soft_rect(13, 13, 7, 7, 1.5), rect(13, 13, 7, 7, 1.5))


def link():
    return svg(line("M10 14a4 4 0 0 0 5.7 0l3-3a4 4 0 0 0-5.7-5.7l-1 1M14 10a4 4 0 0 0-5.7 0l-3 3a4 4 0 0 0 5.7 5.7l1-1"))


def high_importance():
    return svg(soft_circle(12, 12, 9), line("M12 6v8"), dot(12, 18, 1.5))


def low_importance():
    return svg(soft_circle(12, 12, 9), line("M12 6v11M8 13l4 4 4-4"))


def expired():
    return svg(soft_circle(10, 10, 7.5), circle(10, 10, 7.5), line("M10 6v4l2.5 1.5M16.5 16.5l5 5M21.5 16.5l-5 5"))


def credit_card():
    return svg(soft("M2 9h20v2H2z"), CARD, line("M2 10h20M6 15h4"))


def debit_card():
    return svg(CARD, soft_rect(5, 9, 6, 5, 1), rect(5, 9, 6, 5, 1), line("M14 15h4"))


def licence():
    return svg(
        soft("M3 8a2 2 0 0 0 2-2h14a2 2 0 0 0 2 2v8a2 2 0 0 0-2 2H5a2 2 0 0 0-2-2z"),
        line("M3 8a2 2 0 0 0 2-2h14a2 2 0 0 0 2 2v8a2 2 0 0 0-2 2H5a2 2 0 0 0-2-2z"),
        line("M8 10h8M8 14h5"),
    )


def identity():
    return svg(CARD, soft_circle(8, 10.5, 2.25), circle(8, 10.5, 2.25), line("M4.5 16.5a3.5 3.5 0 0 1 7 0M14 10h5M14 14h4"))


def certificate():
    return svg(soft_circle(12, 9, 5.5), circle(12, 9, 5.5), line("M9 13.8 8 21l4-2 4 2-1-7.2"))


def information():
    return svg(soft_circle(12, 12, 9), circle(12, 12, 9), line("M12 11v6"), dot(12, 7.5, 1.25))


def monitor():
    return svg(soft_rect(3, 4, 18, 12), rect(3, 4, 18, 12), line("M8 20h8M12 16v4"))


def terminal():
    return svg(soft_rect(3, 4, 18, 16), rect(3, 4, 18, 16), line("M7 9l3 3-3 3M12 15h5"))


def two_screens():
    return svg(rect(2, 3, 12, 9, 1.5), soft_rect(10, 12, 12, 9, 1.5), rect(10, 12, 12, 9, 1.5), line("M6 15v2h2"))


def passkey():
    return svg(
        soft_circle(9, 7, 3.5), circle(9, 7, 3.5), line("M3 20a6 6 0 0 1 9.5-4.9"),
        circle(17.5, 14, 2.5), line("M17.5 16.5V22M17.5 19.5h2"),
    )


def user():
    return svg(soft_circle(12, 8, 4), circle(12, 8, 4), line("M4 21a8 8 0 0 1 16 0"))


def close():
    return svg(line("M6 6l12 12M18 6 6 18"))


def calendar():
    return svg(soft("M3 7a2 2 0 0 1 2-2h14a2 2 0 0 1 2 2v3H3z"), rect(3, 5, 18, 16), line("M3 10h18M8 3v4M16 3v4"))


def flag():
    return svg(soft("M5 4h11l-2 4 2 4H5z"), line("M5 21V4h11l-2 4 2 4H5"))


def hash_mark():
    return svg(line("M10 4 8 20M16 4l-2 16M5 9h15M4 15h15"))


def masked_field():
    return svg(soft_rect(2, 7, 20, 10), rect(2, 7, 20, 10), dot(7, 12, 1.5), dot(12, 12, 1.5), dot(17, 12, 1.5))


def comment():
    return svg(
        soft("M4 5h16a1 1 0 0 1 1 1v10a1 1 0 0 1-1 1h-9l-5 4v-4H4a1 1 0 0 1-1-1V6a1 1 0 0 1 1-1z"),
        line("M4 5h16a1 1 0 0 1 1 1v10a1 1 0 0 1-1 1h-9l-5 4v-4H4a1 1 0 0 1-1-1V6a1 1 0 0 1 1-1z"),
    )


def globe():
    return svg(soft_circle(12, 12, 9), circle(12, 12, 9), '<ellipse cx="12" cy="12" rx="4" ry="9"/>', line("M3 12h18"))


def light_bulb():
    return svg(
        soft("M12 3a6 6 0 0 0-3.5 10.9c.6.5 1 1.2 1 2.1h5c0-.9.4-1.6 1-2.1A6 6 0 0 0 12 3z"),
        line("M12 3a6 6 0 0 0-3.5 10.9c.6.5 1 1.2 1 2.1h5c0-.9.4-1.6 1-2.1A6 6 0 0 0 12 3zM9.5 19h5M10.5 22h3"),
    )


def warning_shield():
    return svg(soft(SHIELD), line(SHIELD), line("M12 8v5"), dot(12, 16.5, 1.25))


def no_entry():
    return svg(soft_circle(12, 12, 9), circle(12, 12, 9), line("M7.5 12h9"))


def sliders():
    return svg(line("M4 7h10M18 7h2M4 17h4M12 17h8"), soft_circle(16, 7, 2), circle(16, 7, 2), soft_circle(10, 17, 2),
               circle(10, 17, 2))


def house():
    return svg(soft("M5 10l7-5.5 7 5.5v10H5z"), line("M3 11l9-7 9 7M5 9.5V20h14V9.5M10 20v-5h4v5"))


def hard_drive():
    return svg(soft_rect(3, 13, 18, 7), rect(3, 13, 18, 7), line("M5 13l2-8h10l2 8M7 16.5h5"), dot(17, 16.5, 1.25))


def server():
    return svg(soft_rect(4, 3, 16, 8), rect(4, 3, 16, 8), rect(4, 13, 16, 8), dot(8, 7), dot(8, 17), line("M12 7h4M12 17h4"))


def cloud(badge):
    return svg(soft(CLOUD), line(CLOUD), badge)


# Five cloud drives: one cloud, told apart by the mark inside it.
CLOUD_BADGES = [
    solid("M10 12.5h4v4h-4z"),
    solid("M12 11.5l2.5 5h-5z"),
    '<circle cx="12" cy="14.5" r="2.25" fill="currentColor" stroke="none"/>',
    solid("M12 11.5l3 3-3 3-3-3z"),
    solid("M9.5 12h2v5h-2zM12.5 12h2v5h-2z"),
]


def plus_circle():
    return svg(soft_circle(12, 12, 9), circle(12, 12, 9), line("M12 8v8M8 12h8"))


def pencil():
    return svg(soft("M15 4l5 5L9 20H4v-5z"), line("M15 4l5 5L9 20H4v-5zM12.5 6.5l5 5"))


def new_folder():
    return svg(soft(FOLDER_FRONT), line(FOLDER), line("M12 11.5v5M9.5 14h5"))


def folder_properties():
    return svg(soft(FOLDER_FRONT), line("M11 19H5a2 2 0 0 1-2-2V7a2 2 0 0 1 2-2h4l2 2h8a2 2 0 0 1 2 2v2"),
               circle(17, 17, 2.5), line("M17 12.5v2M17 19.5v2M12.5 17h2M19.5 17h2"))


def keyboard():
    return svg(soft_rect(2, 6, 20, 12), rect(2, 6, 20, 12), dot(6, 10, 1), dot(10, 10, 1), dot(14, 10, 1),
               dot(18, 10, 1), line("M7 14h10"))


def open_in_browser():
    return svg(soft_rect(3, 11, 10, 10, 2), line("M11 4H5a2 2 0 0 0-2 2v13a2 2 0 0 0 2 2h13a2 2 0 0 0 2-2v-6"),
               line("M14 3h7v7M21 3l-9 9"))


def save_disk():
    return svg(soft_rect(7, 13, 10, 8, 1), line("M5 3h11l5 5v11a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2z"),
               line("M7 3v5h8V3"), rect(7, 13, 10, 8, 1))


def backup_folder():
    return svg(soft(FOLDER_FRONT), line("M11 19H5a2 2 0 0 1-2-2V7a2 2 0 0 1 2-2h4l2 2h8a2 2 0 0 1 2 2v2"),
               circle(17, 17, 4), line("M17 15v2l1.5 1"))


def neutral_entry():
    return svg(rect(4, 4, 16, 16, 4), soft_rect(8.5, 8.5, 7, 7, 2))


def neutral_command():
    return svg(circle(12, 12, 8), soft_circle(12, 12, 3.5))


# --- the sets --------------------------------------------------------------------------------

# Entry icons: the images of folders, the tree's special nodes, the list's columns and the entry types.
ENTRY = {
    0: key,  # password
    3: folder,
    4: database,
    26: lambda: star(False),  # favourites
    30: types_grid,  # all entry types
    41: template,  # templates
    47: trash,  # recycle bin
    69: search,  # search results
    72: categories,
    108: link,
    120: high_importance,
    121: low_importance,
    122: expired,
    123: monitor,  # remote desktop
    124: two_screens,  # remote support
    125: terminal,  # secure shell
    126: credit_card,
    127: debit_card,
    128: licence,
    129: identity,
    130: certificate,
    131: information,
    132: encrypted_file,
    133: document,
    134: passkey,
}
for k, marks in enumerate(CATEGORY_MARKS):
    ENTRY[113 + k] = lambda marks=marks: tag(marks)

# Command icons: those named by the windows that use them.
COMMAND = {
    0: key,  # suggest a password
    1: lock,  # lock all
    4: user,
    8: close,
    20: copy,
    28: certificate,  # seal
    32: globe,  # web address field
    38: open_in_browser,
    47: save_disk,  # save to file
    50: lambda: star(False),  # add to favourites
    51: lambda: star(True),  # remove from favourites
    53: eye_open,  # password shown
    54: eye_closed,  # password masked
    61: user,  # user name field
    62: sliders,  # custom field
    64: light_bulb,  # hint
    66: warning_shield,  # warning
    69: search,
    75: calendar,  # expiry date field
    83: flag,  # importance, reason
    88: lambda: tag(CATEGORY_MARKS[0]),  # category field
    96: hash_mark,  # tags field
    100: masked_field,  # password field
    105: comment,  # comments field
    120: no_entry,  # prevented
    # The database view's commands that no window names an image for.
    140: plus_circle,  # add an entry
    141: pencil,  # entry properties
    142: trash,  # delete
    143: new_folder,
    144: folder_properties,
    145: keyboard,  # auto-completion
}

# Storage locations, by the index of their kind.
STORAGE = {
    0: house,
    1: hard_drive,
    2: server,
    3: globe,
    9: plus_circle,  # add a location
    10: backup_folder,
}
for k, badge in enumerate(CLOUD_BADGES):
    STORAGE[4 + k] = lambda badge=badge: cloud(badge)


def program_icon():
    """The program's own icon (windows, dialogs, tray): fixed colours, so it shows on any panel."""
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">'
        '<rect x="2" y="2" width="60" height="60" rx="14" fill="#0d4e88"/>'
        '<path d="M32 9 50 16V31C50 42 42 50 32 54 22 50 14 42 14 31V16Z" fill="#ffffff"/>'
        '<rect x="25" y="29" width="14" height="12" rx="2" fill="#0d4e88"/>'
        '<path d="M27.5 29V25a4.5 4.5 0 0 1 9 0v4" fill="none" stroke="#0d4e88" stroke-width="2.5"/>'
        "</svg>\n"
    )


def write_set(prefix, count, drawn, neutral):
    names = []
    for index in range(count):
        name = f"{prefix}{index}.svg"
        (OUT / name).write_text((drawn.get(index) or neutral)(), encoding="utf-8")
        names.append(name)
    return names


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for old in OUT.glob("*.svg"):
        old.unlink()
    names = []
    names += write_set("CMD_", COMMAND_ICONS, COMMAND, neutral_command)
    names += write_set("ICO_", ENTRY_ICONS, ENTRY, neutral_entry)
    names += write_set("SVG_STORAGE_", STORAGE_ICONS, STORAGE, neutral_entry)
    (OUT / "PROGRAM.svg").write_text(program_icon(), encoding="utf-8")
    names.append("PROGRAM.svg")
    files = "".join(f'    <file alias="{n}">svg/{n}</file>\n' for n in names)
    QRC.write_text(f'<!DOCTYPE RCC>\n<RCC version="1.0">\n<qresource prefix="/svg">\n{files}</qresource>\n</RCC>\n',
                   encoding="utf-8")


if __name__ == "__main__":
    main()

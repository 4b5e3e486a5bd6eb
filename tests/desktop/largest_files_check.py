"""Hovers the loose files' slice of the chart and their row of the list with the pointer
(xdotool), as a person does, and reads the tooltip that shows and the accessible
descriptions of the slice and the row through AT-SPI; each must list the largest files
lying directly in SAMPLE as the scan counts them, worked out here from the disk.
Usage: largest_files_check.py SAMPLE_FOLDER
RIZUROZ_STEP_SECONDS limits every wait."""
import os
import subprocess
import sys
from decimal import ROUND_HALF_UP, Decimal

import pyatspi
from atspi_steps import check, children, failures, find, spoken, spoken_size, wait_for

SAMPLE = sys.argv[1].rstrip("/")
SHOWN = 25


def grouped(number):
    return f"{number:,}"


def size_text(size):
    def one_decimal(value):
        whole, _, fraction = str(Decimal(value).quantize(Decimal("0.1"), rounding=ROUND_HALF_UP)).partition(".")
        return f"{int(whole):,}.{fraction}"
    if size < 1024:
        return f"{size} bytes"
    kilo = Decimal(size) / 1024
    return one_decimal(kilo) + " kb" if kilo < 1000 else one_decimal(kilo / 1024) + " mb"


# --- The rule, applied to the disk: every entry that is not a folder, a link by its own size,
# a file with several hard links in this folder once (its first name in byte order), largest
# first, equal sizes by name in byte order. (The fixture's hard links all lie in SAMPLE.)
files = {}
for entry in os.scandir(SAMPLE):
    if entry.is_dir(follow_symlinks=False):
        continue
    st = entry.stat(follow_symlinks=False)
    identity = (st.st_dev, st.st_ino) if st.st_nlink > 1 else entry.name
    name = os.fsencode(entry.name)
    if identity not in files or name < files[identity][0]:
        files[identity] = (name, st.st_size)
ordered = sorted(files.values(), key=lambda f: (-f[1], f[0]))
expected = [f"  {os.fsdecode(name)}: {size_text(size)} · {grouped(size)} bytes" for name, size in ordered[:SHOWN]]
if len(ordered) > SHOWN:
    expected.append(f"  … +{grouped(len(ordered) - SHOWN)}")
# What a screen reader is given: the same lines in words, without indent or symbols.
expected_spoken = [f"{os.fsdecode(name)}: {spoken_size(size)}, {grouped(size)} bytes" for name, size in ordered[:SHOWN]]
if len(ordered) > SHOWN:
    expected_spoken.append(f"and {grouped(len(ordered) - SHOWN)} more")
print(f"expecting {len(ordered)} files, the first: {expected[0].strip()}", flush=True)

desktop = pyatspi.Registry.getDesktop(0)
app = wait_for("no application \"rizuroz\" on the accessibility bus",
               lambda: next((a for a in desktop if a is not None and a.name == "rizuroz"), None))
frame = wait_for("no frame \"Rizuroz\"", lambda: next((c for c in children(app) if c.name == "Rizuroz"), None))
chart = find(frame, pyatspi.ROLE_CHART, "円グラフ")
table = next((c for c in children(frame) if c.name == "フォルダの内訳"), None)
check(chart is not None and table is not None, "the chart and the breakdown list are found by name")
if failures:
    sys.exit(1)


def listed(text):
    """The lines of `text` from the first file's on, as a screen reader speaks them."""
    lines = spoken(text).split("\n")
    return lines[lines.index(expected[0]):] if expected[0] in lines else None


def described(text):
    """The lines of a description from the first file's on."""
    lines = spoken(text).split("\n")
    return lines[lines.index(expected_spoken[0]):] if expected_spoken[0] in lines else None


def tooltip_lines():
    """The files the tooltip on screen lists, or None. The application's windows are read
    afresh: a tooltip comes, changes and goes without the bus's cache hearing of it."""
    app.clearCache()
    for window in children(app):
        if window is None or window.getRole() != pyatspi.ROLE_TOOL_TIP:
            continue
        window.clearCache()
        if pyatspi.STATE_SHOWING in window.getState().getStates():
            return listed(window.name or window.description)
    return None


def hover(node):
    """The pointer moved onto the middle of `node` as a hand moves it: from outside, then there.
    (`--sync` only where the pointer goes somewhere else: it waits for the motion.)"""
    x, y, w, h = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", "0", "0"], check=True)
    subprocess.run(["xdotool", "mousemove", "--sync", str(x + w // 2 - 3), str(y + h // 2)], check=True)
    subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2)], check=True)


# --- The slice: its tooltip, then its description ------------------------------------------
loose = wait_for("the chart has no slice \"ファイル\"",
                 lambda: next((c for c in children(chart) if spoken(c.name) == "ファイル"), None))
hover(loose)
shown = wait_for("no tooltip listing the files over the slice \"ファイル\"", tooltip_lines)
check(shown == expected, f"the slice's tooltip lists the files ({shown[:2]} ... {shown[-1:]})")
check(described(loose.description) == expected_spoken, "the slice's description lists the same files, in words")

# --- The row: its tooltip, then its name cell's description ---------------------------------
cells = table.queryTable()
row = next((r for r in range(cells.nRows) if spoken(cells.getAccessibleAt(r, 0).name) == "名前 ファイル"), None)
check(row is not None, "the list has a row \"ファイル\"")
if row is not None:
    cell = cells.getAccessibleAt(row, 0)
    subprocess.run(["xdotool", "mousemove", "0", "0"], check=True)
    wait_for("the slice's tooltip did not go", lambda: tooltip_lines() is None)
    hover(cell)
    shown = wait_for("no tooltip listing the files over the row \"ファイル\"", tooltip_lines)
    check(shown == expected, "the row's tooltip lists the files")
    check(described(cell.description) == expected_spoken, "the row's name cell's description lists the same files, in words")
sys.exit(1 if failures else 0)

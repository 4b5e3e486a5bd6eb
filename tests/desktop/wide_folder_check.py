"""Reads the tree and the list of the running Rizuroz through AT-SPI after a folder of
thousands of subfolders was picked: Right opens the root, whose nodes come by name without
regard to case; clicks on the list's headers (xdotool, as a person clicks) sort its rows by
name from A, then from Z, then by size from the largest. Expected orders are worked out
here from the disk. Usage: wide_folder_check.py FOLDER
RIZUROZ_STEP_SECONDS limits every wait; RIZUROZ_WINDOW is the main window's X id."""
import os
import subprocess
import sys

import pyatspi
from atspi_steps import check, children, failures, find, spoken, spoken_node, wait_for

FOLDER = sys.argv[1].rstrip("/")
WINDOW = os.environ["RIZUROZ_WINDOW"]
# The list lies at (256, 376) in the window; its columns are 96 pixels wide, its header
# about 20 high.
HEADER_Y = 376 + 10
NAME_X = 256 + 48
SIZE_X = 256 + 96 + 48

sizes = {}
for entry in os.scandir(FOLDER):
    if entry.is_dir(follow_symlinks=False):
        sizes[entry.name] = sum(f.stat(follow_symlinks=False).st_size for f in os.scandir(entry.path))
total = sum(sizes.values())
# The names are one letter case apart at most and differ without regard to it.
by_name = sorted(sizes, key=str.casefold)
by_size = sorted(sizes, key=lambda name: sizes[name])  # the sizes differ: no ties

desktop = pyatspi.Registry.getDesktop(0)
app = wait_for("no application \"rizuroz\" on the accessibility bus",
               lambda: next((a for a in desktop if a is not None and a.name == "rizuroz"), None))
frame = wait_for("no frame \"Rizuroz\"", lambda: next((c for c in children(app) if c.name == "Rizuroz"), None))
tree = find(frame, pyatspi.ROLE_TREE, "フォルダ ツリー") or find(frame, pyatspi.ROLE_TREE_TABLE, "フォルダ ツリー")
breakdown = next((c for c in children(frame) if c.name == "フォルダの内訳"), None)
check(None not in (tree, breakdown), "the tree and the breakdown list are found by name")
if failures:
    sys.exit(1)

# --- The tree: the picked root, opened with Right, holds every subfolder by name -----------
root_text = spoken_node(os.path.basename(FOLDER), total)


def root_place():
    """Where the root stands among the tree's children (a column header may come first)."""
    return next((i for i in range(min(tree.childCount, 3)) if spoken(tree.getChildAtIndex(i).name) == root_text), None)


base = wait_for(lambda: f"the tree shows no node \"{root_text}\" ({[spoken(c.name) for c in children(tree)[:3]]})",
                lambda: (lambda place: None if place is None else place + 1)(root_place())) - 1
subprocess.run(["xdotool", "windowfocus", "--sync", WINDOW], check=False)
wait_for("the tree does not have the keyboard focus after the pick",
         lambda: pyatspi.STATE_FOCUSED in tree.getState().getStates())
subprocess.run(["xdotool", "key", "Right"], check=True)
wait_for(lambda: f"the root did not open ({tree.childCount} children)",
         lambda: tree.childCount >= base + 1 + len(sizes))
check(tree.childCount == base + 1 + len(sizes),
      f"the tree shows the root and its {len(sizes)} subfolders ({tree.childCount - base} nodes)")
for place in [1, 2, 3, 4, 5, len(sizes) // 2, len(sizes)]:
    name = by_name[place - 1]
    got = spoken(tree.getChildAtIndex(base + place).name)
    check(got == spoken_node(name, sizes[name]), f"node {place} is \"{got}\" (expected \"{spoken_node(name, sizes[name])}\")")


# --- The list: every subfolder a row, smallest first; header clicks sort it ----------------
def first_names(count=3):
    table = breakdown.queryTable()
    return [spoken(table.getAccessibleAt(r, 0).name).removeprefix("名前 ") for r in range(count)]


def rows_in(order, what):
    wanted = order[:3]
    got = wait_for(lambda: f"the list's first rows are {first_names()} where {what} gives {wanted}",
                   lambda: (lambda names: names if names == wanted else None)(first_names()))
    table = breakdown.queryTable()
    last = spoken(table.getAccessibleAt(table.nRows - 1, 0).name).removeprefix("名前 ")
    check(last == order[-1], f"{what}: rows {got} … {last} (expected the last {order[-1]})")


def click_header(x):
    subprocess.run(["xdotool", "mousemove", "--sync", "--window", WINDOW, str(x), str(HEADER_Y), "click", "1"],
                   check=True)


wait_for(lambda: f"the list holds {breakdown.queryTable().nRows} rows, not {len(sizes)}",
         lambda: breakdown.queryTable().nRows == len(sizes))
rows_in(by_size, "smallest first")
click_header(NAME_X)
rows_in(by_name, "a click on 名前 (names from A)")
click_header(NAME_X)
rows_in(by_name[::-1], "a second click on 名前 (names from Z)")
click_header(SIZE_X)
rows_in(by_size[::-1], "a click on ｻｲｽﾞ (the largest first)")
sys.exit(1 if failures else 0)

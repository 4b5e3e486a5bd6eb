"""Drives the running Rizuroz through AT-SPI as a screen reader would and compares what it
reads with the folder on disk. Usage: accessibility_check.py SAMPLE_FOLDER
RIZUROZ_STEP_SECONDS limits every wait; RIZUROZ_WINDOW is the main window's X id."""
import os
import subprocess
import sys
import time
from decimal import Decimal

import pyatspi
from atspi_steps import (STEP, check, children, failures, find, pump, spoken, spoken_node, spoken_share,
                         spoken_size, wait_for)

SAMPLE = sys.argv[1].rstrip("/")


def states(node):
    return set(node.getState().getStates())


def key(name):
    subprocess.run(["xdotool", "key", name], check=True)


# --- The rule the program follows, applied here to the files on disk ---------------------

def folder_size(path):
    """Bytes of the files at and below `path` on the file system it starts on; a folder on
    which another file system is mounted counts 0."""
    device = os.lstat(SAMPLE).st_dev
    if os.lstat(path).st_dev != device:
        return 0
    total = 0
    for folder, subfolders, files in os.walk(path):
        subfolders[:] = [d for d in subfolders if os.lstat(os.path.join(folder, d)).st_dev == device]
        total += sum(os.lstat(os.path.join(folder, f)).st_size for f in files)
    return total


def other_file_system(name):
    return os.lstat(os.path.join(SAMPLE, name)).st_dev != os.lstat(SAMPLE).st_dev


def grouped(number):
    return f"{number:,}"


root_size = folder_size(SAMPLE)
subfolders = sorted(e.name for e in os.scandir(SAMPLE) if e.is_dir())
sizes = {name: folder_size(os.path.join(SAMPLE, name)) for name in subfolders}
loose = root_size - sum(sizes.values())
# The breakdown: every subfolder holding bytes and the loose files, smallest first.
rows = [(name, size) for name, size in sizes.items() if size > 0]
if loose:
    rows.append(("ファイル", loose))
rows.sort(key=lambda row: row[1])
small = [row for row in rows if Decimal(row[1]) / root_size < Decimal(3) / 100]
slices = [row for row in rows if row not in small] + ([("その他", sum(s for _, s in small))] if small else [])

# --- The window ----------------------------------------------------------------------------

desktop = pyatspi.Registry.getDesktop(0)
app = wait_for("no application \"rizuroz\" on the accessibility bus",
               lambda: next((a for a in desktop if a is not None and a.name == "rizuroz"), None))
frame = wait_for("no frame \"Rizuroz\"", lambda: next((c for c in children(app) if c.name == "Rizuroz"), None))
check(frame.getRole() == pyatspi.ROLE_FRAME, f"the window is a frame (role {frame.getRoleName()})")
controls = children(frame)
for control in controls:
    check(control.getRole() not in (pyatspi.ROLE_UNKNOWN, pyatspi.ROLE_FILLER) and control.name != "",
          f"control {control.getRoleName()} \"{control.name}\" has a role and a name")
legend = [c for c in controls if c.name == "凡例"]
check(not legend or not ({pyatspi.STATE_VISIBLE, pyatspi.STATE_SHOWING} & states(legend[0])),
      "the legend list under the breakdown list is not exposed as visible")
# Named in full-width kana, which voices read as a word ("ﾌｫﾙﾀﾞ" is shown).
button = find(frame, pyatspi.ROLE_PUSH_BUTTON, "フォルダ")
check(button is not None and button.description != "", "the folder button is found by its name, with a description")
tree = find(frame, pyatspi.ROLE_TREE, "フォルダ ツリー") or find(frame, pyatspi.ROLE_TREE_TABLE, "フォルダ ツリー")
breakdown = next((c for c in controls if c.name == "フォルダの内訳"), None)
chart = find(frame, pyatspi.ROLE_CHART, "円グラフ")
check(None not in (tree, breakdown, chart), "the tree, the breakdown list and the chart are found by name")
if failures:
    sys.exit(1)

# --- The folder button pressed through its action, the folder picked in the picker ------

action = button.queryAction()
names = [action.getName(i).lower() for i in range(action.nActions)]
check("press" in names, f"the folder button offers \"press\" ({names})")
started = time.monotonic()
action.doAction(names.index("press"))
check(time.monotonic() - started < 2, "the press action returns at once, not after the picker")
picker = wait_for("no picker \"Select a folder.\"",
                  lambda: next((c for c in children(app) if c.name == "Select a folder."), None))
field = wait_for("no focused text field in the picker",
                 lambda: next((t for t in [find(picker, pyatspi.ROLE_TEXT)] if t is not None), None))
field.queryEditableText().setTextContents(SAMPLE)
choose = find(picker, pyatspi.ROLE_PUSH_BUTTON, "Choose")
check(choose is not None, "the picker's Choose button is found")
choose.queryAction().doAction(0)
wait_for("the picker still open", lambda: not any(c.name == "Select a folder." for c in children(app)))


def tree_nodes():
    return {spoken(c.name): c for c in children(tree)
            if c.getRole() in (pyatspi.ROLE_TREE_ITEM, pyatspi.ROLE_TABLE_CELL)}


root_text = spoken_node(os.path.basename(SAMPLE), root_size)
root = wait_for(lambda: f"no tree node \"{root_text}\" (the tree holds "
                f"{[(c.getRoleName(), c.name) for c in children(tree)]})", lambda: tree_nodes().get(root_text))
check(True, f"tree node \"{root_text}\"")
check(pyatspi.STATE_EXPANDABLE in states(root) and pyatspi.STATE_EXPANDED not in states(root),
      "the root node is collapsed and can be expanded")

# --- The keyboard in the tree: resting on the root shows its breakdown, Right opens it -------

# The headers as spoken (full-width kana); each cell is named by its column, then its value.
headers = ["名前", "サイズ", "%　/ サブフォルダ", "% / フォルダ"]
expected_rows = [[f"{headers[0]} {name}", f"{headers[1]} {spoken_size(size)}",
                  f"{headers[2]} {spoken_share(size, root_size)}", f"{headers[3]} {spoken_share(size, root_size)}"]
                 for name, size in rows]


def list_rows():
    table = breakdown.queryTable()
    if table.nRows != len(expected_rows):
        return None
    return [[spoken(table.getAccessibleAt(r, c).name) for c in range(table.nColumns)] for r in range(table.nRows)]


subprocess.run(["xdotool", "windowfocus", "--sync", os.environ["RIZUROZ_WINDOW"]], check=False)
# The window starts with the folder button focused: Tab goes on to Exit, then the tree.
for _ in range(6):
    if pyatspi.STATE_FOCUSED in states(tree):
        break
    key("Tab")
    pump(0.3)
wait_for("the tree did not take the focus", lambda: pyatspi.STATE_FOCUSED in states(tree))
# Home puts the tree on its first node, the root; once the selection rests the list shows
# the root's breakdown (and while it is made no key counts).
key("Home")
got_rows = wait_for(lambda: f"the breakdown list did not fill (rows {breakdown.queryTable().nRows}, "
                    f"columns {breakdown.queryTable().nColumns}, children {breakdown.childCount}: "
                    f"{[spoken(c.name) for c in children(breakdown)][:12]})", list_rows)
table = breakdown.queryTable()
check(table.nColumns == 4, f"the breakdown list has four columns ({table.nColumns})")
got_headers = [table.getColumnHeader(c).name for c in range(table.nColumns)]
check(got_headers == headers, f"the columns are named {got_headers}")
for expected, got in zip(expected_rows, got_rows):
    check(expected == got, f"row {got} (expected {expected})")

key("Right")
wait_for(lambda: f"the root node did not expand ({[(n, [pyatspi.stateToString(x) for x in states(c)]) for n, c in tree_nodes().items()]})",
         lambda: pyatspi.STATE_EXPANDED in states(tree_nodes()[root_text]))
expected_nodes = [spoken_node(name, sizes[name]) for name in subfolders]
nodes = wait_for("the root's subfolders did not show",
                 lambda: (lambda n: n if all(e in n for e in expected_nodes) else None)(tree_nodes()))
check(pyatspi.STATE_EXPANDED in states(nodes[root_text]), f"tree node \"{root_text}\", expanded")
for text in expected_nodes:
    check(text in nodes and pyatspi.STATE_EXPANDED not in states(nodes[text]), f"tree node \"{text}\", collapsed")
# The marks are in the description: a folder on another file system names it.
for name in subfolders:
    node = nodes[spoken_node(name, sizes[name])]
    if other_file_system(name):
        check(spoken(node.description).startswith("another file system: tmpfs"),
              f"node {name} is described \"{spoken(node.description)}\"")
    else:
        check(node.description == "", f"node {name} has no mark (\"{node.description}\")")

cell_names = [spoken(table.getAccessibleAt(0, c).name) for c in range(table.nColumns)]
check(all(name.startswith(header + " ") for name, header in zip(cell_names, headers)),
      f"each cell is named by its column ({cell_names})")

# --- The chart: one child per slice, in drawing order ----------------------------------------


def slice_children():
    got = [(spoken(c.name), spoken(c.description)) for c in children(chart)]
    return got if len(got) == len(slices) else None


got_slices = wait_for("the chart has no child per slice", slice_children)
for (name, size), (got_name, got_description) in zip(slices, got_slices):
    check(got_name == name, f"slice \"{got_name}\" (expected \"{name}\")")
    wanted = f"{grouped(size)} bytes, {spoken_share(size, root_size)}"
    check(got_description.split("\n")[0] == wanted, f"slice {name} reads \"{got_description.splitlines()[0]}\"")
    if name == "その他":
        for member, member_size in sorted(small, key=lambda row: -row[1]):
            line = f"{member}, {grouped(member_size)} bytes, {spoken_share(member_size, root_size)}"
            check(line in got_description.split("\n"), f"その他 lists \"{line.strip()}\"")

# --- Keyboard moves on the chart are announced as focus on the slice ------------------------

focused = []


def on_focus(event):
    if event.detail1 == 1 and event.source is not None and event.source.getRole() == pyatspi.ROLE_LIST_ITEM:
        focused.append(spoken(event.source.name))


pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
chart.queryComponent().grabFocus()
wait_for("the chart did not take the focus", lambda: pyatspi.STATE_FOCUSED in states(chart))
wait_for("focus on the chart announced no slice", lambda: focused)
check(focused[-1] == slices[0][0], f"the chart's focus is on its first slice ({focused})")
last = len(slices) - 1
for step, expected in (("Right", 1), ("Right", 2), ("Left", 1), ("End", last), ("Home", 0), ("Down", 1)):
    count = len(focused)
    key(step)
    wait_for(f"{step} on the chart announced no slice", lambda: len(focused) > count)
    check(focused[-1] == slices[expected][0], f"{step} announces slice \"{focused[-1]}\"")
current = [spoken(c.name) for c in children(chart) if pyatspi.STATE_FOCUSED in states(c)]
check(current == [slices[1][0]], f"the focused slice is the one announced ({current})")


def ring_around(index):
    """Whether the screen shows the focus ring (white, two pixels out; black, three) around
    the label of slice `index`, which the slice's extents give."""
    box = children(chart)[index].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    middle = box.y + box.height // 2
    points = [(box.x - 2, middle, "FFFFFF"), (box.x - 3, middle, "000000"),
              (box.x + box.width + 1, middle, "FFFFFF"), (box.x + box.width + 2, middle, "000000")]
    shot = subprocess.run(["import", "-window", "root", "png:-"], capture_output=True, check=True).stdout
    for x, y, colour in points:
        got = subprocess.run(["convert", "png:-", "-format", f"%[hex:u.p{{{x},{y}}}]", "info:"],
                             input=shot, capture_output=True, check=True).stdout.decode()[:6]
        if got.upper() != colour:
            return False
    return True


wait_for("no focus ring around the focused slice's label", lambda: ring_around(1))
check(not ring_around(0), "the ring has left the slice before")

# Enter on a folder's slice goes to it: the chart then shows that folder's slices.
target = slices[1][0]
key("Return")
wait_for(f"Enter on slice \"{target}\" did not show its breakdown",
         lambda: all(spoken(c.name) != target for c in children(chart)))
selected = [n for n, c in tree_nodes().items() if pyatspi.STATE_SELECTED in states(c)]
check(selected == [spoken_node(target, sizes[target])], f"the tree shows {target} selected ({selected})")
pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")

if failures:
    print(f"{len(failures)} check(s) failed", file=sys.stderr)
    sys.exit(1)
print("accessibility as expected")

"""Picks SAMPLE in the running Rizuroz through AT-SPI, opens the tree and reads the marks of
its nodes (their descriptions), as a screen reader does. Usage: unread_marks_check.py SAMPLE
RIZUROZ_STEP_SECONDS limits every wait."""
import os
import subprocess
import sys

import pyatspi
from atspi_steps import STEP, check, children, failures, find, pump, spoken, spoken_node, wait_for

SAMPLE = sys.argv[1].rstrip("/")


# What the folder holds, by the program's rule: another file system counts 0 bytes, the
# refused folder counts what could be read of it (nothing).
mounted = os.path.isdir(os.path.join(SAMPLE, "mounted"))
sizes = {"parent": 8192, "mounted": 0}
root_bytes = 8192 + 2048


desktop = pyatspi.Registry.getDesktop(0)
app = wait_for("no application \"rizuroz\" on the accessibility bus",
               lambda: next((a for a in desktop if a is not None and a.name == "rizuroz"), None))
frame = wait_for("no frame \"Rizuroz\"", lambda: next((c for c in children(app) if c.name == "Rizuroz"), None))
button = find(frame, pyatspi.ROLE_PUSH_BUTTON, "フォルダ")
tree = find(frame, pyatspi.ROLE_TREE, "フォルダ ツリー") or find(frame, pyatspi.ROLE_TREE_TABLE, "フォルダ ツリー")
if None in (button, tree):
    sys.exit("FAIL: the folder button or the tree is not found by name")

# The whole path goes into the picker at once.
action = button.queryAction()
action.doAction([action.getName(i).lower() for i in range(action.nActions)].index("press"))
picker = wait_for("no picker \"Select a folder.\"",
                  lambda: next((c for c in children(app) if c.name == "Select a folder."), None))
field = wait_for("no text field in the picker", lambda: find(picker, pyatspi.ROLE_TEXT))
field.queryEditableText().setTextContents(SAMPLE)
find(picker, pyatspi.ROLE_PUSH_BUTTON, "Choose").queryAction().doAction(0)
wait_for("the picker still open", lambda: not any(c.name == "Select a folder." for c in children(app)))


def nodes():
    return {spoken(c.name): c for c in children(tree)
            if c.getRole() in (pyatspi.ROLE_TREE_ITEM, pyatspi.ROLE_TABLE_CELL)}


def node(text):
    return wait_for(lambda: f"no tree node \"{text}\" (the tree holds {list(nodes())})", lambda: nodes().get(text))


def key(name):
    subprocess.run(["xdotool", "key", name], check=True)


def focus_tree():
    subprocess.run(["xdotool", "windowfocus", "--sync", os.environ["RIZUROZ_WINDOW"]], check=False)
    for _ in range(6):
        if pyatspi.STATE_FOCUSED in set(tree.getState().getStates()):
            return
        key("Tab")
        pump(0.3)
    wait_for("the tree did not take the focus", lambda: pyatspi.STATE_FOCUSED in set(tree.getState().getStates()))


one_below = "incomplete: 1 folder below could not be read"
root = node(spoken_node(os.path.basename(SAMPLE), root_bytes))
check(spoken(root.description) == one_below, f"the picked folder is described \"{spoken(root.description)}\"")
# The keyboard opens the tree: Home on the picked folder, Right opens it; End goes to its
# last subfolder, "parent", and Right opens that.
focus_tree()
key("Home")
key("Right")
parent = node(spoken_node("parent", sizes["parent"]))
check(spoken(parent.description) == one_below, f"\"parent\" is described \"{spoken(parent.description)}\"")
if mounted:
    other = node(spoken_node("mounted", 0))
    check(spoken(other.description).startswith("another file system: tmpfs rizuroz-marks"),
          f"\"mounted\" is described \"{spoken(other.description)}\"")
key("End")
pump(0.3)
key("Right")
secret = node(spoken_node("secret", 0))
check(spoken(secret.description) == "could not be read: Permission denied",
      f"\"secret\" is described \"{spoken(secret.description)}\"")
opened = node(spoken_node("open", 8192))
check(spoken(opened.description) == "", f"\"open\" has no mark (\"{spoken(opened.description)}\")")

if failures:
    print(f"{len(failures)} check(s) failed", file=sys.stderr)
    sys.exit(1)
print("marks as expected")

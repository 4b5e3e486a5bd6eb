"""What the AT-SPI checks share: the wait limit, the event pump, waits on a condition,
the walk over accessible children and the text a screen reader speaks.
RIZUROZ_STEP_SECONDS limits every wait."""
import os
import sys
import time

from gi.repository import GLib

STEP = float(os.environ.get("RIZUROZ_STEP_SECONDS", "20"))
failures = []


def check(ok, what):
    print(("ok: " if ok else "FAIL: ") + what, flush=True)
    if not ok:
        failures.append(what)


def pump(seconds):
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.01)


def wait_for(what, probe, limit=STEP):
    """probe() until it gives something true, pumping the event loop; fails after limit s."""
    deadline = time.monotonic() + limit
    while True:
        pump(0.05)
        try:
            value = probe()
        except Exception:  # a node that went away while it was read
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            sys.exit(f"FAIL: {what() if callable(what) else what} within {limit:.0f} s")


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def find(node, role, name=None, depth=8):
    """The first descendant with that role (and name), breadth first."""
    level = [node]
    for _ in range(depth):
        below = []
        for item in level:
            for child in children(item):
                if child is None:
                    continue
                if child.getRole() == role and (name is None or child.name == name):
                    return child
                below.append(child)
        level = below
    return None


def spoken(text):
    """The text without the marks that keep a name's writing direction apart."""
    return "".join(ch for ch in text if ch not in "\u2066\u2067\u2068\u2069")

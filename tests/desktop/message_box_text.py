"""Prints the texts of the running Rizuroz's message box (its labels and buttons), read
through AT-SPI as a screen reader reads them. RIZUROZ_STEP_SECONDS limits the wait."""
import sys
import time

import pyatspi
from atspi_steps import STEP, children, pump

BOX_ROLES = (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG)


def texts(node, depth=6):
    found = []
    for child in children(node):
        if child is None:
            continue
        if child.name:
            found.append(child.name)
        if depth > 0:
            found += texts(child, depth - 1)
    return found


def box_texts():
    for app in children(pyatspi.Registry.getDesktop(0)):
        if app is None or app.name != "rizuroz":
            continue
        for window in children(app):
            if window is not None and window.getRole() in BOX_ROLES:
                return texts(window)
    return None


deadline = time.monotonic() + STEP
while True:
    pump(0.05)
    try:
        found = box_texts()
    except Exception:  # a window that went away while it was read
        found = None
    if found:
        break
    if time.monotonic() > deadline:
        sys.exit(f"FAIL: no message box seen through AT-SPI within {STEP:.0f} s")
# Without the marks that keep a name's writing direction apart.
print("\n".join("".join(ch for ch in text if ch not in "\u2066\u2067\u2068\u2069") for text in found))

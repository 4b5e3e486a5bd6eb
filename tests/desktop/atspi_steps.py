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


def spoken_size(size):
    """A size as the program speaks it: whole bytes below 1024, then kilobytes below 1000 of
    them, then megabytes, one decimal rounded half up, the unit a word."""
    from decimal import ROUND_HALF_UP, Decimal

    def one_decimal(value):
        whole, _, fraction = str(Decimal(value).quantize(Decimal("0.1"), rounding=ROUND_HALF_UP)).partition(".")
        return f"{int(whole):,}.{fraction}"

    if size < 1024:
        return f"{size} byte" if size == 1 else f"{size} bytes"
    kilo = Decimal(size) / 1024
    if kilo < 1000:
        return one_decimal(kilo) + " kilobytes"
    return one_decimal(kilo / 1024) + " megabytes"


def spoken_share(part, whole):
    """A share as the program speaks it: two decimals, no leading zero, " %"."""
    from decimal import ROUND_HALF_UP, Decimal
    return f"{(Decimal(part) * 100 / Decimal(whole)).quantize(Decimal('0.01'), rounding=ROUND_HALF_UP)} %"


def spoken_node(name, size):
    """A tree node as the program speaks it: "photos, 7.6 megabytes"."""
    return f"{name}, {spoken_size(size)}"

"""Drives the running Rizuroz with keys as a person does while Orca listens, and compares the
lines Orca speaks (its debug log's "SPEECH OUTPUT") with what the window shows, worked out
from the files on disk. Usage: orca_check.py ORCA_LOG SAMPLE_FOLDER
RIZUROZ_STEP_SECONDS limits every wait. With RIZUROZ_ORCA_RECORD=1 it only presses the keys
and prints what was spoken after each, checking nothing."""
import os
import re
import subprocess
import sys
import time
from decimal import ROUND_HALF_UP, Decimal

LOG = sys.argv[1]
SAMPLE = sys.argv[2].rstrip("/")
STEP = float(os.environ.get("RIZUROZ_STEP_SECONDS", "20"))
RECORD = os.environ.get("RIZUROZ_ORCA_RECORD") == "1"
# How long Orca must stay quiet before a step counts as heard in full.
QUIET = 0.6

# Orca writes what it says as SPEECH OUTPUT: 'text' then its voice: right after the quote for
# speech, after a space for the echo of a pressed key.
UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*?)'( voice=\w+)?( ?)\{", re.S)
failures = []


def utterances():
    with open(LOG, encoding="utf-8", errors="replace") as log:
        text = log.read()
    return [(m.group(1), m.group(3) == " ") for m in UTTERANCE.finditer(text)]


def check(ok, what):
    if RECORD:
        return
    print(("ok: " if ok else "FAIL: ") + what, flush=True)
    if not ok:
        failures.append(what)


def spoken_since(mark):
    return [text for text, is_key in utterances()[mark:] if not is_key]


def wait_quiet(mark, limit):
    """Waits until nothing new was said for QUIET seconds (at most `limit`)."""
    deadline = time.monotonic() + limit
    count, since = len(utterances()), time.monotonic()
    while time.monotonic() < deadline:
        time.sleep(0.1)
        now = len(utterances())
        if now != count:
            count, since = now, time.monotonic()
        elif time.monotonic() - since >= QUIET:
            break
    return spoken_since(mark)


def press(keys, expect=(), what=None, typed=None):
    """Presses `keys` (xdotool names; or types `typed` at once, then the keys), then waits
    until Orca has said every pattern of `expect` in that order, and then held still.
    Returns the spoken lines (not the key echoes) of the step."""
    mark = len(utterances())
    if typed is not None:
        subprocess.run(["xdotool", "type", "--delay", "60", typed], check=True)
    if keys:
        subprocess.run(["xdotool", "key", "--delay", "80", *keys], check=True)
    label = what or " ".join(([f"type {typed!r}"] if typed else []) + list(keys))
    deadline = time.monotonic() + STEP
    if RECORD:
        # Heard once Orca echoed a key of the step, and then fell quiet.
        while time.monotonic() < deadline and not any(k for _, k in utterances()[mark:]):
            time.sleep(0.1)
        said = wait_quiet(mark, STEP)
        print(f"[{label}]", flush=True)
        for line in said:
            print("    " + line.replace("\n", " / "), flush=True)
        return said
    while True:
        said = spoken_since(mark)
        if matches(said, expect):
            break
        if time.monotonic() > deadline:
            check(False, f"{label}: expected {list(expect)} within {STEP:.0f} s; Orca said {said}")
            return said
        time.sleep(0.1)
    said = wait_quiet(mark, STEP)
    print(f"[{label}] " + " | ".join(line.replace("\n", " / ") for line in said), flush=True)
    return said


def matches(said, expect):
    """Whether the patterns come in that order in the spoken lines joined."""
    text = "\n".join(said)
    at = 0
    for pattern in expect:
        found = re.compile(pattern, re.S).search(text, at)
        if not found:
            return False
        at = found.end()
    return True


def heard(said, pattern, what):
    check(re.search(pattern, "\n".join(said), re.S) is not None, f"{what}: {pattern!r} in {said}")


def not_heard(said, pattern, what):
    check(re.search(pattern, "\n".join(said), re.S) is None, f"{what}: no {pattern!r} in {said}")


# --- What the window shows, from the files on disk, in the words a voice reads ---------------

def folder_size(path):
    return sum(os.lstat(os.path.join(folder, f)).st_size for folder, _, files in os.walk(path) for f in files)


def one_decimal(value):
    rounded = Decimal(value).quantize(Decimal("0.1"), rounding=ROUND_HALF_UP)
    whole, _, fraction = str(rounded).partition(".")
    return f"{int(whole):,}.{fraction}"


def size_words(size):
    """The size text with its unit as a word: "7.6 megabytes", "195.3 kilobytes"."""
    if size < 1024:
        return f"{size} bytes"
    kilo = Decimal(size) / 1024
    if kilo < 1000:
        return one_decimal(kilo) + " kilobytes"
    return one_decimal(kilo / 1024) + " megabytes"


def share_words(part, whole):
    """A share as a voice reads it: "7.14 %" (the list shows "07.14%")."""
    value = (Decimal(part) * 100 / Decimal(whole)).quantize(Decimal("0.01"), rounding=ROUND_HALF_UP)
    return f"{value} %"


def breakdown(path):
    """The slices of a folder, smallest first: (name, size) for each subfolder holding bytes
    and the loose files ("ファイル")."""
    subfolders = sorted(e.name for e in os.scandir(path) if e.is_dir())
    sizes = {name: folder_size(os.path.join(path, name)) for name in subfolders}
    rows = [(name, size) for name, size in sizes.items() if size > 0]
    loose = folder_size(path) - sum(sizes.values())
    if loose:
        rows.append(("ファイル", loose))
    return sorted(rows, key=lambda row: row[1])


def pie(path):
    """The chart's slices in drawing order: the breakdown's, smallest first, those under
    3 % of the folder gathered into "その他", which comes last."""
    total = folder_size(path)
    rows = breakdown(path)
    small = [row for row in rows if Decimal(row[1]) / total < Decimal(3) / 100]
    return [row for row in rows if row not in small] + ([("その他", sum(s for _, s in small))] if small else [])


def small_rows(path):
    total = folder_size(path)
    return [row for row in breakdown(path) if Decimal(row[1]) / total < Decimal(3) / 100]


def grouped(number):
    return f"{number:,}"


def q(text):
    return re.escape(text)


TOTAL = folder_size(SAMPLE)
ROOT = os.path.basename(SAMPLE)
ROWS = breakdown(SAMPLE)
SLICES = pie(SAMPLE)
HEADERS = ["名前", "サイズ", "%　/ サブフォルダ", "% / フォルダ"]


def slice_words(name, size, whole):
    return f"{q(name)}.*{q(grouped(size))} bytes, {q(share_words(size, whole))}"


def row_words(name, size, whole, root):
    return (f"{q(HEADERS[0])} {q(name)}.*{q(HEADERS[1])} {q(size_words(size))}.*"
            f"{q(HEADERS[2])} {q(share_words(size, whole))}.*{q(HEADERS[3])} {q(share_words(size, root))}")


def node_words(name, size):
    return f"{q(name)}, {q(size_words(size))}"


# --- The session ---------------------------------------------------------------------------

def main():
    deadline = time.monotonic() + STEP
    while not matches(spoken_since(0), ["Rizuroz frame"]) and time.monotonic() < deadline:
        time.sleep(0.1)
    if not matches(spoken_since(0), ["Rizuroz frame"]):
        # The program's accessibility bridge learns which events Orca listens to only after it
        # started; a window that was activated before that was never reported. That start-up
        # race is not what this test is about: the window is activated once more.
        print("Orca heard no window at the start: the window is activated once more", flush=True)
        window = os.environ["RIZUROZ_WINDOW"]
        subprocess.run(["xdotool", "windowminimize", "--sync", window], check=False)
        subprocess.run(["xdotool", "windowactivate", "--sync", window], check=False)
        deadline = time.monotonic() + STEP
        while not matches(spoken_since(0), ["Rizuroz frame"]) and time.monotonic() < deadline:
            time.sleep(0.1)
    said = wait_quiet(0, STEP)
    print("[start] " + " | ".join(said), flush=True)
    if not RECORD:
        heard(said, r"フォルダ push button", "the window opens on the folder button, its name in full-width kana")
        not_heard(said, "ﾌｫﾙﾀﾞ", "no half-width kana is read")
        heard(said, r"Select a folder\.", "the folder button's description")

    # Escape in the picker: the window speaks again.
    said = press(["space"], [r"Select a folder\..*dialog"], "Space on フォルダ")
    said = press(["Escape"], [r"Rizuroz frame", r"フォルダ push button"], "Escape in the picker")

    # The pick by keyboard: Space, the path typed at once, Enter.
    press(["space"], [r"Select a folder\..*dialog"], "Space on フォルダ again")
    said = press(["Return"], [r"Rizuroz frame", r"(tree|push button)"], "the path typed at once and Enter",
                 typed=SAMPLE)
    # Speech goes on with the next key, wherever the focus is.
    said = press(["Tab"], [r"(push button|tree|chart|table)"], "Tab after the pick")
    first = said

    # Tab through every control: each announces itself once in a round.
    names = [first]
    for _ in range(6):
        said = press(["Tab"], [r"(push button|tree|chart|table|list)"], "Tab")
        names.append(said)
    round_text = "\n".join("\n".join(s) for s in names)
    if not RECORD:
        for control in [r"フォルダ push button", r"Exit push button", r"フォルダ ツリー tree",
                        r"円グラフ chart", r"フォルダの内訳[.\s]*table"]:
            heard([round_text], control, "Tab reaches every control")
        not_heard([round_text], r"フォルダの内訳 tree", "the list is no tree")
        not_heard([round_text], r"凡例", "the hidden legend is never reached")

    # Into the tree: Tab until it speaks, its current node with it.
    said = tab_to(r"フォルダ ツリー tree")
    if not RECORD:
        heard(said, node_words(ROOT, TOTAL), "the tree announces its current node as it takes the focus")
    press(["Right"], [rf"{node_words(ROOT, TOTAL)}, expanded"], "Right opens the root")
    subfolders = sorted(e.name for e in os.scandir(SAMPLE) if e.is_dir())
    for name in subfolders:
        press(["Down"], [node_words(name, folder_size(os.path.join(SAMPLE, name)))], f"Down to the node {name}")
    press(["Home"], [node_words(ROOT, TOTAL)], "Home in the tree")

    # The chart: its current slice as it takes the focus, then each slice in turn.
    said = tab_to(r"円グラフ chart")
    if not RECORD:
        not_heard(said, r":\d", "the chart does not read its legend string")
        heard(said, slice_words(*SLICES[0], TOTAL), "the chart announces its current slice, the first")
    for name, size in SLICES[1:]:
        said = press(["Right"], [slice_words(name, size, TOTAL)], f"Right to the slice {name}")
        not_heard(said, "·", "no middle dot")
        if name == "その他":
            for member, member_size in sorted(small_rows(SAMPLE), key=lambda row: -row[1]):
                heard(said, f"{q(member)}, {q(grouped(member_size))} bytes, {q(share_words(member_size, TOTAL))}",
                      "その他 names the folders gathered into it")
    press(["Home"], [slice_words(*SLICES[0], TOTAL)], "Home on the chart")
    # Enter on the largest folder's slice: the new breakdown is announced.
    folders = [row for row in SLICES if row[0] not in ("その他", "ファイル")]
    biggest = max(folders, key=lambda row: row[1])
    for name, size in SLICES[1:SLICES.index(biggest) + 1]:
        press(["Right"], [slice_words(name, size, TOTAL)], f"Right to the slice {name}")
    inner = breakdown(os.path.join(SAMPLE, biggest[0]))
    said = press(["Return"], [rf"{q(biggest[0])}, {len(inner)} slices"], f"Enter on the slice {biggest[0]}")
    not_heard(said, r"tree", "Enter on a slice does not announce the tree")

    # Backspace: back to the root's breakdown, the focus staying in the chart.
    said = press(["BackSpace"], [rf"{q(ROOT)}, {len(ROWS)} slices"], "Backspace in the chart")
    not_heard(said, r"tree", "Backspace in the chart does not announce the tree")

    # The list: its first row as it takes the focus, then each row.
    said = tab_to(r"フォルダの内訳")
    if not RECORD:
        heard(said, row_words(*ROWS[0], TOTAL, TOTAL), "the list announces its first row as it takes the focus")
    for name, size in ROWS[1:]:
        press(["Down"], [row_words(name, size, TOTAL, TOTAL)], f"Down to the row {name}")
    # Enter on the largest folder's row, then Backspace: both announced, the focus in the list.
    press(["Home"], [row_words(*ROWS[0], TOTAL, TOTAL)], "Home in the list")
    not_heard(said, r"tree", "the list is no tree")
    folder_rows = [row for row in ROWS if row[0] != "ファイル"]
    target = max(folder_rows, key=lambda row: row[1])
    for _ in range(ROWS.index(target)):
        press(["Down"], [r"\w"], "Down in the list")
    inner = breakdown(os.path.join(SAMPLE, target[0]))
    said = press(["Return"], [rf"{q(target[0])}, {len(inner)} slices"], f"Enter on the row {target[0]}")
    not_heard(said, r"フォルダ ツリー|tree", "Enter on a row does not announce the tree")
    said = press(["BackSpace"], [rf"{q(ROOT)}, {len(ROWS)} slices"], "Backspace in the list")
    not_heard(said, r"フォルダ ツリー|tree", "Backspace in the list does not announce the tree")

    if failures:
        sys.exit("FAIL: " + "; ".join(failures))
    print("every spoken line matches the window")


def tab_to(pattern):
    """Tab until Orca announces `pattern`; the spoken lines of that step."""
    for _ in range(7):
        said = press(["Tab"], [r"(push button|tree|chart|table|list)"], "Tab")
        if re.search(pattern, "\n".join(said)):
            return said
    check(False, f"Tab never reached {pattern}")
    if RECORD:
        return said
    sys.exit("FAIL: " + "; ".join(failures))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Fails when a file of a QtCore-only layer reaches a Qt module other than QtCore.

Two checks, so that no spelling slips through: every source of those layers is run through
the compiler's dependency scan with its real flags (what is actually included, whatever the
spelling or macro), and every file is read for include lines naming another Qt module or a
header that only another Qt module ships (headers no source includes yet are caught too).

usage: check_layers.py SOURCE_DIR BUILD_DIR QT_INCLUDE_DIR LAYER...
"""
import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.MULTILINE)


def foreign_modules(qt_include):
    """Qt's module folders other than QtCore, and the header names found only in them."""
    modules = [m for m in os.listdir(qt_include)
               if m.startswith("Qt") and m != "QtCore" and os.path.isdir(os.path.join(qt_include, m))]
    core = set(os.listdir(os.path.join(qt_include, "QtCore")))
    only_foreign = set()
    for m in modules:
        only_foreign.update(n for n in os.listdir(os.path.join(qt_include, m)) if n not in core)
    return set(modules), only_foreign


def textual(path, modules, only_foreign):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    found = []
    for name in INCLUDE.findall(text):
        parts = name.split("/")
        if parts[0] in modules or (len(parts) == 1 and name in only_foreign):
            found.append(name)
    return found


def compiled(entry, qt_include, modules):
    args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    cleaned, skip = [], False
    for a in args:
        if skip:
            skip = False
            continue
        if a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if a in ("-c", "-MD", "-MMD"):
            continue
        cleaned.append(a)
    out = subprocess.run(cleaned + ["-M"], cwd=entry["directory"], capture_output=True, text=True)
    if out.returncode != 0:
        return ["(dependency scan failed: " + out.stderr.strip().splitlines()[0] + ")"] if out.stderr else []
    deps = out.stdout.replace("\\\n", " ").split()
    root = os.path.realpath(qt_include) + os.sep
    bad = []
    for d in deps:
        real = os.path.realpath(os.path.join(entry["directory"], d))
        if real.startswith(root) and real[len(root):].split(os.sep)[0] in modules:
            bad.append(real[len(root):])
    return bad


def main():
    source, build, qt_include, *layers = sys.argv[1:]
    modules, only_foreign = foreign_modules(qt_include)
    layer_dirs = [os.path.realpath(os.path.join(source, l)) + os.sep for l in layers]
    failures = []
    for l in layer_dirs:
        for dirpath, _, files in os.walk(l):
            for n in files:
                if n.endswith((".h", ".cpp")):
                    p = os.path.join(dirpath, n)
                    failures += [f"{os.path.relpath(p, source)}: includes <{x}>" for x in textual(p, modules, only_foreign)]
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = [e for e in json.load(f)
                   if any(os.path.realpath(os.path.join(e["directory"], e["file"])).startswith(l) for l in layer_dirs)]
    if not entries:
        print("error: no source of the layers in compile_commands.json", file=sys.stderr)
        return 1
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for e, bad in zip(entries, pool.map(lambda e: compiled(e, qt_include, modules), entries)):
            failures += [f"{os.path.relpath(e['file'], source)}: reaches {x}" for x in sorted(set(bad))]
    for f in failures:
        print(f)
    print(f"{len(entries)} sources of {', '.join(layers)} checked: "
          f"{'no' if not failures else len(failures)} include(s) of a Qt module other than QtCore")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

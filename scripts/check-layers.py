#!/usr/bin/env python3
"""Fails when a source file includes a header of a higher layer, or a header exports state.

The library and the simulator are built in layer folders; a file may include headers of its own
folder and of the folders ranked below it, never above or beside it. The simulator sees the
library only through its public header. The only mutable objects a header may export are the
shared areas (state that the routines of several files read and write across calls), listed with
their headers in shared-areas.txt beside this script; what
else a routine keeps between calls belongs to its .cpp or to an object that owns it.
Usage: check-layers.py [ROOT] (default: the checkout).
"""
import os
import re
import sys

# Rank of each layer folder; folders of equal rank may not include each other.
LAYERS = {
    "fluidprops": {"include": 0, "core": 1, "eos": 2, "fluidfile": 3, "critical": 4,
                   "splines": 4, "ancillary": 5, "limits": 6, "density": 7, "saturation": 8,
                   "flash": 9, "transport": 9, "setup": 10, "call": 11},
    "simulator": {"areas": 0, "support": 1, "properties": 2, "air": 2, "tube": 3, "io": 3,
                  "coil": 4, "run": 5, "program": 6, "tblgen": 6},
}
# A library folder and the folders above it: no file of the library includes a header of theirs.
BELOW = {"circuitry": ("optimizer",)}
PUBLIC = {"veltrix.h", "vxtypes.h", "vxphase.h"}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')
# Folders whose headers may export no state but the shared areas.
STATE_TREES = ("fluidprops", "simulator", "circuitry", "optimizer", "learner", "gui", "platform", "recio")
SHARED_AREAS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "shared-areas.txt")
# Comments, string and character literals and preprocessor lines: blanked, newlines kept.
NOISE = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n]){1,4}\'|^[ \t]*#[^\n]*',
                   re.S | re.M)


def check(root):
    faults = []
    lib_headers = set()
    for dp, _, files in os.walk(os.path.join(root, "fluidprops")):
        lib_headers.update(f for f in files if f.endswith(".h"))
    for tree, ranks in LAYERS.items():
        base = os.path.join(root, tree)
        if not os.path.isdir(base):
            faults.append(f"{tree}/: missing")
            continue
        for dp, _, files in os.walk(base):
            rel = os.path.relpath(dp, base)
            if rel == ".":
                continue
            layer = rel.split(os.sep)[0]
            for f in sorted(files):
                if not f.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dp, f)
                shown = os.path.relpath(path, root)
                if layer not in ranks:
                    faults.append(f"{shown}: folder '{layer}' is not a layer of {tree}/")
                    continue
                with open(path, encoding="utf-8", errors="replace") as src:
                    for no, line in enumerate(src, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        name = m.group(1)
                        first = name.split("/")[0]
                        if tree == "simulator" and os.path.basename(name) in lib_headers \
                                and name not in PUBLIC:
                            faults.append(f"{shown}:{no}: includes the library's private "
                                          f"header {name}; the simulator sees only the public headers")
                        elif "/" in name and first in ranks and first != layer \
                                and ranks[first] >= ranks[layer]:
                            faults.append(f"{shown}:{no}: layer {layer} includes {name} "
                                          f"of layer {first}")
                        elif "/" not in name and name.endswith(".h") and tree == "fluidprops" \
                                and name in lib_headers and name not in PUBLIC:
                            faults.append(f"{shown}:{no}: includes {name} without its layer")
    for lib, uppers in BELOW.items():
        above = {f: up for up in uppers for _, _, fs in os.walk(os.path.join(root, up))
                 for f in fs if f.endswith(".h")}
        if not os.path.isdir(os.path.join(root, lib)):
            faults.append(f"{lib}/: missing")
        for dp, _, files in os.walk(os.path.join(root, lib)):
            for f in sorted(f for f in files if f.endswith((".h", ".cpp"))):
                path = os.path.join(dp, f)
                with open(path, encoding="utf-8", errors="replace") as src:
                    for no, line in enumerate(src, 1):
                        m = INCLUDE.match(line)
                        up = above.get(os.path.basename(m.group(1))) if m else None
                        if up:
                            faults.append(f"{os.path.relpath(path, root)}:{no}: {lib}/ includes "
                                          f"{m.group(1)} of {up}/ above it")
    return faults


def shared_areas(path=SHARED_AREAS):
    """Name -> header (relative to the root) of each listed shared area."""
    areas = {}
    with open(path, encoding="utf-8") as src:
        for line in src:
            f = line.split("#")[0].split()
            if len(f) == 2:
                areas[f[0]] = f[1]
    return areas


def blank(m):
    """A comment or preprocessor line blanked; a literal keeps its quotes (extern "C")."""
    t = m.group(0)
    inner = re.sub(r"[^\n]", " ", t)
    return t[0] + inner[1:-1] + t[-1] if t[0] in "\"'" else inner


def without_templates(decl):
    """The declaration with its template arguments removed, innermost first."""
    while True:
        cut = re.sub(r"<[^<>]*>", " ", decl)
        if cut == decl:
            return decl
        decl = cut


def variable_name(head, closer):
    """The name a statement declares as a mutable variable, or None."""
    decl = without_templates(head + closer)
    cut = re.search(r"[=({;]", decl)
    # A parameter list before any initialiser makes it a function.
    if cut is None or cut.group() == "(":
        return None
    decl = decl[:cut.start()].split("[")[0]
    words = re.findall(r"\w+", decl)
    if not words or {"constexpr", "typedef", "using", "namespace", "friend"} & set(words):
        return None
    # const after the last '*' (or with none) makes the object itself constant.
    if re.search(r"\bconst\b[^*]*$", decl):
        return None
    return words[-1]


def exported_objects(text):
    """(name, line) of each mutable variable a header exports: a namespace-scope inline or extern
    variable, or a class's static data member, that is not const."""
    code = NOISE.sub(blank, text)
    found, scopes, start = [], [], 0
    for i, c in enumerate(code):
        if c not in "{};":
            continue
        stmt = code[start:i]
        start = i + 1
        head = stmt.strip()
        name = None
        if all(k != "body" for k in scopes):
            if (not scopes or scopes[-1] == "namespace") and re.match(r"(inline|extern)\b", head) \
                    and not re.match(r"(extern\s*(\"|template\b)|inline\s+namespace\b)", head):
                name = variable_name(head, c)
            elif scopes and scopes[-1] == "class":
                member = re.sub(r"^(public|protected|private)\s*:\s*", "", head)
                if re.match(r"(static|inline\s+static)\b", member):
                    name = variable_name(member, c)
        if name:
            at = i - len(stmt) + len(stmt) - len(stmt.lstrip())
            found.append((name, code.count("\n", 0, at) + 1))
        if c == "{":
            if re.search(r'(\bnamespace\b[\w:\s]*|\bextern\s*"[^"]*"\s*)$', stmt):
                scopes.append("namespace")
            elif re.search(r"\b(struct|class|union)\b[^()]*$", stmt) and "=" not in stmt:
                scopes.append("class")
            else:
                scopes.append("body")
        elif c == "}" and scopes:
            scopes.pop()
    return found


def check_state(root, areas):
    faults = []
    for tree in STATE_TREES:
        base = os.path.join(root, tree)
        for dp, dirs, files in os.walk(base):
            dirs.sort()
            for f in sorted(files):
                if not f.endswith(".h"):
                    continue
                path = os.path.join(dp, f)
                shown = os.path.relpath(path, root).replace(os.sep, "/")
                with open(path, encoding="utf-8", errors="replace") as src:
                    text = src.read()
                for name, no in exported_objects(text):
                    if name not in areas:
                        faults.append(f"{shown}:{no}: exports the mutable object {name}, not a "
                                      f"listed shared area (scripts/shared-areas.txt)")
                    elif areas[name] != shown:
                        faults.append(f"{shown}:{no}: exports {name}, the shared area kept "
                                      f"in {areas[name]}")
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    root = os.path.abspath(root)
    faults = check(root) + check_state(root, shared_areas())
    for f in faults:
        print(f)
    print(f"layer check: {len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

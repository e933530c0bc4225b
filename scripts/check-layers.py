#!/usr/bin/env python3
"""Checks that the product's includes point down the layers and never loop.

A unit is a header x.h with x.cpp, x_posix.cpp and x_win32.cpp beside it; an
edge is an #include "..." from any file of one unit to another unit's header.
The layer order is read from docs/development.md (the line that begins
"Layers, bottom up:"): an edge to a higher layer, or to another folder of the
same layer, fails, and so does a loop among units.

  scripts/check-layers.py [ROOT]
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
order = re.search(r"^Layers, bottom up: (.+)$", (root / "docs/development.md").read_text(), re.M)
if not order:
    sys.exit("docs/development.md: no line 'Layers, bottom up: ...'")
# "a < b < c | d": c and d share a layer, and neither may include the other.
layer = {}
for rank, group in enumerate(order.group(1).rstrip(".").split("<")):
    for folder in group.replace("`", "").split("|"):
        layer[folder.strip()] = rank


def unit_of(path):
    stem = re.sub(r"_(posix|win32)$", "", path.name.split(".")[0])
    return f"{path.parent.relative_to(root).as_posix()}/{stem}"


edges = {}
for folder in layer:
    for path in sorted((root / folder).rglob("*")):
        if path.suffix not in (".h", ".cpp", ".in"):
            continue
        unit = unit_of(path)
        edges.setdefault(unit, set())
        for header in re.findall(r'^\s*#\s*include\s+"([^"]+)"', path.read_text(), re.M):
            target = unit_of(root / header)
            if target != unit and target.split("/")[0] in layer:
                edges[unit].add(target)

faults = []
for unit, targets in sorted(edges.items()):
    for target in sorted(targets):
        low, high = unit.split("/")[0], target.split("/")[0]
        if layer[high] > layer[low] or (layer[high] == layer[low] and high != low):
            faults.append(f"upward: {unit} -> {target}")

# Loops: a depth-first walk that meets a unit still on its path.
state = {}


def walk(unit, path):
    state[unit] = "open"
    for target in sorted(edges.get(unit, ())):
        if state.get(target) == "open":
            faults.append("loop: " + " -> ".join(path[path.index(target):] + [target]))
        elif target not in state:
            walk(target, path + [target])
    state[unit] = "done"


for unit in sorted(edges):
    if unit not in state:
        walk(unit, [unit])

for fault in faults:
    print(fault)
print(f"layers: {len(edges)} units, {sum(map(len, edges.values()))} edges, {len(faults)} faults")
sys.exit(1 if faults else 0)

#!/usr/bin/env python3
"""Draws the include graph of a part of the tree (game/ unless told otherwise) from its sources.

    scripts/include-graph.py [--map build/ci/include-map.txt] [--under game] [--dot FILE] [--png FILE]

Prints, as text:
  - each folder with the target that compiles it and its layer (0 = built on nothing of the part;
    a folder's layer is one above the highest layer it is built against),
  - every folder-to-folder arrow with the number of include lines behind it, marked
      up        the arrow runs into a folder that reads, by where it stands in the tree, as a layer
                above (or beside) the including folder: a folder stands in the layer of its
                top-level folder, so game/core reads as part of game/app,
      undeclared the including target does not declare the included one (the include check fails),
  - the file circles: groups of units (a header with the .cpp of its name) that reach each other
    through includes.
With --dot it writes the folder graph for Graphviz (up arrows red); with --png it also draws it
when Graphviz's `dot` is installed.
"""

import argparse
import os
import shutil
import subprocess
import sys
from collections import defaultdict

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import include_map  # noqa: E402


def strongly_connected(nodes, edges):
    """Tarjan's components, iteratively (a deep include chain must not hit Python's recursion limit)."""
    index, low, on_stack, stack, result = {}, {}, set(), [], []
    counter = 0
    for start in sorted(nodes):
        if start in index:
            continue
        work = [(start, iter(sorted(edges.get(start, ()))))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, it = work[-1]
            advanced = False
            for nxt in it:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter
                    counter += 1
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(sorted(edges.get(nxt, ())))))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    n = stack.pop()
                    on_stack.discard(n)
                    group.append(n)
                    if n == node:
                        break
                if len(group) > 1:
                    result.append(sorted(group))
    return sorted(result, key=lambda g: (-len(g), g))


class Graph:
    def __init__(self, bmap, under):
        self.bmap = bmap
        self.under = under.rstrip("/")
        self.files = include_map.tracked_sources([self.under])
        self.folder_arrows = defaultdict(int)  # (from folder, to folder) -> include lines
        self.unit_edges = defaultdict(set)
        self.units = defaultdict(set)  # unit -> its files
        for f in self.files:
            unit = os.path.splitext(f)[0]
            self.units[unit].add(f)
            for _, _, target in include_map.includes_of(f):
                if target is None or not target.startswith(self.under + "/"):
                    continue
                a, b = os.path.dirname(f), os.path.dirname(target)
                if a != b:
                    self.folder_arrows[(a, b)] += 1
                tu = os.path.splitext(target)[0]
                if tu != unit:
                    self.unit_edges[unit].add(tu)
        self.folders = sorted({os.path.dirname(f) for f in self.files})

    def targets_of(self, folder):
        return self.bmap.folder_owners(folder)

    def reads_as(self, folder):
        """The targets of the folder's top-level folder under the part: where it stands in the tree."""
        rel = os.path.relpath(folder, self.under)
        top = os.path.join(self.under, rel.split(os.sep)[0]) if rel != "." else folder
        return self.targets_of(top) or self.targets_of(folder)

    def _built_on(self, a_targets, b_targets):
        return any(a == b or self.bmap.depends_on(a, b) for a in a_targets for b in b_targets)

    def is_up(self, a, b):
        ra, rb = self.reads_as(a), self.reads_as(b)
        if ra & rb:
            return False
        return not self._built_on(ra, rb)

    def is_undeclared(self, a, b):
        return not self._built_on(self.targets_of(a), self.targets_of(b))

    def layers(self):
        """Layer of each folder from its targets: one above the highest folder it is built against."""
        part_targets = set().union(*(self.targets_of(f) for f in self.folders)) if self.folders else set()
        rank = {}

        def target_rank(t, trail=()):
            if t in rank:
                return rank[t]
            deps = [d for d in self.bmap.visible(t) if d != t and d in part_targets and d not in trail]
            rank[t] = 1 + max((target_rank(d, trail + (t,)) for d in deps), default=-1)
            return rank[t]

        return {f: max((target_rank(t) for t in self.targets_of(f)), default=0) for f in self.folders}

    def cycles(self):
        return strongly_connected(set(self.units), self.unit_edges)


def short(folder, under):
    rel = os.path.relpath(folder, under)
    return under if rel == "." else rel


def write_text(g, out):
    layers = g.layers()
    under = g.under
    out.write(f"Include graph of {under}/: {len(g.files)} files in {len(g.folders)} folders\n\n")
    out.write("Folders by layer (highest first):\n")
    for f in sorted(g.folders, key=lambda f: (-layers[f], f)):
        targets = ", ".join(sorted(g.targets_of(f))) or "(no target)"
        out.write(f"  {layers[f]:>2}  {short(f, under):<16} {targets}\n")

    arrows = sorted(g.folder_arrows.items())
    up = [(k, n) for k, n in arrows if g.is_up(*k)]
    undeclared = [(k, n) for k, n in arrows if g.is_undeclared(*k)]
    out.write(f"\nFolder arrows: {len(arrows)}, of them up: {len(up)}, undeclared: {len(undeclared)}\n")
    for (a, b), n in arrows:
        marks = []
        if g.is_up(a, b):
            marks.append("up")
        if g.is_undeclared(a, b):
            marks.append("undeclared")
        mark = f"  [{', '.join(marks)}]" if marks else ""
        out.write(f"  {short(a, under):<16} -> {short(b, under):<16} {n:>4}{mark}\n")

    cycles = g.cycles()
    out.write(f"\nFile circles: {len(cycles)}\n")
    for group in cycles:
        files = sorted(set().union(*(g.units[u] for u in group)))
        out.write(f"  {len(group)} units, {len(files)} files:\n")
        for u in group:
            out.write(f"    {os.path.relpath(u, under)}\n")
    return len(up), len(undeclared), len(cycles)


def write_dot(g, path):
    layers = g.layers()
    with open(path, "w", encoding="utf-8") as out:
        out.write("digraph includes {\n  rankdir=BT;\n  node [shape=box, fontname=\"sans\"];\n")
        by_layer = defaultdict(list)
        for f in g.folders:
            by_layer[layers[f]].append(f)
        for layer, folders in sorted(by_layer.items()):
            names = " ".join(f'"{short(f, g.under)}"' for f in folders)
            out.write(f"  {{ rank=same; {names} }}\n")
        for (a, b), n in sorted(g.folder_arrows.items()):
            colour = "red" if g.is_up(a, b) or g.is_undeclared(a, b) else "gray40"
            out.write(f'  "{short(a, g.under)}" -> "{short(b, g.under)}" [label="{n}", color={colour}];\n')
        out.write("}\n")


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--map", help="the build's include-map.txt (default: build/ci, build/dev, build/release)")
    p.add_argument("--under", default="game", help="the part of the tree to draw (default: game)")
    p.add_argument("--dot", help="write the folder graph for Graphviz to this file")
    p.add_argument("--png", help="draw the folder graph to this PNG (needs Graphviz's dot)")
    a = p.parse_args()

    g = Graph(include_map.BuildMap(include_map.find_map(a.map)), a.under)
    write_text(g, sys.stdout)
    if a.dot or a.png:
        dot_path = a.dot or os.path.splitext(a.png)[0] + ".dot"
        write_dot(g, dot_path)
        print(f"\nwrote {dot_path}")
        if a.png:
            dot = shutil.which("dot")
            if dot is None:
                print("no Graphviz `dot` here: the PNG was not drawn (apt-get install graphviz)")
            else:
                subprocess.run([dot, "-Tpng", dot_path, "-o", a.png], check=True)
                print(f"wrote {a.png}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Fails on an include that the including target's declared dependencies do not cover.

    scripts/check-includes.py [--map build/ci/include-map.txt] [--show-allowed] [--unused]

Every target keeps the repository root as its include root, so the compiler finds any header of
the tree from anywhere; this check is what keeps a library to the headers of the targets its
CMake file names. For each C++ file of the tree it takes the targets that compile it (a header:
the targets of the .cpp of its name, else of its folder), and for each `#include "x/y/Z.h"` the
targets Z.h belongs to; the include is covered when one of those is the including target itself,
one it links, or one handed on by what it links (PUBLIC dependencies, transitively). A .cpp built
into several targets must be covered in each of them. A header that only programs compile (a test
program's fixture shared with another test program) is no one's dependency and is let through. Files that no target of this build compiles
(a part switched off by an option) are not looked at.

ctest runs it as IncludeCheck; the build map it reads is written by CMake at configure time.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import include_map  # noqa: E402

# Includes the layering cannot lose without moving folders. Each entry is (including file or
# folder, included file or folder, why); a folder covers the files directly in it. Remove an entry
# with the move that ends it.
ALLOWED = []  # none since the depth guard moved to engine/text


def _matches(entry, path):
    return path == entry or os.path.dirname(path) == entry


def allowed(src, header):
    return next((why for a, b, why in ALLOWED if _matches(a, src) and _matches(b, header)), None)


def check(bmap, show_allowed=False):
    problems, used = [], set()
    files = include_map.tracked_sources()
    looked_at = 0
    for src in files:
        owners = bmap.owners(src)
        if not owners:
            continue
        looked_at += 1
        every_owner = src.endswith(".cpp")
        for line, name, header in include_map.includes_of(src):
            if header is None:
                continue
            header_owners = bmap.owners(header)
            if not header_owners:
                problems.append(f"{src}:{line}: includes \"{name}\", which no target of this build compiles")
                continue
            if all(bmap.targets[t].kind == "EXECUTABLE" for t in header_owners):
                continue  # a program's helper header: nothing to link, nothing to declare

            def covered(t):
                return bool(header_owners & bmap.visible(t))

            missing = sorted(t for t in owners if not covered(t))
            if (every_owner and not missing) or (not every_owner and len(missing) < len(owners)):
                continue
            why = allowed(src, header)
            if why is not None:
                used.add(why)
                if show_allowed:
                    print(f"allowed: {src}:{line}: \"{name}\" ({why})")
                continue
            problems.append(
                f"{src}:{line}: includes \"{name}\" of {' / '.join(sorted(header_owners))}, "
                f"which {' / '.join(missing)} does not declare as a dependency")
    stale = [why for _, _, why in ALLOWED if why not in used]
    return looked_at, problems, stale


def unused_dependencies(bmap):
    """Libraries' declared dependencies that none of their files includes a header of. Some are
    there only to be handed on (a program reaches them through the library), so this is a list to
    look at, not a failure."""
    reached = {}
    for src in include_map.tracked_sources():
        owners = bmap.owners(src)
        if not owners:
            continue
        targets = set()
        for _, _, header in include_map.includes_of(src):
            if header is not None:
                targets |= bmap.owners(header)
        for t in owners:
            reached.setdefault(t, set()).update(targets)
    result = []
    for name, t in sorted(bmap.targets.items()):
        if t.kind != "STATIC_LIBRARY" or not t.sources:
            continue
        for dep in t.link:
            d = bmap.targets.get(dep)
            if d is not None and d.sources and dep not in reached.get(name, set()):
                result.append((name, dep))
    return result


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--map", help="the build's include-map.txt (default: build/ci, build/dev, build/release)")
    p.add_argument("--show-allowed", action="store_true", help="also list the includes let through by ALLOWED")
    p.add_argument("--unused", action="store_true",
                   help="only list libraries' declared dependencies that none of their files includes")
    a = p.parse_args()

    bmap = include_map.BuildMap(include_map.find_map(a.map))
    if a.unused:
        for name, dep in unused_dependencies(bmap):
            print(f"{name} declares {dep}, but none of its files includes a header of it")
        return 0
    looked_at, problems, stale = check(bmap, a.show_allowed)
    for line in problems:
        print(line)
    for why in stale:
        print(f"check-includes.py: an allowed exception no longer needed, remove it: {why}")
    if problems or stale:
        print(f"include check: {len(problems)} include(s) not covered by declared dependencies "
              f"in {looked_at} files")
        return 1
    print(f"include check: every include of {looked_at} files is covered by its target's dependencies")
    return 0


if __name__ == "__main__":
    sys.exit(main())

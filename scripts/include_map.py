"""What the include check and the include graph share: the build's map of targets and the quoted
includes of the source tree.

The map is written by CMake at configure time (cmake/IncludeMap.cmake) into the build folder as
include-map.txt, so a file belongs to the target that really compiles it, whatever folder it sits
in, and a target's dependencies are the ones its CMake file declares.
"""

import os
import re
import subprocess
import sys
from collections import defaultdict

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = (".cpp", ".h")


class Target:
    def __init__(self, name, kind):
        self.name = name
        self.kind = kind
        self.sources = []  # repository-relative paths
        self.folders = []  # folders it declares as its own (a header-only library has no sources)
        self.link = []  # what its own files are built against
        self.usage = []  # what it hands on to whoever links it


def _strip_genex(dep):
    """Returns the target a link entry names, or None for one that hands nothing on.

    A static library's private dependencies reach its users as $<LINK_ONLY:x>: they are linked,
    but their headers are not the user's to include."""
    if dep.startswith("$<LINK_ONLY:"):
        return None
    m = re.fullmatch(r"\$<[A-Z_]+:([^>]+)>", dep)
    return m.group(1) if m else dep


def find_map(explicit=None):
    if explicit:
        return explicit
    for preset in ("ci", "dev", "release"):
        path = os.path.join(ROOT, "build", preset, "include-map.txt")
        if os.path.exists(path):
            return path
    sys.exit("no include-map.txt: configure a build first (cmake --preset ci), or pass --map FILE")


class BuildMap:
    def __init__(self, path):
        self.targets = {}
        with open(path, encoding="utf-8") as f:
            for line in f:
                parts = line.rstrip("\n").split("\t")
                if len(parts) != 3:
                    continue
                kind, name, value = parts
                if kind == "target":
                    self.targets[name] = Target(name, value)
                    continue
                t = self.targets.get(name)
                if t is None:
                    continue
                if kind == "source":
                    rel = os.path.relpath(value, ROOT)
                    if not rel.startswith(".."):
                        t.sources.append(rel)
                elif kind == "folder":
                    rel = os.path.relpath(value, ROOT)
                    if not rel.startswith(".."):
                        t.folders.append(rel)
                elif kind in ("link", "usage"):
                    dep = _strip_genex(value)
                    if dep:
                        (t.link if kind == "link" else t.usage).append(dep)
        for t in self.targets.values():
            if t.kind == "INTERFACE_LIBRARY":
                t.link = list(t.usage)
        # A file, or a header by the name of the file beside it, and a folder, by who compiles them.
        self._by_file = defaultdict(set)
        self._by_dir = defaultdict(set)
        for t in self.targets.values():
            for s in t.sources:
                self._by_file[s].add(t.name)
                self._by_dir[os.path.dirname(s)].add(t.name)
            for d in t.folders:
                self._by_dir[d].add(t.name)
        self._visible = {}

    def owners(self, path):
        """The targets a file belongs to: those that compile it, or for a header those that compile
        the .cpp of its name, else every target compiling a file of its folder."""
        if path in self._by_file:
            return self._by_file[path]
        stem, _ = os.path.splitext(path)
        if stem + ".cpp" in self._by_file:
            return self._by_file[stem + ".cpp"]
        return self._by_dir.get(os.path.dirname(path), set())

    def folder_owners(self, folder):
        return self._by_dir.get(folder, set())

    def usage_closure(self, name, seen=None):
        """A target and everything it hands on to its users, transitively."""
        seen = set() if seen is None else seen
        if name in seen or name not in self.targets:
            return seen
        seen.add(name)
        for d in self.targets[name].usage:
            self.usage_closure(d, seen)
        return seen

    def visible(self, name):
        """The targets whose headers the files of `name` may include: itself, what it links, and
        what those hand on."""
        if name not in self._visible:
            seen = {name}
            for d in self.targets[name].link:
                self.usage_closure(d, seen)
            self._visible[name] = seen
        return self._visible[name]

    def depends_on(self, a, b):
        """Whether target a is built against target b (directly or through what its links hand on)."""
        return b in self.visible(a)


def tracked_sources(under=None):
    """The repository's C++ files (tracked or new, not ignored), repository-relative."""
    args = ["git", "-C", ROOT, "ls-files", "-co", "--exclude-standard", "--", "*.h", "*.cpp"]
    out = subprocess.run(args, check=True, capture_output=True, text=True).stdout
    files = [f for f in out.splitlines() if f.endswith(SOURCE_SUFFIXES) and not f.startswith("build")]
    files = [f for f in files if os.path.exists(os.path.join(ROOT, f))]
    if under:
        prefixes = tuple(u.rstrip("/") + "/" for u in under)
        files = [f for f in files if f.startswith(prefixes)]
    return sorted(files)


def includes_of(path):
    """(line number, written name, repository-relative path or None) of each quoted include. An
    include is looked up beside the file first, then from the repository root (the one include
    root every target has); a name found in neither (a generated or outside header) gives None."""
    result = []
    here = os.path.dirname(path)
    with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            name = m.group(1)
            found = None
            for base in (here, ""):
                candidate = os.path.normpath(os.path.join(base, name))
                if not candidate.startswith("..") and os.path.isfile(os.path.join(ROOT, candidate)):
                    found = candidate
                    break
            result.append((number, name, found))
    return result

#!/usr/bin/python3
"""Packs the browser game into a folder of static files (the site) for the game service.

  resources/ (committed) and <host build>/generated/resources/ are copied into a staging folder
  as the page's file system will hold them (/res/src and /res/gen), made lighter on the way:
  sounds made Ogg Vorbis (oggenc), fonts cut to what the game shows and the players type
  (fontTools). The generated pictures stay as they are (QOI, lossless and the cheapest to decode;
  the package's brotli takes them to about a third). Squeezing them to palettes first was
  weighed: 0.35 MB less on the wire and half the package's size in memory, but lossy, twice the
  decoding and no faster a start.
  The staging folder becomes one data package (emscripten's file_packager); the page, its
  service worker, manifest and icons are written beside game.js and game.wasm, and every file
  gets brotli and gzip companions for the service to hand out.

Each step only redoes what changed, so a second run takes a moment.
"""

import argparse
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys
from pathlib import Path

EMSCRIPTEN = Path("/usr/share/emscripten")

# Code points every face keeps whatever the texts hold: the whole alphabets of the game's
# sixteen languages (typed payee names and e-mails, the service's winner lines), digits,
# punctuation and currency signs.
BASE_RANGES = [
    (0x20, 0x7E), (0xA0, 0x24F),          # Latin, Latin-1, Latin Extended-A and -B
    (0x300, 0x36F),                        # combining marks
    (0x400, 0x52F),                        # Cyrillic
    (0x1E00, 0x1EFF),                      # Latin Extended Additional
    (0x2000, 0x206F), (0x20A0, 0x20C0),    # punctuation, currency signs
    (0x2100, 0x215F), (0x2190, 0x21FF), (0x2212, 0x2212), (0x25A0, 0x25FF), (0xFFFD, 0xFFFD),
    (0x900, 0x97F), (0xA8E0, 0xA8FF), (0x1CD0, 0x1CFF),  # Devanagari (hi, ne)
    (0x980, 0x9FF),                                        # Bengali (bn)
    (0x600, 0x6FF), (0x750, 0x77F), (0x8A0, 0x8FF), (0xFB50, 0xFDFF), (0xFE70, 0xFEFF),  # ar, ur
    (0xE00, 0xE7F),                                        # Thai
    (0x25CC, 0x25CC), (0x200C, 0x200F),                    # dotted circle, joiners, marks
]
# The CJK face keeps its own blocks: kana, CJK punctuation, full-width forms, Hangul jamo, plus
# every ideograph and syllable of the texts. The faces' whole ideograph sets are far larger
# than the rest of the game together; see CJK_ALPHABETS.
CJK_RANGES = [(0x3000, 0x30FF), (0x3130, 0x318F), (0x31F0, 0x31FF), (0xFF00, 0xFFEF)]

# What a Japanese, Korean or Chinese player types goes beyond the texts: the page fetches the
# alphabet of the game's language after start (fonts/cjk-LANG.otf, a megabyte or two, not part of
# the first load) and the game draws from it from then on. An alphabet is the characters of the
# language's everyday national set: the first level of JIS X 0208 (2965 kanji, with the kana),
# the 2350 Hangul syllables of KS X 1001, the first level of GB 2312 (3755 hanzi). Each is the
# face of its language in the collection (its index), cut to those characters and the texts'.
CJK_ALPHABETS = {
    "ja": (0, "euc_jp", range(0xB0, 0xD0)),
    "ko": (1, "euc_kr", range(0xB0, 0xC9)),
    "zh": (2, "gb2312", range(0xB0, 0xD8)),
}


def national_set(codec, rows):
    chars = set()
    for hi in rows:
        for lo in range(0xA1, 0xFF):
            try:
                c = bytes([hi, lo]).decode(codec)
            except UnicodeDecodeError:
                continue
            if len(c) == 1:
                chars.add(ord(c))
    return chars


def newer(out, *inputs):
    """True when `out` is missing or older than any input."""
    if not out.exists():
        return True
    t = out.stat().st_mtime
    return any(Path(i).stat().st_mtime > t for i in inputs)


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, **kw)


def copy_tree(src, dst, transform):
    """Copies files from src to dst (relative layout kept), through `transform` where it applies.
    Returns the set of relative paths written, for removing what is no longer there."""
    written = set()
    for path in sorted(src.rglob("*")):
        if not path.is_file():
            continue
        rel = path.relative_to(src)
        out_rel = transform(path, dst / rel)
        if out_rel is not None:
            written.add(out_rel.relative_to(dst))
    return written


def remove_others(dst, keep):
    for path in sorted(dst.rglob("*"), reverse=True):
        if path.is_file() and path.relative_to(dst) not in keep:
            path.unlink()
        elif path.is_dir() and not any(path.iterdir()):
            path.rmdir()


def ogg_from_wav(src, out):
    out = out.with_suffix(".ogg")
    if newer(out, src):
        out.parent.mkdir(parents=True, exist_ok=True)
        run(["oggenc", "--quiet", "-q", "3", "-o", str(out), str(src)])
    return out


def text_characters(texts_json, languages=None):
    """Every character of the text table, or of the given languages' columns."""
    chars = set()
    for row in json.loads(Path(texts_json).read_text(encoding="utf-8"))["list"]:
        for key, value in row.items():
            if key != "Index" and isinstance(value, str) and (languages is None or key in languages):
                chars.update(value)
    return chars


def code_points(ranges):
    cps = set()
    for a, b in ranges:
        cps.update(range(a, b + 1))
    return cps


def subset_font(src, out, unicodes, face=None):
    """`unicodes`: one set for a font, or one per face of a collection; with `face`, that face of
    the collection alone, as a font of its own."""
    from fontTools import subset
    from fontTools.ttLib import TTCollection, TTFont

    options = subset.Options()
    options.layout_features = ["*"]  # the scripts' shaping (GSUB/GPOS) stays whole
    options.hinting = False          # drawn with FreeType's light hinting, which needs none
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.recalc_timestamp = False
    if face is not None:
        font = TTFont(str(src), fontNumber=face)
        s = subset.Subsetter(options)
        s.populate(unicodes=unicodes)
        s.subset(font)
        font.save(str(out))
    elif src.suffix.lower() == ".ttc":
        collection = TTCollection(str(src))
        fonts = []
        for i in range(len(collection.fonts)):
            font = TTFont(str(src), fontNumber=i)
            s = subset.Subsetter(options)
            s.populate(unicodes=unicodes[i] if i < len(unicodes) else set())
            s.subset(font)
            fonts.append(font)
        result = TTCollection()
        result.fonts = fonts
        result.save(str(out), shareTables=True)
    else:
        font = TTFont(str(src))
        s = subset.Subsetter(options)
        s.populate(unicodes=unicodes)
        s.subset(font)
        font.save(str(out))


def stage(args, stage_dir):
    source = Path(args.source)
    gen = Path(args.host_build) / "generated" / "resources"
    if not gen.is_dir():
        sys.exit(f"make-site: no generated resources in {gen} (tools/web/host-resources.sh makes them)")
    texts = source / "content" / "tables" / "text.json"

    src_out = stage_dir / "res" / "src"
    keep = copy_tree(source / "resources", src_out, lambda p, o: copy_if_newer(p, o))
    remove_others(src_out, keep)

    base = code_points(BASE_RANGES)
    chars = {ord(c) for c in text_characters(texts)}
    # The collection's faces in its order: Japanese, Korean, Simplified, Traditional, Hong Kong.
    # The game's languages use the first three; the others keep only punctuation.
    cjk_common = code_points(CJK_RANGES)
    cjk = [cjk_common | {ord(c) for c in text_characters(texts, [lang]) if ord(c) >= 0x2E80}
           for lang in ("ja", "ko", "zh")] + [cjk_common, cjk_common]
    fonts_script = Path(__file__)

    def transform(path, out):
        rel = path.relative_to(gen).as_posix()
        if rel.endswith(".wav"):
            return ogg_from_wav(path, out)
        if rel.startswith("Fonts/") and path.suffix.lower() in (".ttf", ".otf", ".ttc"):
            if newer(out, path, texts, fonts_script):
                out.parent.mkdir(parents=True, exist_ok=True)
                wanted = cjk if path.suffix.lower() == ".ttc" else base | chars
                subset_font(path, out, wanted)
            if path.suffix.lower() == ".ttc":
                alphabets(path)
            return out
        return copy_if_newer(path, out)

    def alphabets(collection):
        for lang, (face, codec, rows) in CJK_ALPHABETS.items():
            out = stage_dir / "fonts" / f"cjk-{lang}.otf"
            if newer(out, collection, texts, fonts_script):
                out.parent.mkdir(parents=True, exist_ok=True)
                wanted = cjk[face] | national_set(codec, rows)
                subset_font(collection, out, wanted, face=face)

    gen_out = stage_dir / "res" / "gen"
    keep = copy_tree(gen, gen_out, transform)
    remove_others(gen_out, keep)


def copy_if_newer(src, out):
    if newer(out, src):
        out.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(src, out)
    return out


def tree_digest(folder):
    h = hashlib.sha256()
    for path in sorted(folder.rglob("*")):
        if path.is_file():
            h.update(path.relative_to(folder).as_posix().encode())
            h.update(path.read_bytes())
    return h.hexdigest()


def package(stage_dir, site):
    """One data package of the staged files, remade only when they changed."""
    digest = tree_digest(stage_dir / "res")
    stamp = stage_dir / "package.digest"
    data, loader = site / "game.data", site / "game.data.js"
    if stamp.exists() and stamp.read_text() == digest and data.exists() and loader.exists():
        return
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs")
    r = subprocess.run([sys.executable, str(EMSCRIPTEN / "tools" / "file_packager.py"), str(data),
                        "--preload", f"{stage_dir / 'res'}@/res", f"--js-output={loader}", "--no-node"],
                       env=env, capture_output=True, text=True)
    if r.returncode != 0:  # (its reminder about -sFORCE_FILESYSTEM, which the game has, stays unsaid)
        sys.exit("make-site: file_packager failed:\n" + r.stdout + r.stderr)
    stamp.write_text(digest)


def icons(args, stage_dir, site):
    """Home-screen icons: the loading logo on the game's colour, square and with a safe margin
    for the rounded and circular masks of launchers."""
    logo = Path(args.host_build) / "generated" / "resources" / "Atlas" / "Loading" / "logo.qoi"
    if not logo.exists():
        logo = logo.with_suffix(".png")
    elif newer(stage_dir / "logo.png", logo):
        sys.path.insert(0, str(Path(__file__).parent))
        import qoi
        (stage_dir / "logo.png").write_bytes(qoi.png(*qoi.decode(logo.read_bytes())))
    source = logo if logo.suffix == ".png" else stage_dir / "logo.png"
    made = []
    for name, size, inner in (("icon-192.png", 192, 150), ("icon-512.png", 512, 400),
                              ("icon-maskable-512.png", 512, 320)):
        out = site / name
        if newer(out, source, Path(__file__)):
            # (the logo's middle tile, without the word)
            run(["convert", "-size", f"{size}x{size}", "xc:#F4B63F", "(", str(source), "-crop",
                 "104x112+373+8", "+repage", "-resize", f"{inner}x{inner}", ")", "-gravity", "center",
                 "-composite", "-strip", str(out)])
        made.append(name)
    # (for the browser's own look at /favicon.ico on pages without an icon of their own)
    if newer(site / "favicon.ico", site / "icon-192.png"):
        run(["convert", str(site / "icon-192.png"), "-resize", "48x48", str(site / "favicon.ico")])
    return made


def page(args, stage_dir, site, game_dir, icon_names):
    source = Path(args.source) / "platform" / "web" / "page"
    for name in ("game.js", "game.wasm"):
        copy_if_newer(Path(game_dir) / name, site / name)
    for font in sorted((stage_dir / "fonts").glob("*.otf")):
        copy_if_newer(font, site / "fonts" / font.name)
    for path in source.iterdir():
        if path.name in ("index.html", "sw.js"):
            continue
        copy_if_newer(path, site / path.name)

    # What a first start downloads, with the sizes the loading screen counts against.
    files = ["index.html", "page.css", "page.js", "manifest.webmanifest", "game.data.js", "game.js",
             "game.wasm", "game.data"] + icon_names
    digest = hashlib.sha256()
    for name in files:
        if name != "index.html":
            digest.update(name.encode())
            digest.update((site / name).read_bytes())
    digest.update((source / "index.html").read_bytes())
    digest.update((source / "sw.js").read_bytes())
    version = digest.hexdigest()[:16]
    build = {
        "version": version,
        "versionCode": args.version_code,
        "sizes": {name: (site / name).stat().st_size for name in ("game.wasm", "game.data")},
    }
    html = (source / "index.html").read_text(encoding="utf-8")
    html = html.replace("@BUILD@", json.dumps(build, separators=(",", ":")))
    write_if_changed(site / "index.html", html)
    sw = (source / "sw.js").read_text(encoding="utf-8")
    sw = sw.replace("@VERSION@", version).replace("@FILES@", json.dumps(["./"] + files))
    write_if_changed(site / "sw.js", sw)


def write_if_changed(path, text):
    data = text.encode("utf-8")
    if not path.exists() or path.read_bytes() != data:
        path.write_bytes(data)


def compress(site):
    """file.br and file.gz beside every file that shrinks by it (pictures already do not)."""
    for path in sorted(site.rglob("*")):
        if not path.is_file() or path.suffix in (".br", ".gz") or path.suffix == ".png":
            continue
        br, gz = Path(str(path) + ".br"), Path(str(path) + ".gz")
        if newer(br, path):
            run(["brotli", "--force", "--quality=11", f"--output={br}", str(path)])
        if newer(gz, path):
            with open(path, "rb") as f, open(gz, "wb") as raw, \
                    gzip.GzipFile(filename="", mode="wb", fileobj=raw, compresslevel=9, mtime=0) as g:
                shutil.copyfileobj(f, g)
    for path in site.rglob("*"):
        if path.suffix in (".br", ".gz") and not Path(str(path)[:-len(path.suffix)]).exists():
            path.unlink()


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--source", required=True)
    p.add_argument("--host-build", required=True)
    p.add_argument("--game", required=True, help="folder of game.js and game.wasm")
    p.add_argument("--stage", required=True)
    p.add_argument("--site", required=True)
    p.add_argument("--version-code", default="100")
    args = p.parse_args()
    stage_dir, site = Path(args.stage), Path(args.site)
    stage_dir.mkdir(parents=True, exist_ok=True)
    site.mkdir(parents=True, exist_ok=True)
    stage(args, stage_dir)
    package(stage_dir, site)
    icon_names = icons(args, stage_dir, site)
    page(args, stage_dir, site, args.game, icon_names)
    compress(site)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Plays whole lives of level 3 through the game's automation port and reports what the stored
settings take on disk afterwards: settings.db and its write-ahead log, and the player record.

A life is one board from the deal until the box is full for good: the player taps uncovered cells
(mostly of a kind the box already holds, so triples clear and the board refills), declines the
revive and deals the next board. Every landed cell saves the player record, so a life is a few
dozen durable saves.

    bench/player/lives.py [--game BINARY] [--lives 200] [--data-dir DIR] [--seed N] [--trace]

It prints one JSON line: lives, taps, the player record's size and the three files' sizes while
the game still runs and after it quit.
"""
import argparse
import json
import os
import random
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LAYER = "Main/UI/Layer2/"


class Game:
    def __init__(self, binary, data_dir):
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        self.proc = subprocess.Popen([binary, "--headless", "--automation", "--data-dir", data_dir],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, env=env)
        ready = json.loads(self.proc.stdout.readline() or "{}")
        if not ready.get("ready"):
            sys.exit("the game did not start")

    def send(self, command):
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()
        line = self.proc.stdout.readline()
        if not line:
            sys.exit("the game went away after: " + command)
        return json.loads(line)

    def quit(self):
        self.send("quit")
        self.proc.wait(timeout=60)


def set_level_3(data_dir):
    db = sqlite3.connect(os.path.join(data_dir, "settings.db"))
    record = json.loads(db.execute("SELECT value FROM settings WHERE key = 'UserData'").fetchone()[0])
    record["Level"] = 3
    db.execute("UPDATE settings SET value = ? WHERE key = 'UserData'", (json.dumps(record),))
    db.commit()
    db.close()


def next_cell(board, rng):
    """A greedy player: finish a triple, else add to a pair, else start the kind with most copies
    in reach; now and then any cell, so that lives differ."""
    box = [k for k in board.get("box", []) if k > 0]
    free = [c for c in board.get("cells", [])
            if c.get("Box") == -1 and c.get("Table") == -1 and not c.get("Covered") and c.get("Shown")]
    if not free:
        return -1
    if rng.random() < 0.1:
        return rng.choice(free)["Index"]
    in_reach = {}
    for c in free:
        in_reach[c["CellId"]] = in_reach.get(c["CellId"], 0) + 1
    best = max(free, key=lambda c: (box.count(c["CellId"]), in_reach[c["CellId"]], rng.random()))
    return best["Index"]


def sizes(data_dir):
    out = {}
    for name in ("settings.db", "settings.db-wal", "settings.db-shm"):
        path = os.path.join(data_dir, name)
        out[name] = os.path.getsize(path) if os.path.exists(path) else 0
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", default=os.path.join(ROOT, "build/release/platform/desktop/shelfmatch"))
    ap.add_argument("--lives", type=int, default=200)
    ap.add_argument("--data-dir")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--trace", action="store_true", help="print the open panels before every move")
    args = ap.parse_args()
    if args.data_dir:
        play(args, args.data_dir)
        return
    # A folder of its own, gone when the run ends (give --data-dir to keep one to look at).
    data_dir = tempfile.mkdtemp(prefix="shelfmatch-lives-")
    try:
        play(args, data_dir)
    finally:
        shutil.rmtree(data_dir, ignore_errors=True)


def play(args, data_dir):
    rng = random.Random(args.seed)

    game = Game(args.game, data_dir)  # a first start makes the record
    game.send("settle")
    game.quit()
    set_level_3(data_dir)

    game = Game(args.game, data_dir)
    game.send("settle")
    lives, taps, start = 0, 0, time.monotonic()
    closers = ["RevivePanel/main/RestartBtn"]
    stuck = 0
    while lives < args.lives:
        panels = game.send("state panels")["state"]["panels"]["open"]
        if args.trace:
            print(panels, taps, file=sys.stderr)
        others = [p for p in panels if p not in ("MainPanel", "GuidePanel")]
        if "PassLevelFailPanel" in others:
            game.send("tap " + LAYER + "PassLevelFailPanel/main/ContinueBtn")
            game.send("wait 3")
            game.send("settle")
            lives += 1
            if lives % 20 == 0:
                print(f"{lives} lives, {taps} taps, {sizes(data_dir)}", file=sys.stderr)
            continue
        if others:
            # The revive offer is declined; any other offer (extra slot, rewards, rating) is closed.
            panel = others[-1]
            for button in ([c for c in closers if c.startswith(panel + "/")] +
                           [panel + "/main/CloseBtn", panel + "/main/AbandonBtn", panel + "/main/SureBtn"]):
                if game.send("find " + LAYER + button).get("active"):
                    game.send("tap " + LAYER + button)
                    break
            game.send("wait 1")
            stuck += 1
            if stuck > 50:
                sys.exit("stuck on panels " + ", ".join(panels))
            continue
        stuck = 0
        cell = next_cell(game.send("state board")["state"]["board"], rng)
        if cell < 0:
            game.send("wait 1")
            continue
        game.send(f"tapcell {cell}")
        taps += 1
        game.send("wait 0.6")
    played = time.monotonic() - start
    record = sqlite3.connect(os.path.join(data_dir, "settings.db")).execute(
        "SELECT length(value) FROM settings WHERE key = 'UserData'").fetchone()[0]
    before_quit = sizes(data_dir)
    game.quit()
    after_quit = sizes(data_dir)
    print(json.dumps({"lives": lives, "taps": taps, "seconds": round(played, 1), "record_bytes": record,
                      "while_running": before_quit, "after_quit": after_quit,
                      "db_plus_log_while_running": before_quit["settings.db"] + before_quit["settings.db-wal"],
                      "data_dir": args.data_dir}))


if __name__ == "__main__":
    main()

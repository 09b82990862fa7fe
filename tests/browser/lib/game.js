// Playing the browser game as a player does: real touches on the page's canvas (through
// chromium's input pipeline), aimed with what the game says about itself (window.shelfmatchPage
// .state: the board, the panels, node rectangles in canvas pixels). Waits are for the game's own
// conditions (nothing pending, a panel open), never fixed times.
'use strict';

async function state(page, what) {
  return page.evaluate((w) => (window.shelfmatchPage ? window.shelfmatchPage.state(w) : null), what);
}

async function waitFor(page, what, test, seconds = 30, describe = '') {
  const deadline = Date.now() + seconds * 1000;
  let last;
  for (;;) {
    last = await state(page, what).catch(() => null);
    if (last !== null && test(last)) return last;
    if (Date.now() > deadline)
      throw new Error('waited ' + seconds + ' s for ' + (describe || what) + '; last: ' + JSON.stringify(last).slice(0, 400));
    await page.waitForTimeout(50);
  }
}

// Nothing pending (no answer in flight, start-up over), twice in a row a few frames apart.
async function settle(page, seconds = 30) {
  const deadline = Date.now() + seconds * 1000;
  let quiet = 0;
  while (quiet < 2) {
    const pending = await state(page, 'pending').catch(() => null);
    quiet = Array.isArray(pending) && pending.length === 0 ? quiet + 1 : 0;
    if (Date.now() > deadline) throw new Error('the game did not settle: ' + JSON.stringify(pending));
    await page.waitForTimeout(100);
  }
}

function isOpen(panels, name) {
  return !!panels && Array.isArray(panels.open) && panels.open.includes(name);
}

// A touch at canvas pixels (x, y).
async function tapCanvas(page, x, y) {
  const at = await page.evaluate(([cx, cy]) => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return [r.left + cx * r.width / c.width, r.top + cy * r.height / c.height];
  }, [x, y]);
  await page.touchscreen.tap(at[0], at[1]);
}

async function tapRect(page, rect, what) {
  if (!rect || !rect.active) throw new Error('nothing to tap at ' + what + ': ' + JSON.stringify(rect));
  await tapCanvas(page, rect.x + rect.w / 2, rect.y + rect.h / 2);
}

// Taps a node once it holds still (a panel that opens swings in) and the game takes touches.
async function tapNode(page, path) {
  let last = null;
  const rect = await waitFor(page, 'node ' + path, (r) => {
    const still = r && r.active && last && ['x', 'y', 'w', 'h'].every((k) => Math.abs(r[k] - last[k]) < 0.5);
    last = r;
    return still;
  }, 10, path + ' to hold still');
  await waitFor(page, 'panels', (p) => p.mask.count === 0, 10, 'the input mask to let go');
  await tapRect(page, rect, path);
}

// Taps a board cell once the game takes touches (a button's click holds them off for a moment)
// and waits until it has landed in the box (or cleared with a triple) and the game takes
// touches again.
async function tapCell(page, index) {
  await waitFor(page, 'panels', (p) => p.mask.count === 0, 10, 'the input mask to let go');
  await tapRect(page, await state(page, 'cell ' + index), 'cell ' + index);
  await waitFor(page, 'board', (b) => {
    const c = b.cells.find((x) => x.Index === index);
    return !c || (c.Box !== -1 && !c.Moving);
  }, 10, 'cell ' + index + ' to land in the box');
  await waitFor(page, 'panels', (p) => p.mask.count === 0, 10, 'the input mask to let go');
}

// The next cell a careful player taps: an uncovered one of the kind the box holds most of.
function nextTap(board) {
  const inBox = {};
  for (const id of board.box) if (id) inBox[id] = (inBox[id] || 0) + 1;
  let best = -1, bestScore = -1;
  for (const c of board.cells) {
    if (c.Box !== -1 || c.Covered || !c.Shown) continue;
    const score = inBox[c.CellId] || 0;
    if (score > bestScore) { best = c.Index; bestScore = score; }
  }
  return best;
}

// Changes the stored player record of a started game (`changes` merged into it) and starts the
// game again on it: the game saves as its page goes, so the record is edited from another page
// of the same origin in between.
async function restartWithRecord(page, url, changes) {
  // (once the service worker has its copy, so that leaving the page cuts none of its downloads)
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.goto(new URL('manifest.webmanifest', url).href);
  await page.evaluate((c) => {
    const key = 'shelfmatch:/shelfmatch/settings.db';
    const store = JSON.parse(localStorage.getItem(key));
    store.values.UserData = JSON.stringify(Object.assign(JSON.parse(store.values.UserData), c));
    localStorage.setItem(key, JSON.stringify(store));
  }, changes);
  await page.goto(url);
  await page.waitForSelector('#loading.done', { timeout: 30000 });
  await settle(page);
}

module.exports = { state, waitFor, settle, isOpen, tapCanvas, tapNode, tapCell, nextTap, restartWithRecord };

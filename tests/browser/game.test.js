// The browser game on a phone, end to end: the real service serves the built site and the
// protocol on one port, chromium plays it as a 390×844 phone at pixel ratio 3 by touch. One
// player's first session, step by step: loading screen, main screen with the tutorial, the
// tutorial's triple, level 1 won and reported, a reload that keeps everything; the console
// stays clean throughout.
'use strict';
const { test, run, assert } = require('./lib/check');
const { launch, Phone, watch } = require('./lib/browser');
const { startService, siteBuilt, SiteDir } = require('./lib/site');
const game = require('./lib/game');

const Guide = 'Main/UI/Layer2/GuidePanel/Mask/MaskRect/Button';
const WithdrawalClose = 'Main/UI/Layer2/GoldGetPanel/main/CloseBtn';

let service, browser, page, seen, beforeReload;

test('the page loads: a loading screen that counts the download, then the main screen with the tutorial', async () => {
  assert(siteBuilt(), 'no browser game in ' + SiteDir + ' (cmake --build --preset web)');
  service = await startService();
  browser = await launch();
  const context = await browser.newContext(Phone);
  page = await context.newPage();
  seen = watch(page);
  // What the loading screen showed, read as the page changes it.
  await page.addInitScript(() => {
    window.smLoading = [];
    document.addEventListener('DOMContentLoaded', () => {
      const el = document.getElementById('loading');
      new MutationObserver(() => window.smLoading.push([el.getAttribute('aria-valuenow'), el.className]))
        .observe(el, { attributes: true });
    });
  });
  await page.goto(service.url);
  await page.waitForSelector('#loading.done', { timeout: 30000 });
  await game.settle(page);
  const loading = await page.evaluate(() => window.smLoading);
  const percents = loading.map((l) => Number(l[0]));
  assert(percents.some((p) => p > 0 && p < 100), 'the loading screen never showed progress between 0 and 100: ' + percents);
  assert(percents[percents.length - 1] === 100, 'the download did not reach 100 %: ' + percents);
  const panels = await game.state(page, 'panels');
  assert(game.isOpen(panels, 'MainPanel'), 'main screen not open: ' + JSON.stringify(panels.open));
  assert(game.isOpen(panels, 'GuidePanel'), 'no tutorial: ' + JSON.stringify(panels.open));
  const board = await game.state(page, 'board');
  assert(board.level === 1 && Number.isInteger(board.guideCell), 'no pointed cell on level 1: ' + JSON.stringify(board).slice(0, 200));
  const size = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return [c.width, c.height, c.getBoundingClientRect().width, c.getBoundingClientRect().height];
  });
  // The game's canvas rule: 1080 wide, the height by the screen's shape (844/390 of it).
  assert(size[0] === 1080 && Math.abs(size[1] - Math.round(1080 * 844 / 390)) <= 2, 'canvas pixels ' + size);
  assert(size[2] === 390 && size[3] === 844, 'canvas does not fill the phone: ' + size);
  assert(service.requests().some((l) => /^POST \/\S*inter\/app\/reg\/data 200 SUC-CODE/.test(l)),
         'the service has no registration: ' + service.requests().join(' | '));
});

test('a second finger is ignored while the first is down', async () => {
  // The first finger on an empty spot, a second one on the pointed cell: the cell stays put.
  const before = await game.state(page, 'board');
  const rect = await game.state(page, 'cell ' + before.guideCell);
  const toPage = ([x, y]) => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return [r.left + x * r.width / c.width, r.top + y * r.height / c.height];
  };
  const cell = await page.evaluate(toPage, [rect.x + rect.w / 2, rect.y + rect.h / 2]);
  const empty = await page.evaluate(toPage, [540, 0.6 * (await page.evaluate(() => document.getElementById('canvas').height))]);
  const cdp = await page.context().newCDPSession(page);
  const first = { x: empty[0], y: empty[1], id: 0 }, second = { x: cell[0], y: cell[1], id: 1 };
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  await touch('touchStart', [first]);
  await touch('touchStart', [first, second]);
  await touch('touchEnd', [second]);
  await touch('touchEnd', []);
  await page.waitForTimeout(300);  // (several frames: a tap that counted would be flying by now)
  await game.settle(page);
  const after = await game.state(page, 'board');
  assert(after.box.every((id) => id === 0), 'the second finger sent a cell to the box: ' + after.box);
  assert(after.guideCell === before.guideCell, 'the tutorial moved on');
});

test('three touches on the pointed cells clear the first triple', async () => {
  for (let i = 0; i < 3; i++) {
    const board = await game.state(page, 'board');
    assert(Number.isInteger(board.guideCell), 'no pointed cell at touch ' + (i + 1));
    await game.tapCell(page, board.guideCell);
  }
  const player = await game.waitFor(page, 'player', (p) => p.TotalRemoveTimes === 1, 10, 'the triple to clear');
  assert(player.CurrentLevelRemoveTimes === 1, 'triple not counted for the level');
  const board = await game.state(page, 'board');
  assert(board.box.every((id) => id === 0), 'the box is not empty after the triple: ' + board.box);
});

test('level 1 won by touch is reported to the service', async () => {
  // The tutorial's next step points at the withdrawal button; the player closes that screen.
  await game.waitFor(page, 'player', (p) => p.GuideIndex === 4, 10, 'the tutorial step after the triple');
  await game.tapNode(page, Guide);
  await game.waitFor(page, 'panels', (p) => game.isOpen(p, 'GoldGetPanel'), 10, 'the withdrawal screen');
  await game.tapNode(page, WithdrawalClose);
  await game.waitFor(page, 'panels', (p) => !game.isOpen(p, 'GoldGetPanel'), 10, 'the withdrawal screen to close');
  for (let taps = 0; taps < 60; taps++) {
    const board = await game.state(page, 'board');
    if (board.success) break;
    assert(!board.fail, 'the box filled up');
    const index = game.nextTap(board);
    assert(index >= 0, 'no cell left to tap');
    await game.tapCell(page, index);
  }
  await game.waitFor(page, 'player', (p) => p.Level === 2, 20, 'the level report to raise the level');
  await game.settle(page);
  assert(service.requests().some((l) => /^POST \/\S*inter\/shelves\/level\/report 200 SUC-CODE/.test(l)),
         'the service has no level report: ' + service.requests().join(' | '));
  await game.waitFor(page, 'board', (b) => b.level === 2 && b.cells.length > 0, 20, 'level 2 to be laid out');
  await game.waitFor(page, 'panels', (p) => !game.isOpen(p, 'PassLevelPanel'), 20, 'the level transition to end');
  await game.settle(page);
});

test('a reload keeps the level, the coins and the board', async () => {
  beforeReload = { player: await game.state(page, 'player'), board: await game.state(page, 'board') };
  await page.reload();
  await page.waitForSelector('#loading.done', { timeout: 30000 });
  await game.settle(page);
  const player = await game.state(page, 'player');
  const board = await game.state(page, 'board');
  assert(player.Level === beforeReload.player.Level, 'level ' + player.Level + ' after the reload');
  assert(player.Coin === beforeReload.player.Coin, 'coins ' + player.Coin + ' after the reload, ' + beforeReload.player.Coin + ' before');
  assert(player.UUId === beforeReload.player.UUId, 'a new identity after the reload');
  const cells = (b) => JSON.stringify(b.cells.map((c) => [c.Index, c.CellId, c.Group, c.GroupIndex, c.Layer, c.Box]));
  assert(cells(board) === cells(beforeReload.board),
         'the board changed across the reload:\n' + cells(beforeReload.board) + '\n' + cells(board));
  assert(service.requests().filter((l) => /reg\/data/.test(l)).length === 1, 'the reload registered again');
});

test('a payee field opens the phone keyboard, and right-to-left text typed there reaches it', async () => {
  // Level 2 opens on the tutorial's Undo step: a tap anywhere ends it.
  await game.waitFor(page, 'panels', (p) => game.isOpen(p, 'GuidePanel'), 10, 'the Undo step');
  await game.tapNode(page, 'Main/UI/Layer2/GuidePanel/ButtonFull');
  await game.waitFor(page, 'panels', (p) => !game.isOpen(p, 'GuidePanel'), 10, 'the tutorial to end');
  await game.tapNode(page, 'Main/UI/Layer2/MainPanel/Top/Side/InfoBtn');
  await game.waitFor(page, 'panels', (p) => game.isOpen(p, 'UserInfoPanel'), 10, 'the payee screen');
  const field = 'Main/UI/Layer2/UserInfoPanel/main/InputName';
  await game.tapNode(page, field);
  await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'keyboard', null,
                             { timeout: 5000 });
  const name = 'محمد علي';
  await page.keyboard.type(name);
  await game.waitFor(page, 'node ' + field + '/View/Text', (n) => n.text === name, 5, 'the typed name in the field');
  await page.keyboard.press('Backspace');
  await game.waitFor(page, 'node ' + field + '/View/Text', (n) => n.text === name.slice(0, -1), 5, 'the deletion');
  await page.keyboard.press('Enter');  // the edit ends and the keyboard goes
  await page.waitForFunction(() => document.activeElement.id !== 'keyboard', null, { timeout: 5000 });

  // A slow phone: letters typed before the frame in which the touched field takes the focus
  // (the touch and the typing in one task of the page, so no frame runs between them).
  const email = 'Main/UI/Layer2/UserInfoPanel/main/InputEmail';
  const rect = await game.state(page, 'node ' + email);
  await page.evaluate(([x, y]) => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    const at = { clientX: r.left + x * r.width / c.width, clientY: r.top + y * r.height / c.height,
                 pointerId: 7, isPrimary: true, pointerType: 'touch', bubbles: true };
    c.dispatchEvent(new PointerEvent('pointerdown', at));
    c.dispatchEvent(new PointerEvent('pointerup', at));
    const keyboard = document.getElementById('keyboard');
    for (const typed of ['a', 'ab', 'ab@']) {
      keyboard.value = typed;
      keyboard.dispatchEvent(new Event('input'));
    }
  }, [rect.x + rect.w / 2, rect.y + rect.h / 2]);
  await game.waitFor(page, 'node ' + email + '/View/Text', (n) => n.text === 'ab@', 5, 'the letters typed early');
  await page.keyboard.type('x.example');
  await game.waitFor(page, 'node ' + email + '/View/Text', (n) => n.text === 'ab@x.example', 5, 'the rest');
});

test('the browser console stayed clean', async () => {
  const problems = seen.problems();
  assert(problems.length === 0, problems.join('\n'));
});

test('closing', async () => {
  if (browser) await browser.close();
  if (service) await service.stop();
});

run();

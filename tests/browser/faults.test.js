// The browser game when things go wrong: the service down or refusing at the first start (the
// message box and its retry, as on the desktop), a browser that refuses its storage (the game
// plays and says once that progress is not kept), and a game file missing or damaged (a page
// that says so, not a blank screen). Faults are made in the real browser's network and storage.
'use strict';
const fs = require('fs');
const path = require('path');
const { test, run, assert } = require('./lib/check');
const { launch, Phone, watch } = require('./lib/browser');
const { startService, siteBuilt, SiteDir, Source } = require('./lib/site');
const game = require('./lib/game');

const Ok = 'Main/UI/Layer4/MessagePanel/main/Ok';
const texts = JSON.parse(fs.readFileSync(path.join(Source, 'content/tables/text.json'), 'utf8')).list;
const text = (id) => texts.find((t) => t.Index === id).en;

let service, browser;

async function phone() {
  const context = await browser.newContext(Phone);
  const page = await context.newPage();
  return { context, page, seen: watch(page) };
}

test('start', async () => {
  assert(siteBuilt(), 'no browser game in ' + SiteDir + ' (cmake --build --preset web)');
  service = await startService();
  browser = await launch();
});

// The service cannot be reached, or answers with an error, while a new player registers.
for (const [name, fault] of [
  ['down', (route) => route.abort('connectionrefused')],
  ['refusing', (route) => route.fulfill({ status: 503, contentType: 'application/json', body: '{}' })],
]) {
  test('the service ' + name + ' at the first start: the message box, and its retry registers', async () => {
    const { context, page } = await phone();
    await page.route('**/inter/**', fault);
    await page.goto(service.url);
    const panels = await game.waitFor(page, 'panels', (p) => p.messageBox.visible, 30, 'the message box');
    assert(panels.messageBox.text === text(81), 'message box says: ' + panels.messageBox.text);
    assert(!(await game.state(page, 'player')).IsInitDone, 'the account flow finished without the service');
    await page.unroute('**/inter/**');
    await game.tapNode(page, Ok);
    await game.waitFor(page, 'player', (p) => p.IsInitDone, 30, 'the retried registration');
    await game.waitFor(page, 'panels', (p) => game.isOpen(p, 'MainPanel') && !p.messageBox.visible, 30, 'the main screen');
    await context.close();
  });
}

// Storage refused outright (site data blocked), or read but not written (some private windows).
for (const [name, refuse] of [
  ['refused', () => {
    Object.defineProperty(window, 'localStorage', {
      get() { throw new DOMException('The operation is insecure.', 'SecurityError'); },
    });
  }],
  ['full', () => {
    Storage.prototype.setItem = function () { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
  }],
]) {
  test('storage ' + name + ': the game plays and says once that progress is not kept', async () => {
    const { context, page, seen } = await phone();
    await page.addInitScript(refuse);
    await page.goto(service.url);
    const panels = await game.waitFor(page, 'panels', (p) => p.messageBox.visible, 30, 'the notice');
    assert(panels.messageBox.text === text(343), 'the notice says: ' + panels.messageBox.text);
    await game.tapNode(page, Ok);
    await game.waitFor(page, 'panels', (p) => !p.messageBox.visible, 10, 'the notice to close');
    const board = await game.state(page, 'board');
    await game.tapCell(page, board.guideCell);  // it plays on
    await game.settle(page);
    assert(!(await game.state(page, 'panels')).messageBox.visible, 'the notice came back');
    const problems = seen.problems().filter((p) => !/SettingsStore: the browser refuses/.test(p));
    assert(problems.length === 0, 'more than the storage line went wrong:\n' + problems.join('\n'));
    await context.close();
  });
}

// The game's code missing, damaged, cut short: a page that says so and offers to try again.
for (const [name, answer] of [
  ['missing', (route) => route.fulfill({ status: 404, body: 'not found' })],
  ['damaged', (route) => route.fetch().then(async (r) => {
    const bytes = Buffer.from(await r.body());
    bytes.fill(0x55, 8, bytes.length);
    return route.fulfill({ response: r, body: bytes });
  })],
  ['cut short', (route) => route.fetch().then(async (r) => route.fulfill({ response: r, body: (await r.body()).subarray(0, 1000) }))],
]) {
  test('game.wasm ' + name + ': a readable page, not a blank screen', async () => {
    const { context, page } = await phone();
    await page.route('**/game.wasm', answer);
    await page.goto(service.url);
    await page.waitForSelector('#failure', { state: 'visible', timeout: 30000 });
    const shown = await page.evaluate(() => {
      const f = document.getElementById('failure');
      return { text: f.innerText, loading: getComputedStyle(document.getElementById('loading')).opacity };
    });
    assert(/could not start/.test(shown.text) && /game\.wasm/.test(shown.text), 'the page says: ' + shown.text);
    assert(await page.isVisible('#failure .retry'), 'no way to try again');
    await context.close();
  });
}

test('closing', async () => {
  if (browser) await browser.close();
  if (service) await service.stop();
});

run();

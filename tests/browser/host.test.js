// The page as the game's host: the country from the address or else from the browser's language,
// and the rewarded video as an overlay in the page that ends as the desktop's does (skipped or
// run out: "video_complete"; failed: "video_error"), each of which grants the free tool.
'use strict';
const { test, run, assert } = require('./lib/check');
const { launch, Phone, watch } = require('./lib/browser');
const { startService, siteBuilt, SiteDir } = require('./lib/site');
const game = require('./lib/game');

const Tools = 'Main/UI/Layer2/MainPanel/Bottom/Tools/';
const Offer = 'Main/UI/Layer2/DaoJuGetPanel/main/';

let service, browser;

test('start', async () => {
  assert(siteBuilt(), 'no browser game in ' + SiteDir + ' (cmake --build --preset web)');
  service = await startService();
  browser = await launch();
});

test('the country comes from the address, else from the browser\'s language', async () => {
  const cases = [
    { locale: 'ar-AE', query: '', country: 'AE', language: 'ar' },
    { locale: 'en-US', query: '?country=in', country: 'IN', language: 'hi' },
    { locale: 'pt-BR', query: '?country=Brazil', country: 'BR', language: 'pt' },  // not a code: the language's
    { locale: 'fr', query: '', country: 'US', language: 'en' },  // no region anywhere
  ];
  for (const c of cases) {
    const context = await browser.newContext(Object.assign({}, Phone, { locale: c.locale }));
    const page = await context.newPage();
    await page.goto(service.url + c.query);
    const player = await game.waitFor(page, 'player', (p) => p.IsInitDone, 30, 'registration');
    assert(player.CountryCode === c.country && player.Language === c.language,
           `${c.locale} ${c.query}: ${player.CountryCode} ${player.Language}`);
    await context.close();
  }
});

test('a rewarded video in the page, skipped, failed or run out, grants the free tool', async () => {
  const context = await browser.newContext(Phone);
  const page = await context.newPage();
  const seen = watch(page);
  const url = service.url;
  await page.goto(url + '?video=2');
  await page.waitForSelector('#loading.done', { timeout: 30000 });
  await game.settle(page);
  // A player past the tutorial.
  await game.restartWithRecord(page, url + '?video=2', { GuideIndex: 6 });
  const cases = [
    { tool: 'RemoveBtn', count: 'RemoveCount', end: '.skip', report: 'video_complete' },
    { tool: 'UndoBtn', count: 'UndoCount', end: '.fail', report: 'video_error' },
    { tool: 'RefreshBtn', count: 'RefreshCount', end: null, report: 'video_complete' },  // runs out
  ];
  for (const c of cases) {
    const before = await game.state(page, 'host');
    await game.tapNode(page, Tools + c.tool);
    await game.waitFor(page, 'panels', (p) => game.isOpen(p, 'DaoJuGetPanel'), 10, 'the free tool offer');
    await game.tapNode(page, Offer + 'FreeGetBtn');
    await page.waitForSelector('#video', { state: 'visible', timeout: 5000 });
    if (c.end) await page.tap('#video ' + c.end);
    await page.waitForSelector('#video', { state: 'hidden', timeout: 5000 });
    const host = await game.waitFor(page, 'host', (h) => h.videoReports.length === before.videoReports.length + 1,
                                    10, 'the video report');
    assert(host.videoReports[host.videoReports.length - 1] === c.report, c.tool + ': ' + host.videoReports);
    await game.waitFor(page, 'player', (p) => p[c.count] === 1, 10, c.tool + ' to be granted');
    await game.waitFor(page, 'panels', (p) => !game.isOpen(p, 'DaoJuGetPanel'), 10, 'the offer to close');
  }
  assert(seen.problems().length === 0, seen.problems().join('\n'));
  await context.close();
});

test('sound starts with the first touch, and a hidden page saves and pauses the music', async () => {
  const context = await browser.newContext(Phone);
  try {
    const page = await context.newPage();
    const lines = [];
    page.on('console', (m) => lines.push(m.text()));
    await page.goto(service.url + '?dev=1');
    await page.waitForSelector('#loading.done', { timeout: 30000 });
    await game.settle(page);
    // Phones keep a page's sound suspended until the player touches it (headless chromium does
    // not, so it is suspended here as a phone would).
    await page.evaluate(() => Module.SDL2.audioContext.suspend());
    await game.tapCanvas(page, 540, 300);
    await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', null, { timeout: 5000 });

    const visibility = (state) => page.evaluate((v) => {
      Object.defineProperty(document, 'visibilityState', { value: v, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, state);
    const from = lines.length;
    await visibility('hidden');
    // Handed over at once: a hidden page draws no frames that could carry them.
    const hidden = lines.slice(from);
    assert(hidden.some((l) => /HostCallback: .*"AudioPause"/.test(l)), 'no music pause: ' + hidden.join(' | '));
    assert(hidden.some((l) => /^SaveData: /.test(l)), 'no save: ' + hidden.join(' | ').slice(0, 400));
    await visibility('visible');
    assert(lines.slice(from).some((l) => /HostCallback: .*"AudioPlay"/.test(l)), 'the music did not come back');
  } finally {
    await context.close();
  }
});

test('closing', async () => {
  if (browser) await browser.close();
  if (service) await service.stop();
});

run();

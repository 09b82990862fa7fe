// Pictures of the browser game as phones show it, for looking it over (not a test):
//
//   node tests/browser/screenshots.js OUT_DIR
//
// For two phone shapes (390×844 at pixel ratio 3, 412×915 at 2.625) and two countries (US:
// English, AE: Arabic, right to left): the loading screen, the main screen with the tutorial,
// the payee screen with a name typed on the phone's keyboard and the level-3 board; the payee screen of a Japanese
// player (kanji from the alphabet fetched after start); and the failure page. Needs
// the built site (cmake --build --preset web) and the ci tree's service.
'use strict';
const fs = require('fs');
const path = require('path');
const { launch } = require('./lib/browser');
const { startService } = require('./lib/site');
const game = require('./lib/game');

const Phones = [
  { name: '390x844', viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 },
  { name: '412x915', viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625 },
];
const Countries = [{ code: 'US', lang: 'en', name: 'Maria Silva' }, { code: 'AE', lang: 'ar', name: 'محمد علي' }];
// The payee screen of a Japanese player, with a name in kanji from the alphabet fetched after start.
const Typing = { code: 'JP', lang: 'ja', name: '山田太郎' };

async function payee(page, url, name, file) {
  await game.restartWithRecord(page, url, { GuideIndex: 6 });
  await game.tapNode(page, 'Main/UI/Layer2/MainPanel/Top/Side/InfoBtn');
  await game.waitFor(page, 'panels', (p) => game.isOpen(p, 'UserInfoPanel'), 10, 'the payee screen');
  await game.tapNode(page, 'Main/UI/Layer2/UserInfoPanel/main/InputName');
  await page.waitForFunction(() => document.activeElement.id === 'keyboard');
  await page.keyboard.type(name);
  await game.waitFor(page, 'node Main/UI/Layer2/UserInfoPanel/main/InputName/View/Text', (n) => n.text === name, 10, 'the name');
  await page.waitForTimeout(300);
  await page.screenshot({ path: file });
}

(async () => {
  const out = process.argv[2] || 'web-shots';
  fs.mkdirSync(out, { recursive: true });
  const service = await startService();
  const browser = await launch();
  try {
    for (const phone of Phones) {
      for (const country of Countries) {
        const context = await browser.newContext({ viewport: phone.viewport, deviceScaleFactor: phone.deviceScaleFactor,
                                                   hasTouch: true, isMobile: true });
        const page = await context.newPage();
        const file = (what) => path.join(out, `${what}-${phone.name}-${country.lang}.png`);
        // The loading screen, held at 40 % by a slow game.data.
        await page.route('**/game.data', async (route) => {
          await new Promise((r) => setTimeout(r, 1500));
          await route.continue();
        });
        await page.goto(service.url + '?country=' + country.code);
        await page.waitForFunction(() => Number(document.getElementById('loading').getAttribute('aria-valuenow')) > 0);
        await page.screenshot({ path: file('loading') });
        await page.waitForSelector('#loading.done', { timeout: 30000 });
        await game.settle(page);
        await page.waitForTimeout(400);
        await page.screenshot({ path: file('main') });
        await payee(page, service.url + '?country=' + country.code, country.name, file('payee'));
        // The level-3 board past the tutorial, its top bar and winners ticker.
        await game.restartWithRecord(page, service.url + '?country=' + country.code,
                                     { Level: 3, GuideIndex: 6, CellInfos: null, CellInfosLevel: 0 });
        await game.waitFor(page, 'board', (b) => b.level === 3 && b.cells.length > 100 && !b.cells.some((c) => c.Moving),
                           20, 'the level-3 board');
        await game.settle(page);
        await page.waitForTimeout(2500);  // the board dealt in
        await page.screenshot({ path: file('level3') });
        await context.close();
        console.log('pictures of ' + phone.name + ' ' + country.lang);
      }
    }
    {
      const context = await browser.newContext({ viewport: Phones[0].viewport, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
      const page = await context.newPage();
      const url = service.url + '?country=' + Typing.code;
      await page.goto(url);
      await page.waitForSelector('#loading.done', { timeout: 30000 });
      await game.settle(page);
      await payee(page, url, Typing.name, path.join(out, `payee-${Phones[0].name}-${Typing.lang}.png`));
      await context.close();
    }
    // The failure page, once.
    const context = await browser.newContext({ viewport: Phones[0].viewport, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    const page = await context.newPage();
    await page.route('**/game.wasm', (route) => route.fulfill({ status: 404, body: 'not found' }));
    await page.goto(service.url);
    await page.waitForSelector('#failure', { state: 'visible' });
    await page.screenshot({ path: path.join(out, 'failure-390x844-en.png') });
    await context.close();
  } finally {
    await browser.close();
    await service.stop();
  }
})().catch((e) => {
  console.error(e);
  process.exitCode = 1;
});

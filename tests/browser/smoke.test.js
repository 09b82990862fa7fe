// The harness itself: the system's chromium starts headless, emulates the phone the game tests
// use, takes touch, and reports a page's console errors.
'use strict';
const { test, run, assert } = require('./lib/check');
const { launch, Phone, watch } = require('./lib/browser');

test('chromium starts, emulates a phone and reports console errors', async () => {
  const browser = await launch();
  try {
    const context = await browser.newContext(Phone);
    const page = await context.newPage();
    const seen = watch(page);
    await page.setContent('<meta name="viewport" content="width=device-width">' +
                          '<button ontouchstart="this.textContent=\'touched\'">tap</button>' +
                          '<script>console.error("planted")</script>');
    await page.tap('button');
    assert((await page.textContent('button')) === 'touched', 'touch did not reach the page');
    const size = await page.evaluate(() => [innerWidth, devicePixelRatio]);
    assert(size[0] === 390 && size[1] === 3, 'phone emulation: ' + size);
    assert(seen.problems().some((p) => p.includes('planted')), 'console error not seen');
  } finally {
    await browser.close();
  }
});

run();

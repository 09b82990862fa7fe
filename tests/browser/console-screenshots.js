// Screenshots of the operator console's pages, for a look at them (not a test):
//   node tests/browser/console-screenshots.js URL NAME PASSWORD OUTDIR
// Signs in at URL, then saves the queue, a held payout, its player, the settings with a
// prediction for a changed threshold, the day and the audit trail as PNG files in OUTDIR.
// bench_console --serve DIR fills a database of a million players and serves its console.
'use strict';
const fs = require('fs');
const path = require('path');
const { launch } = require('./lib/browser');

async function main() {
  const [url, name, password, out] = process.argv.slice(2);
  if (!out) {
    console.error('usage: node console-screenshots.js URL NAME PASSWORD OUTDIR');
    process.exit(2);
  }
  fs.mkdirSync(out, { recursive: true });
  const browser = await launch();
  try {
    const page = await browser.newPage({ viewport: { width: 1440, height: 1000 }, deviceScaleFactor: 1 });
    const shot = async (file, full = true) => {
      await page.screenshot({ path: path.join(out, file), fullPage: full });
      console.log('saved', path.join(out, file));
    };
    await page.goto(url);
    await shot('signin.png', false);
    await page.fill('#name', name);
    await page.fill('#password', password);
    await Promise.all([page.waitForURL(/\/queue/), page.click('button[type=submit]')]);
    await shot('queue.png');
    await Promise.all([page.waitForURL(/\/payouts\//), page.click('td a[href^="/payouts/"]')]);
    await shot('payout.png');
    await Promise.all([page.waitForURL(/\/players\//), page.click("text=The player's page")]);
    await shot('player.png');
    await page.goto(new URL('/players?q=3f', url).href);
    await shot('players.png');
    await page.goto(new URL('/settings', url).href);
    await page.fill('input[name=WithdrawThreshold]', '80');
    await page.fill('input[name="Payouts.MinAccountHours"]', '36');
    await Promise.all([page.waitForNavigation(), page.click('button[value=predict]')]);
    await shot('settings-prediction.png');
    await page.goto(new URL('/day', url).href);
    await shot('day.png');
    await page.goto(new URL('/audit', url).href);
    await shot('audit.png');
  } finally {
    await browser.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});

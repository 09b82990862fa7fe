// What the browser game costs a phone, measured in headless chromium against the real service on
// loopback (the web preset is a Release build):
//
//   node bench/web/web_bench.js [--runs N]
//
//   first load     bytes on the wire (compressed) until the game can be played, fonts included,
//                  and the same for a second start (the service worker's copy)
//   to interactive navigation start to the main screen taking touches (start-up finished, the
//                  loading screens gone), median of N cold starts, plain and with the CPU 4×
//                  slower (a mid-range phone); and a second start from the service worker
//   frame time     step + draw of each frame of the level-3 main screen (the winners ticker runs),
//                  idle and while cells are tapped: median, p95, max
//   memory         JS heap used and the wasm memory after the level-3 board is up
//
// Needs the built site (cmake --build --preset web) and a service (SHELFMATCH_BINARY_DIR, default
// build/ci; build/release works too).
'use strict';
const path = require('path');
const lib = path.join(__dirname, '..', '..', 'tests', 'browser', 'lib');
const { launch, Phone } = require(path.join(lib, 'browser'));
const { startService } = require(path.join(lib, 'site'));
const game = require(path.join(lib, 'game'));

const runs = Number((process.argv.indexOf('--runs') > 0 && process.argv[process.argv.indexOf('--runs') + 1]) || 5);

function median(xs) {
  const s = xs.slice().sort((a, b) => a - b);
  return s.length ? s[Math.floor(s.length / 2)] : NaN;
}

async function interactive(page) {
  // Polled often: the moment the game's start-up is over (its loading screen gone, the main
  // screen taking touches) and the page's own loading screen has gone. Requests the main screen
  // sends after that (the ranking) do not hold the player up.
  for (;;) {
    const ready = await page.evaluate(() => {
      const p = window.shelfmatchPage;
      if (!p || !document.getElementById('loading').classList.contains('done')) return false;
      const pending = p.state('pending');
      return Array.isArray(pending) && !pending.includes('start-up');
    }).catch(() => false);
    if (ready) return;
    await new Promise((r) => setTimeout(r, 10));
  }
}

// One start in a context: bytes on the wire and milliseconds to interactive.
async function start(context, url, cpuSlowdown) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  if (cpuSlowdown > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpuSlowdown });
  let bytes = 0;
  cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
  const t0 = Date.now();
  await page.goto(url);
  await interactive(page);
  const ms = Date.now() - t0;
  const navigation = await page.evaluate(() => performance.timing.navigationStart);
  // Where the time went: the page's marks, ms after navigation start.
  const marks = await page.evaluate(() => Object.fromEntries(
    performance.getEntriesByType('mark').map((m) => [m.name.replace('shelfmatch-', ''), Math.round(m.startTime)])));
  // And the game's own start-up: when its first frame in each start-up step began (6 is the main
  // screen shown under the loading screen, 7 the loading screen told to go).
  for (const [at, step] of (await page.evaluate(() => window.shelfmatchPage.state('startup'))) || [])
    if (step >= 0 && marks['step' + step] === undefined) marks['step' + step] = Math.round(at);
  return { page, cdp, bytes, ms, marks, navigationToInteractive: Date.now() - navigation };
}

(async () => {
  const service = await startService();
  const browser = await launch();
  const result = {};
  try {
    // Cold starts: a new browser profile each time (no cache, no service worker).
    for (const slowdown of [1, 4]) {
      const times = [];
      const marks = [];
      let bytes = 0;
      for (let i = 0; i < runs; i++) {
        const context = await browser.newContext(Phone);
        const s = await start(context, service.url, slowdown);
        times.push(s.navigationToInteractive);
        marks.push(s.marks);
        bytes = s.bytes;
        await context.close();
      }
      result[`coldStart${slowdown}x`] = { medianMs: median(times), runsMs: times, marks };
      if (slowdown === 1) result.firstLoadBytes = bytes;
    }

    // A second start from the same profile: the service worker's copy.
    {
      const context = await browser.newContext(Phone);
      const first = await start(context, service.url, 1);
      await first.page.evaluate(() => navigator.serviceWorker.ready);
      await first.page.waitForTimeout(500);  // (the worker's copy is complete once it is ready)
      await first.page.close();
      const second = await start(context, service.url, 1);
      result.secondStart = { bytes: second.bytes, ms: second.navigationToInteractive };
      await context.close();
    }

    // The level-3 main screen: the stored record of a registered player moved to level 3.
    {
      const context = await browser.newContext(Phone);
      const s = await start(context, service.url, 1);
      const page = s.page;
      await game.restartWithRecord(page, service.url, { Level: 3, GuideIndex: 6, CellInfos: null, CellInfosLevel: 0 });
      await game.waitFor(page, 'board', (b) => b.level === 3 && b.cells.length > 100, 20, 'the level-3 board');
      await page.waitForTimeout(1000);
      await game.state(page, 'frames reset');
      await page.waitForTimeout(5000);
      result.frameIdle = await game.state(page, 'frames');
      await game.state(page, 'frames reset');
      for (let i = 0; i < 12; i++) {
        const board = await game.state(page, 'board');
        const index = game.nextTap(board);
        if (index < 0 || board.fail) break;
        await game.tapCell(page, index);
      }
      result.framePlaying = await game.state(page, 'frames');
      const memory = await page.evaluate(() => ({ wasm: Module.HEAPU8.buffer.byteLength }));
      const heap = await s.cdp.send('Runtime.getHeapUsage');
      result.memory = { jsHeapUsed: heap.usedSize, wasmMemory: memory.wasm, total: heap.usedSize + memory.wasm };
      await context.close();
    }
  } finally {
    await browser.close();
    await service.stop();
  }
  const mb = (b) => (b / 1e6).toFixed(2) + ' MB';
  console.log(JSON.stringify(result, null, 1));
  console.log(`first load: ${mb(result.firstLoadBytes)} on the wire; second start: ${mb(result.secondStart.bytes)}`);
  console.log(`to interactive: ${result.coldStart1x.medianMs} ms cold, ${result.coldStart4x.medianMs} ms cold with the CPU 4x slower, ` +
              `${result.secondStart.ms} ms second start`);
  for (const k of ['coldStart1x', 'coldStart4x']) {
    const names = ['downloaded', 'runtime', 'first-frame', 'step5', 'step6', 'step7'];
    const at = names.map((n) => `${n} ${median(result[k].marks.map((m) => m[n]).filter((v) => v !== undefined))}`);
    console.log(`  where a ${k === 'coldStart1x' ? 'cold' : '4x slower cold'} start goes (median ms after navigation): ${at.join(', ')}, ` +
                `interactive ${result[k].medianMs}`);
  }
  const f = (x) => `median ${x.p50.toFixed(2)} ms, p95 ${x.p95.toFixed(2)} ms, max ${x.max.toFixed(2)} ms over ${x.frames} frames`;
  console.log(`level-3 frames idle: ${f(result.frameIdle)}; playing: ${f(result.framePlaying)}`);
  console.log(`memory: JS heap ${mb(result.memory.jsHeapUsed)} + wasm ${mb(result.memory.wasmMemory)} = ${mb(result.memory.total)}`);
})().catch((e) => {
  console.error(e);
  process.exitCode = 1;
});

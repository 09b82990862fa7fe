// Starts Debian's chromium headless through playwright-core and hands out pages that remember
// what went wrong in them (console errors, uncaught exceptions, failed requests), so a test can
// end with "the page said nothing bad". Never downloads a browser: the executable is found on
// PATH (chromium, chromium-browser) or named by SHELFMATCH_CHROMIUM.
'use strict';
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');

function findChromium() {
  if (process.env.SHELFMATCH_CHROMIUM) return process.env.SHELFMATCH_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      try {
        fs.accessSync(p, fs.constants.X_OK);
        return p;
      } catch (_) { /* keep looking */ }
    }
  }
  throw new Error('no chromium on PATH (install Debian\'s chromium, or set SHELFMATCH_CHROMIUM)');
}

// The machine's network is closed: without these flags chromium keeps trying to reach outside.
const QuietFlags = [
  '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--disable-default-apps',
];

// `options` are playwright's own (ignoreDefaultArgs, ...).
async function launch(extraArgs = [], options = {}) {
  return chromium.launch(Object.assign({ executablePath: findChromium(), headless: true, args: QuietFlags.concat(extraArgs) },
                                       options));
}

// A phone as the tests emulate it: 390×844 CSS pixels at pixel ratio 3, touch.
const Phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// Records the page's complaints; `problems()` lists them as text.
function watch(page) {
  const seen = [];
  page.on('console', (m) => { if (m.type() === 'error') seen.push('console: ' + m.text()); });
  page.on('pageerror', (e) => seen.push('exception: ' + e.message));
  page.on('requestfailed', (r) => seen.push('request failed: ' + r.url() + ' ' + (r.failure() || {}).errorText));
  return { problems: () => seen.slice(), clear: () => { seen.length = 0; } };
}

module.exports = { launch, findChromium, Phone, watch, QuietFlags };

// The browser game as players get it: the real game service (shelfmatch-service --web) serving
// the built site and the protocol on one loopback port, with a database of its own. `requests()`
// lists the service's request lines ("POST /inter/app/reg/data 200 SUC-CODE").
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn } = require('child_process');

const Source = process.env.SHELFMATCH_SOURCE_DIR || path.resolve(__dirname, '../../..');
const Binary = process.env.SHELFMATCH_BINARY_DIR || path.join(Source, 'build', 'ci');
const SiteDir = process.env.SHELFMATCH_WEB_SITE || path.join(Source, 'build', 'web', 'site');

// The databases' folders this process made, removed when it ends however its tests went (a test
// that restarts the service on the same origin passes its folder back in as `dbDir`).
const made = [];
process.on('exit', () => {
  for (const dir of made) fs.rmSync(dir, { recursive: true, force: true });
});

function siteBuilt(dir = SiteDir) {
  return fs.existsSync(path.join(dir, 'index.html')) && fs.existsSync(path.join(dir, 'game.wasm'));
}

// Starts the service on a free port (or `port`, to come back on the same origin after a stop).
function startService({ site = SiteDir, port = 0, dbDir = null } = {}) {
  let dir = dbDir;
  if (!dir) {
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'shelfmatch-web-'));
    made.push(dir);
  }
  const program = path.join(Binary, 'service', 'shelfmatch-service');
  const child = spawn(program, ['--port', String(port), '--db', path.join(dir, 'service.db'), '--web', site,
                                '--verbose'], { stdio: ['ignore', 'pipe', 'pipe'] });
  const lines = [];
  let err = '';
  child.stderr.on('data', (d) => {
    err += d.toString();
    let i;
    while ((i = err.indexOf('\n')) >= 0) {
      lines.push(err.slice(0, i));
      err = err.slice(i + 1);
    }
  });
  return new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error('the service did not start: ' + out + err)), 10000);
    child.on('exit', (code) => reject(new Error('the service stopped (' + code + '): ' + out + err)));
    child.stdout.on('data', (d) => {
      out += d.toString();
      const m = /listening on http:\/\/[^:]+:(\d+)/.exec(out);
      if (!m) return;
      clearTimeout(timer);
      child.removeAllListeners('exit');
      const bound = Number(m[1]);
      resolve({
        url: 'http://127.0.0.1:' + bound + '/',
        port: bound,
        dbDir: dir,
        requests: () => lines.map((l) => l.replace(/^shelfmatch-service: /, '')).filter((l) => /^[A-Z]+ \//.test(l)),
        stop: () => new Promise((done) => {
          if (child.exitCode !== null) return done();
          child.on('exit', () => done());
          child.kill('SIGTERM');
        }),
      });
    });
  });
}

module.exports = { startService, siteBuilt, SiteDir, Source, Binary };

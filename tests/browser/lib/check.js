// A very small test runner for the browser tests: named steps, each with a time limit, a clear
// line per step, exit status 1 on the first failure (ctest shows the output).
'use strict';

const steps = [];
function test(name, fn, seconds = 60) { steps.push({ name, fn, seconds }); }

function withLimit(promise, seconds, name) {
  let timer;
  const limit = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`"${name}" took longer than ${seconds} s`)), seconds * 1000);
  });
  return Promise.race([promise, limit]).finally(() => clearTimeout(timer));
}

async function run() {
  let failed = 0;
  for (const s of steps) {
    const t0 = Date.now();
    try {
      await withLimit(Promise.resolve().then(s.fn), s.seconds, s.name);
      console.log(`ok   ${s.name} (${Date.now() - t0} ms)`);
    } catch (e) {
      failed++;
      console.log(`FAIL ${s.name}: ${e && e.stack ? e.stack : e}`);
    }
  }
  console.log(failed ? `${failed} of ${steps.length} failed` : `all ${steps.length} passed`);
  process.exitCode = failed ? 1 : 0;
}

function assert(cond, message) { if (!cond) throw new Error(message || 'assertion failed'); }

module.exports = { test, run, assert };

// The operator console in a real browser: operators made on the command line sign in; a reviewer
// sees a held payout with its reasons, approves it and finds it paid and in the audit trail; five
// wrong passwords lock an account; a form without its token, and a viewer's approval, are refused
// by the server; an admin's settings change is the economy of the game's next request. The
// service program runs with a database of its own; the game's requests are sent as the game sends
// them.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const http = require('http');
const { spawn, spawnSync } = require('child_process');
const { test, run, assert } = require('./lib/check');
const { launch, watch } = require('./lib/browser');

const program = path.join(process.env.SHELFMATCH_BINARY_DIR || 'build/ci', 'service', 'shelfmatch-service');
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'shelfmatch-console-'));
const db = path.join(dir, 'players.db');
const password = 'a long enough password';
let service, gamePort, consolePort, browser;

function addOperator(name, role) {
  const made = spawnSync(program, ['--db', db, 'operator', 'add', name, '--role', role], { input: password + '\n' });
  assert(made.status === 0, `operator add ${name}: exit ${made.status}: ${made.stderr}`);
}

function startService() {
  fs.writeFileSync(path.join(dir, 'economy.json'), JSON.stringify({ WithdrawThreshold: 5 }));
  return new Promise((resolve, reject) => {
    service = spawn(program, ['--port', '0', '--db', db, '--console', '0', '--economy', path.join(dir, 'economy.json')],
                    { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    service.stdout.on('data', (chunk) => {
      out += chunk;
      const game = /listening on http:\/\/127\.0\.0\.1:(\d+)/.exec(out);
      const console = /operator console on http:\/\/127\.0\.0\.1:(\d+)/.exec(out);
      if (game && console) {
        gamePort = Number(game[1]);
        consolePort = Number(console[1]);
        resolve();
      }
    });
    service.on('exit', (code) => reject(new Error('the service ended with ' + code + ': ' + out)));
  });
}

// One exchange on a connection of its own: the service closes a connection idle for a second,
// and a pooled connection reused just as it closes would fail the request (on a busy machine).
function exchange(port, urlPath, { method = 'GET', headers = {}, body } = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, path: urlPath, method, headers, agent: false }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, text: Buffer.concat(chunks).toString('utf8') }));
      res.on('error', reject);
    });
    req.setTimeout(30000, () => req.destroy(new Error(`${method} ${urlPath}: no answer in 30 s`)));
    req.on('error', reject);
    req.end(body);
  });
}

// The game's side: one request as the game sends it, with a fresh sign code each time.
let signs = 0;
async function game(endpoint, body, install = 'install-1') {
  const answer = await exchange(gamePort, `/goods${endpoint}`, {
    method: 'POST',
    headers: { 'content-type': 'application/json', 'sign-code': 'code-' + (++signs), 'sign-count': install },
    body: JSON.stringify(Object.assign({ 'ver-code': '100' }, body)),
  });
  return JSON.parse(answer.text);
}

// A player who plays a little and asks to withdraw at once: a young account, held with reasons.
async function heldPayout(device) {
  const install = 'install-' + device;
  const made = await game('/inter/app/reg/data', { 'squ-uuid': device }, install);
  const uuid = made.bizResp.squUuid;
  await game('/inter/shelves/level/report', { 'squ-uuid': uuid, 'req-val': 40 }, install);
  const taken = await game('/inter/shelves/encourage/mkaction',
                           { 'squ-uuid': uuid, 'req-val': 3, channel: 0, email: 'ana@example.org' }, install);
  assert(taken.bizResp === '0', 'the withdrawal was not taken: ' + JSON.stringify(taken));
  return uuid;
}

async function signIn(context, name, pass = password) {
  const page = await context.newPage();
  await page.goto(`http://127.0.0.1:${consolePort}/`);
  await page.fill('input[name=name]', name);
  await page.fill('input[name=password]', pass);
  await Promise.all([page.waitForLoadState('load'), page.click('button[type=submit]')]);
  await page.waitForLoadState('load');
  return page;
}

test('operators are made on the command line and the console starts on its own listener', async () => {
  for (const [name, role] of [['rita', 'reviewer'], ['vic', 'viewer'], ['ada', 'admin'], ['lou', 'reviewer']])
    addOperator(name, role);
  const taken = spawnSync(program, ['--db', db, 'operator', 'add', 'rita', '--role', 'viewer'], { input: password });
  assert(taken.status === 1, 'a name taken twice must fail, not exit ' + taken.status);
  await startService();
  assert(consolePort !== gamePort, 'the console must have a listener of its own');
  // The game's listener knows nothing of the console.
  const probe = await exchange(gamePort, '/queue');
  assert(probe.status === 404, 'the game listener answered the console page: ' + probe.status);
  browser = await launch();
}, 120);

test('a reviewer approves a held payout, which is then paid and in the audit trail', async () => {
  const uuid = await heldPayout('device-approve');
  const context = await browser.newContext();
  const page = await signIn(context, 'rita');
  const seen = watch(page);
  assert(page.url().endsWith('/queue'), 'signed in to ' + page.url());
  // The session cookie is out of the page's reach and stays on this site.
  const cookie = (await context.cookies()).find((c) => c.name === 'smc_session');
  assert(cookie && cookie.httpOnly && cookie.sameSite === 'Strict', 'session cookie: ' + JSON.stringify(cookie));
  const row = page.locator('tr', { has: page.locator(`a[title="${uuid}"]`) });
  assert(await row.count() === 1, 'the held payout is not in the queue');
  const reasons = await row.innerText();
  assert(/account 0\.0 h old/.test(reasons) && /seen playing/.test(reasons), 'reasons shown: ' + reasons);
  await Promise.all([page.waitForURL(/\/payouts\/\d+$/), row.locator('a', { hasText: 'Review' }).click()]);
  const payoutUrl = page.url();
  assert(/first payout waits 24 h/.test(await page.innerText('main')), 'the payout page shows its reasons');
  // For a look at the page the rules made (not needed for the test): SHELFMATCH_CONSOLE_SHOTS=DIR.
  if (process.env.SHELFMATCH_CONSOLE_SHOTS) {
    await page.setViewportSize({ width: 1440, height: 1000 });
    await page.screenshot({ path: path.join(process.env.SHELFMATCH_CONSOLE_SHOTS, 'held-by-the-rules.png'),
                            fullPage: true });
  }
  await page.fill('textarea[name=reason]', 'Called the player; the account is theirs.');
  await Promise.all([page.waitForURL(/done=approved/), page.click('button[value=approve]')]);
  assert(/approved and paid/.test(await page.innerText('.notice')), 'no notice of the payment');
  assert(/paid/i.test(await page.innerText('h1')), 'the payout is not shown paid');
  await page.goto(`http://127.0.0.1:${consolePort}/audit`);
  const trail = await page.innerText('table');
  const id = payoutUrl.split('/').pop();
  for (const line of [/rita\s+approved\s+\d+/i, /journal\s+paid\s+\d+/i, /rules\s+held\s+\d+/i])
    assert(line.test(trail), 'the audit trail lacks ' + line + ':\n' + trail);
  assert(trail.includes('Called the player'), 'the reason is not in the trail');
  assert(trail.includes(id), 'the payout is not in the trail');
  assert(seen.problems().length === 0, seen.problems().join('\n'));
  await context.close();
}, 120);

test('five wrong passwords lock the account, even against the right one', async () => {
  const context = await browser.newContext();
  for (let i = 1; i <= 5; i++) {
    const page = await signIn(context, 'lou', 'not the password ' + i);
    const notice = await page.innerText('.notice');
    assert(i < 5 ? /not right/.test(notice) : /locked/.test(notice), `attempt ${i}: ${notice}`);
    await page.close();
  }
  const page = await signIn(context, 'lou');
  assert(/locked/.test(await page.innerText('.notice')), 'the right password got in while locked');
  assert(!(await context.cookies()).some((c) => c.name === 'smc_session'), 'a session was opened');
  await context.close();
}, 120);

test('a form posted without its security token is refused', async () => {
  await heldPayout('device-csrf');
  const context = await browser.newContext();
  const page = await signIn(context, 'rita');
  await Promise.all([page.waitForURL(/\/payouts\/\d+$/), page.locator('td a', { hasText: 'Review' }).first().click()]);
  const payout = page.url();
  await page.fill('textarea[name=reason]', 'looks fine');
  await page.evaluate(() => document.querySelector('form[action$="/decide"] input[name=csrf]').remove());
  const [answer] = await Promise.all([page.waitForResponse((r) => r.url().endsWith('/decide')),
                                      page.click('button[value=approve]')]);
  assert(answer.status() === 403, 'a form without its token answered ' + answer.status());
  assert(/security token/.test(await page.innerText('main')), 'no word of the missing token');
  await page.goto(payout);
  assert(/held/i.test(await page.innerText('h1')), 'the payout moved without a token');
  // Signing in needs the sign-in form's own token too.
  const bare = await context.request.post(`http://127.0.0.1:${consolePort}/signin`,
                                          { form: { name: 'rita', password }, maxRedirects: 0 });
  assert(bare.status() === 403, 'a sign-in without its token answered ' + bare.status());
  await context.close();
}, 120);

test("a viewer's approval is refused by the server", async () => {
  await heldPayout('device-viewer');
  const context = await browser.newContext();
  const page = await signIn(context, 'vic');
  await Promise.all([page.waitForURL(/\/payouts\/\d+$/), page.locator('td a', { hasText: 'Review' }).first().click()]);
  const payout = page.url();
  assert(await page.locator('form[action$="/decide"]').count() === 0, 'a viewer is offered the decision');
  // The form a reviewer would send, with the viewer's own valid token: the server says no.
  const token = await page.getAttribute('form[action="/signout"] input[name=csrf]', 'value');
  const answer = await context.request.post(payout + '/decide',
                                            { form: { csrf: token, decision: 'approve', reason: 'mine' },
                                              maxRedirects: 0 });
  assert(answer.status() === 403, "a viewer's approval answered " + answer.status());
  assert(/does not allow/.test(await answer.text()), 'no word of the role');
  await page.reload();
  assert(/held/i.test(await page.innerText('h1')), "the viewer's approval moved the payout");
  await context.close();
}, 120);

test("an admin's settings change is the economy of the game's next request", async () => {
  const made = await game('/inter/app/reg/data', { 'squ-uuid': 'device-settings' }, 'install-settings');
  const uuid = made.bizResp.squUuid;
  const before = await game('/inter/app/self/data', { 'squ-uuid': uuid, 'req-ara': null }, 'install-settings');
  assert(before.VCount === 10, 'VCount before: ' + before.VCount);
  const context = await browser.newContext();
  const page = await signIn(context, 'ada');
  const seen = watch(page);
  await page.goto(`http://127.0.0.1:${consolePort}/settings`);
  assert(await page.isDisabled('button[value=save] >> nth=0'), 'saving is offered before a prediction');
  await page.fill('input[name="Config.VCount"]', '7');
  await page.fill('input[name=WithdrawThreshold]', '80');
  await Promise.all([page.waitForLoadState('load'), page.click('button[value=predict] >> nth=0')]);
  await page.waitForSelector('.forecast table');
  const forecast = await page.innerText('.forecast');
  assert(/greedy/.test(forecast) && /Config\.VCount: 10 -> 7/.test(forecast), 'the prediction: ' + forecast);
  assert(!(await page.isDisabled('button[value=save] >> nth=0')), 'saving is not offered after the prediction');
  await Promise.all([page.waitForURL(/done=saved/), page.click('button[value=save] >> nth=0')]);
  assert(/Saved as version 1/.test(await page.innerText('.notice')), 'no word of the save');
  const after = await game('/inter/app/self/data', { 'squ-uuid': uuid, 'req-ara': null }, 'install-settings');
  assert(after.VCount === 7, 'the game still gets VCount ' + after.VCount);
  await page.goto(`http://127.0.0.1:${consolePort}/audit`);
  assert(/ada\s+settings\s+.*version 1; .*Config\.VCount: 10 -> 7/.test(await page.innerText('table')),
         'the change is not in the audit trail');
  assert(seen.problems().length === 0, seen.problems().join('\n'));
  await context.close();
}, 180);

test('the exports are CSV files of payouts and of the audit trail', async () => {
  const context = await browser.newContext();
  await signIn(context, 'vic');
  const payouts = await context.request.get(`http://127.0.0.1:${consolePort}/export/payouts.csv`);
  assert(payouts.status() === 200 && /text\/csv/.test(payouts.headers()['content-type']), 'payouts export');
  const lines = (await payouts.text()).trim().split('\r\n');
  assert(lines[0].startsWith('id,player,amount,state') && lines.length === 4, 'payouts: ' + lines.length + ' lines');
  const audit = await context.request.get(`http://127.0.0.1:${consolePort}/export/audit.csv`);
  assert(/rita,approved/.test(await audit.text()), 'the audit export lacks the approval');
  await context.close();
}, 60);

run().finally(async () => {
  if (browser) await browser.close();
  if (service) service.kill('SIGTERM');
  fs.rmSync(dir, { recursive: true, force: true });
});

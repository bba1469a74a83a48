// Requests from the page: enabled only where the broker lets the page write and the
// station takes requests; a confirmed one arrives as the documented JSON; a cancelled
// one sends nothing.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { requireEnvironment } from './support/env.mjs';
import { startBroker, PASSWORDS } from './support/broker.mjs';
import { startServer, launchBrowser, openPage, pageUrl } from './support/page.mjs';
import { connectClient, publish, subscribe, close } from './support/mqtt.mjs';
import { makeState } from './support/fixtures.mjs';
import { eventually, sleep } from './support/procs.mjs';

requireEnvironment();

let broker;
let server;
let browser;
let fleet;
let requests;

const BUTTONS = ['#req-reload', '#req-leg-go', '#req-fail', '#req-restore'];

before(async () => {
  broker = await startBroker({ acl: true });
  server = await startServer();
  fleet = await connectClient(broker, { username: 'fleet', password: PASSWORDS.fleet });
  requests = await subscribe(fleet, 'tervane/+/request');
  await publish(fleet, 'tervane/demo/state', JSON.stringify(makeState('demo', { requests: true })), { retain: true });
  await publish(fleet, 'tervane/quiet/state', JSON.stringify(makeState('quiet', { requests: false })), { retain: true });
  browser = await launchBrowser({ width: 1024, height: 768 });
});

after(async () => {
  await browser?.close();
  if (fleet) await close(fleet);
  await server?.stop();
  await broker?.stop();
  broker?.cleanup();
});

// Opens the page as a user: the name from the address, the password typed into the
// settings panel (it never goes into the address).
async function openAs(user, station) {
  const page = await openPage(browser.context, pageUrl(server, broker, { username: user, station }));
  await page.click('#settings summary');
  await page.fill('#set-password', PASSWORDS[user]);
  await page.click('#settings-form button[type=submit]');
  await page.waitForFunction(() => document.querySelector('#conn-status').dataset.kind === 'connected');
  await page.waitForFunction(() => document.querySelector('#u-ident').textContent === 'EGLL');
  return page;
}

async function enabled(page) {
  return Promise.all(BUTTONS.map((b) => page.isEnabled(b)));
}

test('a user the broker lets only read sees "Read only" and no request can be made', { timeout: 60000 }, async () => {
  const page = await openAs('reader', 'demo');
  await page.waitForFunction(() => document.querySelector('#req-mark').textContent === 'Read only', null, { timeout: 5000 });
  assert.deepEqual(await enabled(page), [false, false, false, false]);
  assert.match(await page.getAttribute('#req-mark', 'title'), /Not authorized/);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a station that takes no requests is read only even where the broker allows writing', { timeout: 60000 }, async () => {
  const page = await openAs('pilot', 'quiet');
  await page.waitForFunction(() => document.querySelector('#req-mark').textContent === 'Read only');
  assert.deepEqual(await enabled(page), [false, false, false, false]);
  await sleep(500);
  assert.deepEqual(requests.filter((r) => r.topic === 'tervane/quiet/request'), [], 'not even a probe was sent');

  // A station that took requests and no longer does (its publisher restarted without
  // them) turns read only too.
  await publish(fleet, 'tervane/turned/state', JSON.stringify(makeState('turned', { requests: true })));
  await page.click('#tab-fleet');
  await page.click('#fleet-list li[data-station="turned"]');
  await page.waitForFunction(() => document.querySelector('#req-mark').textContent === 'Requests allowed');
  await publish(fleet, 'tervane/turned/state', JSON.stringify(makeState('turned', { requests: false })));
  await page.waitForFunction(() => document.querySelector('#req-mark').textContent === 'Read only');
  assert.deepEqual(await enabled(page), [false, false, false, false]);
  await page.close();
});

test('with writing allowed, a confirmed "make leg N active" arrives as the documented JSON', { timeout: 60000 }, async () => {
  const page = await openAs('pilot', 'demo');
  await page.waitForFunction(() => document.querySelector('#req-mark').textContent === 'Requests allowed', null, { timeout: 5000 });
  assert.deepEqual(await enabled(page), [true, true, true, true]);
  const sent = () => requests.filter((r) => r.topic === 'tervane/demo/request' && !/"probe"/.test(r.text)).map((r) => r.text);
  const before = sent().length;

  await page.selectOption('#req-leg', '2');
  await page.uncheck('#req-coupled');
  await page.click('#req-leg-go');
  assert.match(await page.textContent('#confirm-text'), /Make leg 3 \(3 LFLL\) active on demo, coupling off\?/);
  await page.click('#confirm-cancel');
  await sleep(500);
  assert.equal(sent().length, before, 'a cancelled request sends nothing');

  await page.click('#req-leg-go');
  await page.click('#confirm-ok');
  await eventually(() => sent().length === before + 1, { what: 'the request on tervane/demo/request' });
  assert.deepEqual(JSON.parse(sent().at(-1)), { v: 1, request: 'leg', leg: 2, coupled: 0 });
  assert.equal(sent().at(-1), '{"v":1,"request":"leg","leg":2,"coupled":0}');
  await page.waitForFunction(() => /Request sent to demo/.test(document.querySelector('#req-result').textContent));

  // The other two kinds, through the same dialog.
  await page.click('#req-reload');
  await page.click('#confirm-ok');
  await page.click('#req-fail');
  await page.keyboard.press('Escape'); // Escape cancels like the button
  await page.click('#req-restore');
  await page.click('#confirm-ok');
  await eventually(() => sent().length === before + 3, { what: 'reload and restore' });
  assert.deepEqual(sent().slice(-2), ['{"v":1,"request":"reload"}', '{"v":1,"request":"power","fail":0}']);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The page without its broker, and stations that fall silent: the banner counts down
// retries that back off 1, 2, 4 ... s and goes once the broker answers; a station whose
// state stops arriving goes offline after the timeout even when no will says so.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { requireEnvironment } from './support/env.mjs';
import { startBroker, freePort } from './support/broker.mjs';
import { startServer, launchBrowser, openPage, pageUrl } from './support/page.mjs';
import { connectClient, publish, close } from './support/mqtt.mjs';
import { makeState } from './support/fixtures.mjs';

requireEnvironment();

let server;
let browser;
const brokers = [];

before(async () => {
  server = await startServer();
  browser = await launchBrowser({ width: 375, height: 740 });
});

after(async () => {
  await browser?.close();
  await server?.stop();
  for (const b of brokers) {
    await b.stop();
    b.cleanup();
  }
});

// Every text the banner shows, with when it showed, kept by the page itself.
async function watchBanner(page) {
  await page.evaluate(() => {
    window.bannerLog = [];
    const b = document.querySelector('#banner');
    const note = () => window.bannerLog.push({ t: performance.now(), text: b.hidden ? '' : b.textContent });
    new MutationObserver(note).observe(b, { childList: true, characterData: true, subtree: true, attributes: true });
    note();
  });
}

test('an unreachable broker: a banner, retries backing off 1, 2, 4 s, and recovery when it comes', { timeout: 60000 }, async () => {
  const wsPort = await freePort();
  const page = await openPage(browser.context, pageUrl(server, { wsUrl: `ws://127.0.0.1:${wsPort}` }, { stale: 600 }));
  await watchBanner(page);
  await page.waitForFunction(() => /retrying in 4 s/.test(document.querySelector('#banner').textContent), null, { timeout: 12000 });
  const log = await page.evaluate(() => window.bannerLog);
  const waits = [];
  for (const { text } of log) {
    const m = text.match(/^Broker unreachable — retrying in (\d+) s$/);
    if (m && (waits.length === 0 || Number(m[1]) > waits.at(-1))) waits.push(Number(m[1]));
  }
  assert.deepEqual(waits.slice(0, 3), [1, 2, 4], `the first waits: ${JSON.stringify(log.map((l) => l.text))}`);
  assert.equal(await page.isVisible('#banner'), true);

  // The broker comes; the next retry (at most 8 s away) connects and the banner goes.
  const broker = await startBroker({ wsPort });
  brokers.push(broker);
  const client = await connectClient(broker);
  await publish(client, 'tervane/demo/state', JSON.stringify(makeState('demo')), { retain: true });
  await page.waitForFunction(() => document.querySelector('#banner').hidden, null, { timeout: 12000 });
  await page.waitForFunction(() => document.querySelector('#u-ident').textContent === 'EGLL');

  // It goes away again: the banner is back at once, starting again from 1 s.
  await close(client);
  await broker.stop();
  brokers.pop();
  await page.waitForFunction(() => /^Broker unreachable — retrying in 1 s$/.test(document.querySelector('#banner').textContent), null, { timeout: 5000 });
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a station whose state stops arriving goes offline after the timeout, and back when it speaks', { timeout: 60000 }, async () => {
  const broker = await startBroker();
  brokers.push(broker);
  const client = await connectClient(broker);
  await publish(client, 'tervane/lone/online', 'online', { retain: true });
  const page = await openPage(browser.context, pageUrl(server, broker, { station: 'lone', stale: 3 }));
  await publish(client, 'tervane/lone/state', JSON.stringify(makeState('lone')));
  await page.waitForFunction(() => /online/.test(document.querySelector('#u-status').textContent));
  const t0 = Date.now();
  await page.waitForFunction(() => document.querySelector('#u-status').textContent === 'offline', null, { timeout: 6000 });
  const took = Date.now() - t0;
  assert.ok(took > 1500, `offline only after the timeout (${took} ms)`);
  await page.click('#tab-fleet');
  assert.match(await page.getAttribute('#fleet-list li[data-station="lone"]', 'class'), /offline/);
  await publish(client, 'tervane/lone/state', JSON.stringify(makeState('lone')));
  await page.waitForFunction(() => !document.querySelector('#fleet-list li[data-station="lone"]').classList.contains('offline'));

  // A retained state from long ago is offline from the start.
  await publish(client, 'tervane/old/state', JSON.stringify(makeState('old', { time: Date.now() - 3600e3 })), { retain: true });
  const p2 = await openPage(browser.context, pageUrl(server, broker, { station: 'old', view: 'fleet' }));
  await p2.waitForSelector('#fleet-list li[data-station="old"].offline', { timeout: 3000 });
  assert.deepEqual([...page.errors, ...p2.errors], []);
  await close(client);
  await p2.close();
  await page.close();
});

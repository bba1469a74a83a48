// Messages no publisher should send, straight to tervane/x/state: each is ignored or
// stripped of what cannot be used, counted by kind, and never breaks the page; a good
// station keeps updating throughout, and text from the network stays text.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { requireEnvironment } from './support/env.mjs';
import { startBroker } from './support/broker.mjs';
import { startServer, launchBrowser, openPage, pageUrl } from './support/page.mjs';
import { connectClient, publish, close } from './support/mqtt.mjs';
import { makeState, LEGS } from './support/fixtures.mjs';

requireEnvironment();

let broker;
let server;
let browser;
let client;
let page;

before(async () => {
  broker = await startBroker();
  server = await startServer();
  client = await connectClient(broker);
  browser = await launchBrowser({ width: 1024, height: 768 });
  await publish(client, 'tervane/good/state', JSON.stringify(makeState('good', { groundSpeed: 100 })), { retain: true });
  page = await openPage(browser.context, pageUrl(server, broker, { station: 'good' }));
  await page.waitForFunction(() => document.querySelector('#u-gs').textContent === '100 kt');
});

after(async () => {
  await browser?.close();
  if (client) await close(client);
  await server?.stop();
  await broker?.stop();
  broker?.cleanup();
});

const state = (over) => JSON.stringify(makeState('x', over));
const manyLegs = (n, leg) => JSON.stringify(makeState('x', { legs: Array.from({ length: n }, () => leg) }));

// ignored: the kind counted for a message refused whole; dropped: a state taken with
// its unusable fields set aside (counted in badFields); refused: larger than the
// page lets the broker send it (MQTT 5 Maximum Packet Size), so it never arrives and
// holds up nothing behind it.
const CASES = [
  { name: 'not JSON', payload: '{"v":1,"station":"x",', ignored: 'notJson' },
  { name: 'NaN is no JSON', payload: '{"v":1,"station":"x","heading":NaN}', ignored: 'notJson' },
  { name: 'JSON but not an object', payload: '[1,2,3]', ignored: 'notObject' },
  { name: 'null', payload: 'null', ignored: 'notObject' },
  { name: 'not UTF-8', payload: Buffer.from([0x7b, 0xff, 0xfe, 0x7d]), ignored: 'notUtf8' },
  { name: '100 KB', payload: JSON.stringify({ v: 1, station: 'x', pad: 'x'.repeat(100000) }), ignored: 'oversized' },
  { name: '1 MB', payload: JSON.stringify({ v: 1, station: 'x', pad: 'x'.repeat(1 << 20) }), refused: true },
  { name: '10,000 legs of 100 bytes (1 MB)', payload: manyLegs(10000, LEGS[0]), refused: true },
  { name: 'another version', payload: state({ v: 2 }), ignored: 'version' },
  { name: 'version as a string', payload: state({ v: '1' }), ignored: 'version' },
  { name: 'another station than the topic', payload: JSON.stringify(makeState('y')), ignored: 'station' },
  { name: 'a station name with a slash', payload: state({ station: 'x/y' }), ignored: 'station' },
  { name: '10,000 empty legs (under 64 KiB)', payload: manyLegs(10000, {}), dropped: 1 },
  { name: 'wrong types', dropped: 8, payload: state({ seq: 'six', unit: 7, heading: 'east', groundSpeed: [250],
    coupled: 'yes', position: 'here', program: 5, activeLeg: { ...makeState('x').activeLeg, ident: 42 } }) },
  { name: 'positions out of range and infinite', dropped: 4,
    payload: state({ position: { lat: 91, lon: 0 }, activeLeg: { ...makeState('x').activeLeg, lat: 12345, lon: -181 } })
      .replace('"lat":12345', '"lat":1e999').replace('"altitude":9000', '"altitude":-1e999') },
  { name: 'a leg index beyond any program', payload: state({ activeLeg: { ...makeState('x').activeLeg, index: 5000 } }), dropped: 1 },
];

test('hostile states are ignored or stripped, and counted by kind', { timeout: 60000 }, async () => {
  let speed = 100;
  for (const c of CASES) {
    const before = await page.evaluate(() => JSON.stringify(window.tervaneDiagnostics));
    await publish(client, 'tervane/x/state', c.payload);
    if (c.refused) {
      // The good station's next state comes straight through, and nothing was counted.
      speed++;
      await publish(client, 'tervane/good/state', JSON.stringify(makeState('good', { groundSpeed: speed })));
      await page.waitForFunction((t) => document.querySelector('#u-gs').textContent === t, `${speed} kt`, { timeout: 3000 });
      const after = await page.evaluate(() => window.tervaneDiagnostics);
      assert.deepEqual(after.ignored, JSON.parse(before).ignored, `${c.name}: nothing arrived`);
      continue;
    }
    await page.waitForFunction(([b, c]) => {
      const d = window.tervaneDiagnostics;
      const was = JSON.parse(b);
      if (c.ignored) return (d.ignored[c.ignored] || 0) === (was.ignored[c.ignored] || 0) + 1;
      return d.states === was.states + 1 && d.badFields === was.badFields + c.dropped;
    }, [before, { ignored: c.ignored, dropped: c.dropped }], { timeout: 5000 }).catch(async () => {
      const now = await page.evaluate(() => JSON.stringify(window.tervaneDiagnostics, (k, v) => (k === 'frames' ? undefined : v)));
      assert.fail(`${c.name}: expected ${c.ignored ? 'ignored as ' + c.ignored : c.dropped + ' fields dropped'}; diagnostics ${now}`);
    });
  }
  // The good station still updates, and the page threw nothing.
  await publish(client, 'tervane/good/state', JSON.stringify(makeState('good', { groundSpeed: 321 })));
  await page.waitForFunction(() => document.querySelector('#u-gs').textContent === '321 kt', null, { timeout: 3000 });
  await page.click('#diagnostics summary');
  await page.waitForFunction(() => /ignored: oversized/.test(document.querySelector('#diag-list').textContent));
  const shown = await page.textContent('#diag-list');
  for (const kind of ['notJson', 'notObject', 'notUtf8', 'oversized', 'version', 'station']) {
    assert.match(shown, new RegExp(`ignored: ${kind}`), `the panel shows the ${kind} count`);
  }
  assert.deepEqual(page.errors, []);
});

test('text from the network is shown as text, never as HTML', { timeout: 60000 }, async () => {
  const ident = '<img src=x>';
  const name = '<b>b</b><script>window.pwned=1</script>';
  const legs = [{ ident, name, lat: 50, lon: 1 }, { ident: '&amp;<i>', name: '"quoted" & <u>', lat: 51, lon: 2 }];
  await publish(client, 'tervane/x/state', state({ legs, activeLeg: { ident, name, lat: 50, lon: 1, index: 0, distanceNm: 3, eta: { hours: 0, minutes: 1 } } }));
  await page.click('#tab-fleet');
  const row = page.locator('#fleet-list li[data-station="x"]');
  await row.locator('.f-leg', { hasText: ident }).waitFor({ timeout: 3000 });
  await row.focus();
  await page.keyboard.press('Enter');
  await page.waitForFunction((t) => document.querySelector('#u-ident').textContent === t, ident);
  assert.equal(await page.textContent('#u-name'), name);
  assert.equal(await page.textContent('#u-legs li:nth-child(2) .leg-ident'), '&amp;<i>');
  assert.equal(await page.locator('main img, main script, main b, main i, main u').count(), 0);
  assert.equal(await page.evaluate(() => window.pwned), undefined);
  await page.click('#tab-map');
  await page.waitForFunction(() => window.tervane.map.proj !== null);
  assert.deepEqual(page.errors, []);
});

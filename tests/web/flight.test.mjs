// A unit flying through the broker, seen by the page: the active leg shows at once
// and changes when the unit sequences, the map draws the aircraft where it moves and
// the waypoints where its projection puts them, and a publisher killed without a
// goodbye greys its station until it comes back.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { requireEnvironment } from './support/env.mjs';
import { startBroker } from './support/broker.mjs';
import { startServer, launchBrowser, openPage, pageUrl } from './support/page.mjs';
import { connectClient, subscribe, close } from './support/mqtt.mjs';
import { startSim, startPublisher, stop } from './support/flight.mjs';
import { eventually, sleep } from './support/procs.mjs';
import { decodePng, hexColour, near } from './support/png.mjs';

requireEnvironment(['sim', 'link']);

const dir = mkdtempSync(path.join(os.tmpdir(), 'tervane-web-flight-'));
let broker;
let server;
let browser;
let sim;
let publisher;
let watcher;
let states;
let page;

before(async () => {
  broker = await startBroker({ dir });
  server = await startServer({ logFile: path.join(dir, 'serve.log') });
  watcher = await connectClient(broker);
  states = await subscribe(watcher, 'tervane/demo/state');
  sim = startSim(dir);
  publisher = startPublisher(broker, dir);
  browser = await launchBrowser({ width: 1024, height: 768 });
});

after(async () => {
  if (page) assert.deepEqual(page.errors, [], 'errors in the page');
  await browser?.close();
  if (watcher) await close(watcher);
  await stop(publisher);
  await stop(sim);
  await server?.stop();
  await broker?.stop();
  rmSync(dir, { recursive: true, force: true });
});

const ident = () => page.textContent('#u-ident');

function lastState() {
  for (let i = states.length - 1; i >= 0; i--) {
    try { return JSON.parse(states[i].text); } catch { /* not JSON: not ours to judge here */ }
  }
  return null;
}

test('the Unit view shows the active leg within 2 s of load, and the next one after sequencing', { timeout: 150000 }, async () => {
  await eventually(() => lastState()?.activeLeg?.ident === 'EGLL',
    { timeoutMs: 20000, what: 'the unit to fly its first leg (EGLL)' });
  const t0 = Date.now();
  page = await openPage(browser.context, pageUrl(server, broker, { station: 'demo' }), { waitUntil: 'commit' });
  await page.waitForFunction(() => document.querySelector('#u-ident').textContent === 'EGLL', null,
    { timeout: Math.max(1, 2000 - (Date.now() - t0)) });
  const shown = Date.now() - t0;
  const firstRender = await page.evaluate(() => window.tervaneDiagnostics.firstUnitRender);
  console.log(`active leg shown ${shown} ms after navigation began (in the page: ${firstRender?.toFixed(0)} ms after navigation start)`);
  assert.ok(firstRender !== null && firstRender <= 2000, `first render ${firstRender} ms after navigation start`);
  assert.equal(await page.textContent('#u-name'), 'LONDON HEATHROW');
  assert.match(await page.textContent('#u-legs li.active'), /EGLL/);

  // The program as a whole, and its second leg once the unit sequences.
  assert.equal(await page.locator('#u-legs li').count(), 6);
  await page.waitForFunction(() => document.querySelector('#u-ident').textContent === 'LFPG', null, { timeout: 40000 });
  assert.match(await page.textContent('#u-legs li.active'), /LFPG/);
  assert.match(await page.textContent('#u-legno'), /^2\/6$/);
});

test('the map draws the waypoints where its projection puts them, and the aircraft moving', { timeout: 150000 }, async () => {
  await page.click('#tab-map');
  await page.waitForFunction(() => window.tervane.map.proj !== null && window.tervane.map.bg?.res === 110);
  await sleep(300);
  const pal = await page.evaluate(() => window.tervane.palette());
  const legs = await page.evaluate(() => window.tervane.store.stations.get('demo').legs);
  const shot = decodePng(await page.screenshot());
  const plane = shot.find(hexColour(pal.aircraft), 6);
  assert.ok(plane.n > 20, `the aircraft is drawn (${plane.n} pixels of its colour)`);
  let checked = 0;
  for (const l of legs) {
    const p = await page.evaluate(([lat, lon]) => window.tervane.pixelOf(lat, lon), [l.lat, l.lon]);
    assert.ok(p, `${l.ident} projects`);
    if (p.x < 0 || p.y < 130 || p.x >= shot.width || p.y >= shot.height) continue; // off the canvas
    if (Math.hypot(p.x - plane.x, p.y - plane.y) < 24) continue; // under the aircraft
    const c = shot.pixel(p.x, p.y);
    const ok = near(c, hexColour(pal.wpt)) || near(c, hexColour(pal.wptActive));
    assert.ok(ok, `${l.ident} at (${p.x.toFixed(1)}, ${p.y.toFixed(1)}) is a waypoint's colour, not ${c}`);
    checked++;
  }
  assert.ok(checked >= 4, `checked ${checked} waypoints on the map`);

  // Stop following and zoom in: the aircraft then moves across the picture.
  await page.click('#map-follow');
  assert.equal(await page.getAttribute('#map-follow', 'aria-pressed'), 'false');
  for (let i = 0; i < 6; i++) await page.click('#map-zoom-in');
  await sleep(800);
  const a = decodePng(await page.screenshot()).find(hexColour(pal.aircraft), 6);
  await sleep(3000);
  const b = decodePng(await page.screenshot()).find(hexColour(pal.aircraft), 6);
  assert.ok(a.n > 20 && b.n > 20, `the aircraft is in both pictures (${a.n}, ${b.n} pixels)`);
  const moved = Math.hypot(b.x - a.x, b.y - a.y);
  console.log(`the aircraft moved ${moved.toFixed(1)} px in 3 s`);
  assert.ok(moved > 3, `the aircraft marker moved (${moved.toFixed(1)} px)`);
});

test('a publisher killed without a goodbye greys its station; restarted, it comes back', { timeout: 150000 }, async () => {
  await page.click('#tab-fleet');
  const row = page.locator('#fleet-list li[data-station="demo"]');
  await row.waitFor();
  assert.equal(await row.getAttribute('class').then((c) => /offline/.test(c ?? '')), false);
  const t0 = Date.now();
  await stop(publisher, 'SIGKILL');
  await page.waitForFunction(() => {
    const li = document.querySelector('#fleet-list li[data-station="demo"]');
    return li.classList.contains('offline') && li.querySelector('.f-status').textContent === 'offline';
  }, null, { timeout: 10000 }); // the publisher's keep-alive
  console.log(`greyed ${Date.now() - t0} ms after SIGKILL`);
  await page.click('#tab-unit');
  assert.match(await page.textContent('#u-status'), /offline/);

  publisher = startPublisher(broker, dir);
  await page.waitForFunction(() => !document.querySelector('#view-unit').classList.contains('offline')
    && /online/.test(document.querySelector('#u-status').textContent), null, { timeout: 15000 });
  await page.click('#tab-fleet');
  await eventually(async () => !/offline/.test((await row.getAttribute('class')) ?? ''),
    { timeoutMs: 5000, what: 'the row to lose its offline mark' });
});

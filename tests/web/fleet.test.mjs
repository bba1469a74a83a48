// A thousand simulated stations at 1 Hz: the Fleet view lists every one, keeps up,
// and tells how long its frames took (reported, not judged: the machine is shared).

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { requireEnvironment } from './support/env.mjs';
import { startBroker } from './support/broker.mjs';
import { startServer, launchBrowser, openPage, pageUrl } from './support/page.mjs';
import { startFleet, stop } from './support/flight.mjs';

requireEnvironment(['link']);

const STATIONS = 1000;
const dir = mkdtempSync(path.join(os.tmpdir(), 'tervane-web-fleet-'));
let broker;
let server;
let browser;
let fleet;

before(async () => {
  broker = await startBroker({ dir });
  server = await startServer();
  browser = await launchBrowser({ width: 1024, height: 768 });
});

after(async () => {
  await browser?.close();
  await stop(fleet);
  await server?.stop();
  await broker?.stop();
  rmSync(dir, { recursive: true, force: true });
});

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor((sorted.length * p) / 100))];
}

test(`${STATIONS} stations at 1 Hz are all listed and updated in batched frames`, { timeout: 150000 }, async () => {
  const page = await openPage(browser.context, pageUrl(server, broker, { view: 'fleet' }));
  fleet = startFleet(broker, dir, STATIONS, 1);
  const t0 = Date.now();
  await page.waitForFunction((n) => document.querySelectorAll('#fleet-list li').length === n, STATIONS, { timeout: 30000 });
  console.log(`all ${STATIONS} stations listed ${Date.now() - t0} ms after the fleet started`);
  await page.evaluate(() => { window.tervaneDiagnostics.frames.length = 0; });
  const states0 = await page.evaluate(() => window.tervaneDiagnostics.states);
  const seqs = () => page.evaluate(() =>
    Object.fromEntries([...window.tervane.store.stations.values()].map((s) => [s.name, s.state?.seq ?? -1])));
  const seq0 = await seqs();
  await page.waitForTimeout(15000);
  const d = await page.evaluate(() => ({ frames: [...window.tervaneDiagnostics.frames], states: window.tervaneDiagnostics.states }));
  const f = d.frames.sort((a, b) => a - b);
  const rate = (d.states - states0) / 15;
  console.log(`${rate.toFixed(0)} states a second; ${f.length} frames in 15 s: p50 ${percentile(f, 50).toFixed(2)} ms, ` +
    `p95 ${percentile(f, 95).toFixed(2)} ms, max ${f[f.length - 1].toFixed(2)} ms`);
  // How many states a second reach the page depends on the machine's load (a loaded
  // machine's broker, simulator and browser fall behind together): reported, not
  // judged. That the fleet's states keep arriving is judged.
  const seq1 = await seqs();
  const starved = Object.keys(seq0).filter((name) => !(seq1[name] > seq0[name]));
  console.log(`${starved.length} of ${STATIONS} stations had no new state in the 15 s`);
  assert.ok(starved.length < STATIONS, 'no station had a new state in 15 s');

  // The rows are the stations' own, in name order, none offline, and still updating.
  const rows = await page.evaluate(() => [...document.querySelectorAll('#fleet-list li')].map((li) => li.dataset.station));
  assert.equal(rows[0], 'sim-00001');
  assert.equal(rows[STATIONS - 1], `sim-${String(STATIONS).padStart(5, '0')}`);
  assert.deepEqual([...rows].sort(), rows);
  assert.equal(await page.locator('#fleet-list li.offline').count(), 0);
  assert.match(await page.textContent('#fleet-summary'), new RegExp(`^${STATIONS} stations, 0 offline$`));
  const before = await page.textContent('#fleet-list li[data-station="sim-00500"] .f-pos');
  await page.waitForFunction((b) => document.querySelector('#fleet-list li[data-station="sim-00500"] .f-pos').textContent !== b,
    before, { timeout: 15000 }).catch(() => assert.fail('sim-00500 did not move in 15 s'));

  // Memory stays bounded by what is drawn: only the followed aircraft keeps a trail,
  // not every station of the fleet.
  const trailPoints = await page.evaluate(() =>
    [...window.tervane.store.stations.values()].reduce((n, s) => n + s.trail.length, 0));
  assert.ok(trailPoints <= 600, `${trailPoints} trail points kept for ${STATIONS} stations`);

  // The fleet's end: every station's will greys its row.
  await stop(fleet, 'SIGKILL');
  await page.waitForFunction((n) => document.querySelectorAll('#fleet-list li.offline').length === n, STATIONS, { timeout: 30000 });
  assert.deepEqual(page.errors, []);
});

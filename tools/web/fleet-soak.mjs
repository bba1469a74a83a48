#!/usr/bin/env node
// The Fleet view under a simulated fleet for a long while: a private broker,
// `tervane-link simulate --stations N --rate 1`, and the page in the headless browser
// on its Fleet view. Every interval it prints the frames the page measured (their
// work, with performance.now()), the states taken, and the page's JavaScript heap
// after a garbage collection and its count of DOM nodes, so that growth shows.
//
//   node tools/web/fleet-soak.mjs [--stations 1000] [--minutes 10] [--every 60]
//
// The same environment as the browser tests (TERVANE_LINK, TERVANE_WEB_ROOT,
// TERVANE_WEB_MODULES, TERVANE_CHROMIUM, MOSQUITTO; by default the optimised build's).

import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { requireEnvironment } from '../../tests/web/support/env.mjs';
import { startBroker } from '../../tests/web/support/broker.mjs';
import { startServer, launchBrowser, openPage, pageUrl } from '../../tests/web/support/page.mjs';
import { startFleet, stop } from '../../tests/web/support/flight.mjs';
import { sleep } from '../../tests/web/support/procs.mjs';

const { values: opt } = parseArgs({
  options: {
    stations: { type: 'string', default: '1000' },
    minutes: { type: 'string', default: '10' },
    every: { type: 'string', default: '60' },
    help: { type: 'boolean', short: 'h', default: false },
  },
});
if (opt.help) {
  console.log('usage: node tools/web/fleet-soak.mjs [--stations N] [--minutes M] [--every SECONDS]');
  process.exit(0);
}
const stations = Number(opt.stations);
const minutes = Number(opt.minutes);
const every = Number(opt.every);
if (!(stations >= 1 && stations <= 100000 && minutes > 0 && every >= 5)) {
  console.error('fleet-soak: --stations 1..100000, --minutes > 0, --every >= 5');
  process.exit(2);
}

requireEnvironment(['link']);
const dir = mkdtempSync(path.join(os.tmpdir(), 'tervane-fleet-soak-'));
let broker;
let server;
let browser;
let fleet;

function percentile(sorted, p) {
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor((sorted.length * p) / 100))] : NaN;
}

try {
  broker = await startBroker({ dir });
  server = await startServer({ logFile: path.join(dir, 'serve.log') });
  browser = await launchBrowser({ width: 1024, height: 768 });
  const page = await openPage(browser.context, pageUrl(server, broker, { view: 'fleet' }));
  const cdp = await browser.context.newCDPSession(page);
  await cdp.send('Performance.enable');
  fleet = startFleet(broker, dir, stations, 1);
  await page.waitForFunction((n) => document.querySelectorAll('#fleet-list li').length === n, stations,
    { timeout: 60000 });
  console.log(`fleet-soak: ${stations} stations listed; measuring for ${minutes} min, every ${every} s`);
  console.log('minute  states/s  frames  p50 ms  p95 ms  max ms  heap MB  DOM nodes');
  const started = Date.now();
  let states = await page.evaluate(() => window.tervaneDiagnostics.states);
  while (Date.now() - started < minutes * 60000) {
    await page.evaluate(() => { window.tervaneDiagnostics.frames.length = 0; });
    const from = Date.now();
    await sleep(every * 1000);
    const d = await page.evaluate(() => ({
      frames: [...window.tervaneDiagnostics.frames], states: window.tervaneDiagnostics.states,
    }));
    await cdp.send('HeapProfiler.collectGarbage');
    const { metrics } = await cdp.send('Performance.getMetrics');
    const metric = (name) => metrics.find((m) => m.name === name)?.value ?? NaN;
    const f = d.frames.sort((a, b) => a - b);
    const rate = (d.states - states) / ((Date.now() - from) / 1000);
    states = d.states;
    console.log([
      ((Date.now() - started) / 60000).toFixed(1).padStart(6),
      rate.toFixed(0).padStart(9),
      String(f.length).padStart(7),
      percentile(f, 50).toFixed(2).padStart(7),
      percentile(f, 95).toFixed(2).padStart(7),
      (f[f.length - 1] ?? NaN).toFixed(2).padStart(7),
      (metric('JSHeapUsedSize') / 1048576).toFixed(1).padStart(8),
      String(metric('Nodes')).padStart(10),
    ].join(' '));
  }
  if (page.errors.length) console.log(`fleet-soak: page errors: ${page.errors.join('; ')}`);
} finally {
  await browser?.close();
  await stop(fleet);
  await server?.stop();
  await broker?.stop();
  rmSync(dir, { recursive: true, force: true });
}

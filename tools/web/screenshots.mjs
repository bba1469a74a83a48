#!/usr/bin/env node
// Pictures of the tablet page for the documentation: starts a private broker, the
// browser tests' quick flight (tervane-sim run --real-time with tervane-link publish
// beside it, station "demo") and 30 simulated stations, then writes
// tablet-{unit,map,fleet}-{375,1024}.png from the headless browser.
//
//   node tools/web/screenshots.mjs [--out DIR] [--wait SECONDS] [--theme night|day]
//
// The same environment as the browser tests (TERVANE_SIM_DIR, TERVANE_LINK,
// TERVANE_SIM, TERVANE_WEB_ROOT, TERVANE_WEB_MODULES, TERVANE_CHROMIUM, MOSQUITTO);
// the unit holds this machine's shared areas, so run it where no other unit runs
// (for instance: unshare -m sh -c 'mount -t tmpfs tmpfs /dev/shm && node ...').

import { mkdtempSync, mkdirSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { requireEnvironment, repoRoot } from '../../tests/web/support/env.mjs';
import { startBroker } from '../../tests/web/support/broker.mjs';
import { startServer, launchBrowser, openPage, pageUrl } from '../../tests/web/support/page.mjs';
import { startSim, startPublisher, startFleet, stop } from '../../tests/web/support/flight.mjs';
import { connectClient, subscribe, close } from '../../tests/web/support/mqtt.mjs';
import { eventually, sleep } from '../../tests/web/support/procs.mjs';

const { values: opt } = parseArgs({
  options: {
    out: { type: 'string', default: path.join(repoRoot, 'docs/images') },
    wait: { type: 'string', default: '22' },
    theme: { type: 'string', default: 'night' },
  },
});

requireEnvironment(['sim', 'link']);
mkdirSync(opt.out, { recursive: true });
const dir = mkdtempSync(path.join(os.tmpdir(), 'tervane-screenshots-'));
const procs = [];
let broker;
let server;
let browser;
let watcher;

try {
  broker = await startBroker({ dir });
  server = await startServer({ logFile: path.join(dir, 'serve.log') });
  watcher = await connectClient(broker);
  const states = await subscribe(watcher, 'tervane/demo/state');
  procs.push(startSim(dir), startPublisher(broker, dir), startFleet(broker, dir, 30, 1));
  // Wait until the unit flies and has sequenced its first leg, for a livelier picture.
  await eventually(() => states.some((s) => /"unit":"online"/.test(s.text)), { timeoutMs: 30000, what: 'the unit to come online' });
  await sleep(Number(opt.wait) * 1000);

  browser = await launchBrowser();
  for (const [width, height] of [[375, 740], [1024, 768]]) {
    const page = await openPage(browser.context, pageUrl(server, broker, { station: 'demo' }), { width, height });
    await page.evaluate((t) => { if (document.documentElement.dataset.theme !== t) document.querySelector('#theme-toggle').click(); }, opt.theme);
    await page.waitForFunction(() => document.querySelector('#u-ident').textContent.length > 1
      && document.querySelectorAll('#u-legs li').length > 0
      && document.querySelectorAll('#fleet-list li').length >= 31, null, { timeout: 20000 });
    await sleep(1500);
    for (const view of ['unit', 'map', 'fleet']) {
      await page.click(`#tab-${view}`);
      await sleep(view === 'map' ? 2500 : 500);
      const file = path.join(opt.out, `tablet-${view}-${width}.png`);
      await page.screenshot({ path: file });
      console.log(`wrote ${file}`);
    }
    if (page.errors.length) console.error(`errors in the page: ${page.errors.join('; ')}`);
    await page.close();
  }
} finally {
  await browser?.close();
  if (watcher) await close(watcher);
  for (const p of procs) await stop(p);
  await server?.stop();
  await broker?.stop();
  rmSync(dir, { recursive: true, force: true });
}

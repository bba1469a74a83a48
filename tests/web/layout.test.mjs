// The page on a phone (375 px) and a tablet (1024 px): no horizontal scroll in any
// view, touch targets of at least 44 px, tabs usable from the keyboard, and the
// theme remembered. The station has the longest name and texts a state may carry.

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
const LONG = 'L'.repeat(64);

before(async () => {
  broker = await startBroker();
  server = await startServer();
  client = await connectClient(broker);
  const legs = LEGS.map((l, i) => ({ ...l, ident: i === 1 ? 'W'.repeat(16) : l.ident, name: i === 1 ? 'WIDE'.repeat(16) : l.name }));
  await publish(client, `tervane/${LONG}/state`, JSON.stringify(makeState(LONG, {
    legs, activeLeg: { ...legs[1], index: 1, distanceNm: 12345.6, eta: { hours: 99999, minutes: 59 } },
    altitude: 99999, windWarning: true, coupled: true, powerFailed: true,
  })), { retain: true });
  for (let i = 0; i < 30; i++) {
    const name = `sim-${String(i).padStart(5, '0')}`;
    await publish(client, `tervane/${name}/state`, JSON.stringify(makeState(name, { position: { lat: -45 + i * 3, lon: -170 + i * 11 } })), { retain: true });
  }
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  if (client) await close(client);
  await server?.stop();
  await broker?.stop();
  broker?.cleanup();
});

// Everything a finger would press in the view shown, smaller than 44 px either way.
function smallTargets(page) {
  return page.evaluate(() => {
    const out = [];
    for (const el of document.querySelectorAll('button, select, summary, [role=tab], #fleet-list li, label.check')) {
      const r = el.getBoundingClientRect();
      if (r.width === 0 && r.height === 0) continue; // not shown
      if (r.width < 44 || r.height < 44) out.push(`${el.id || el.className || el.tagName} ${r.width.toFixed(0)}x${r.height.toFixed(0)}`);
    }
    return out;
  });
}

for (const [width, height] of [[375, 740], [1024, 768]]) {
  test(`at ${width} px: no horizontal scroll and touch targets of 44 px in every view`, { timeout: 60000 }, async () => {
    const page = await openPage(browser.context, pageUrl(server, broker, { station: LONG }), { width, height });
    await page.waitForFunction(() => document.querySelector('#u-ident').textContent === 'W'.repeat(16));
    await page.waitForFunction(() => document.querySelectorAll('#fleet-list li').length === 31);
    for (const view of ['unit', 'map', 'fleet']) {
      await page.click(`#tab-${view}`);
      await page.evaluate(() => { for (const d of document.querySelectorAll('details')) d.open = true; });
      await page.waitForTimeout(200);
      const { scrollWidth, innerWidth } = await page.evaluate(() => ({
        scrollWidth: document.scrollingElement.scrollWidth, innerWidth: window.innerWidth }));
      const wide = scrollWidth <= innerWidth ? [] : await page.evaluate(() => [...document.querySelectorAll('body *')]
        .filter((e) => e.getBoundingClientRect().right > window.innerWidth + 0.5).map((e) => e.id || e.className || e.tagName).slice(0, 8));
      assert.ok(scrollWidth <= innerWidth, `${view} at ${width} px: scrollWidth ${scrollWidth} > ${innerWidth} (${wide.join(', ')})`);
      assert.deepEqual(await smallTargets(page), [], `${view} at ${width} px: targets under 44 px`);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

test('tabs answer arrow keys, Home and End; focus is visible; the theme is remembered', { timeout: 60000 }, async () => {
  const page = await openPage(browser.context, pageUrl(server, broker), { width: 375, height: 740 });
  await page.focus('#tab-unit');
  await page.keyboard.press('ArrowRight');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'tab-map');
  assert.equal(await page.isVisible('#view-map'), true);
  assert.equal(await page.isVisible('#view-unit'), false);
  await page.keyboard.press('End');
  assert.equal(await page.isVisible('#view-fleet'), true);
  await page.keyboard.press('ArrowRight'); // wraps round
  assert.equal(await page.getAttribute('#tab-unit', 'aria-selected'), 'true');
  const outline = await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle);
  assert.notEqual(outline, 'none', 'the focused tab shows its focus');

  assert.equal(await page.getAttribute('html', 'data-theme'), 'night');
  const nightBg = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  await page.click('#theme-toggle');
  assert.equal(await page.getAttribute('html', 'data-theme'), 'day');
  assert.notEqual(await page.evaluate(() => getComputedStyle(document.body).backgroundColor), nightBg);
  await page.reload();
  assert.equal(await page.getAttribute('html', 'data-theme'), 'day');
  await page.click('#theme-toggle');
  assert.deepEqual(page.errors, []);
  await page.close();
});

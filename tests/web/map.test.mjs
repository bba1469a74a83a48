// The map's own controls on a still station: wheel zoom about the pointer, drag to
// pan (which stops following), pinch, the follow toggle, the finer land loaded only
// when zoomed in, the other stations drawn, and no frame drawn while nothing changes.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { requireEnvironment } from './support/env.mjs';
import { startBroker } from './support/broker.mjs';
import { startServer, launchBrowser, openPage, pageUrl } from './support/page.mjs';
import { connectClient, publish, close } from './support/mqtt.mjs';
import { makeState } from './support/fixtures.mjs';
import { decodePng, hexColour, near } from './support/png.mjs';

requireEnvironment();

let broker;
let server;
let browser;
let client;
let page;
const fetched = [];
const OTHER = { lat: 50.5, lon: 1.5 };

before(async () => {
  broker = await startBroker();
  server = await startServer();
  client = await connectClient(broker);
  await publish(client, 'tervane/demo/state', JSON.stringify(makeState('demo')), { retain: true });
  await publish(client, 'tervane/other/state', JSON.stringify(makeState('other', { position: OTHER })), { retain: true });
  browser = await launchBrowser({ width: 1024, height: 768 });
  browser.context.on('request', (r) => fetched.push(new URL(r.url()).pathname));
  page = await openPage(browser.context, pageUrl(server, broker, { station: 'demo', view: 'map' }));
  await page.waitForFunction(() => window.tervane.map.bg?.res === 110 && window.tervane.store.stations.size === 2);
});

after(async () => {
  if (page) assert.deepEqual(page.errors, []);
  await browser?.close();
  if (client) await close(client);
  await server?.stop();
  await broker?.stop();
  broker?.cleanup();
});

const view = () => page.evaluate(() => ({ nm: window.tervane.map.nmPerPx, follow: window.tervane.map.follow }));
const pixelOf = (p) => page.evaluate(([lat, lon]) => window.tervane.pixelOf(lat, lon), [p.lat, p.lon]);

test('at the start: following the aircraft, 1:110m land only, the other station drawn, no idle frames', { timeout: 60000 }, async () => {
  assert.equal((await view()).follow, true);
  const box = await page.locator('#map-canvas').boundingBox();
  const plane = await pixelOf(makeState('demo').position);
  assert.ok(Math.abs(plane.x - (box.x + box.width / 2)) < 1 && Math.abs(plane.y - (box.y + box.height / 2)) < 1, 'the aircraft in the middle');
  assert.ok(fetched.includes('/data/countries-110m.json'));
  assert.ok(!fetched.some((f) => f.includes('50m')), 'the 1:50m atlas not loaded yet');

  const pal = await page.evaluate(() => window.tervane.palette());
  // Other stations are redrawn at most twice a second: give the dot a few frames.
  const o = await pixelOf(OTHER);
  let colour;
  for (let tries = 0; tries < 10; tries++) {
    colour = decodePng(await page.screenshot()).pixel(o.x, o.y);
    if (near(colour, hexColour(pal.other))) break;
    await page.waitForTimeout(300);
  }
  assert.ok(near(colour, hexColour(pal.other)), `the other station at ${o.x},${o.y}: ${colour}`);

  // Once what the start brought in is drawn, nothing more is.
  const count = () => page.evaluate(() => window.tervaneDiagnostics.frameCount);
  let frames = await count();
  for (let settled = 0, tries = 0; settled < 3; tries++) {
    assert.ok(tries < 20, `frames kept coming for 6 s with nothing changing (${frames})`);
    await page.waitForTimeout(300);
    const n = await count();
    settled = n === frames ? settled + 1 : 0;
    frames = n;
  }
  await page.waitForTimeout(1500);
  assert.equal(await count(), frames, 'frames drawn with nothing changed');
});

test('wheel zoom keeps the point under the pointer; the 1:50m land comes when zoomed in', { timeout: 60000 }, async () => {
  await page.click('#map-follow'); // off: the wheel zooms about the pointer
  const target = { lat: 49.0, lon: 2.5 };
  const before = await pixelOf(target);
  const nm0 = (await view()).nm;
  await page.mouse.move(before.x, before.y);
  await page.mouse.wheel(0, -100);
  await page.waitForFunction((nm) => window.tervane.map.nmPerPx < nm, nm0);
  assert.ok(Math.abs((await view()).nm - nm0 / 1.25) < 1e-9, 'one notch: 1.25 times');
  await page.evaluate(() => new Promise(requestAnimationFrame));
  const after = await pixelOf(target);
  assert.ok(Math.hypot(after.x - before.x, after.y - before.y) < 1.5, `the point stayed under the pointer: ${JSON.stringify([before, after])}`);
  for (let i = 0; i < 3; i++) await page.mouse.wheel(0, -100);
  await page.waitForFunction(() => window.tervane.map.bg?.res === 50, null, { timeout: 10000 });
  assert.ok(fetched.includes('/data/countries-50m.json'));
});

test('dragging pans and stops following; the toggle brings the aircraft back to the middle', { timeout: 60000 }, async () => {
  await page.click('#map-follow');
  assert.equal((await view()).follow, true);
  const p = makeState('demo').position;
  // The map re-centres on the aircraft in a frame after the click: measure after it.
  await page.waitForFunction(([lat, lon]) => {
    const q = window.tervane.pixelOf(lat, lon);
    const r = document.querySelector('#map-canvas').getBoundingClientRect();
    return q && Math.hypot(q.x - (r.left + r.width / 2), q.y - (r.top + r.height / 2)) < 1;
  }, [p.lat, p.lon]);
  const a = await pixelOf(p);
  await page.mouse.move(400, 400);
  await page.mouse.down();
  await page.mouse.move(450, 430, { steps: 5 });
  await page.mouse.move(500, 460, { steps: 5 });
  await page.mouse.up();
  assert.equal((await view()).follow, false);
  await page.evaluate(() => new Promise(requestAnimationFrame));
  const b = await pixelOf(p);
  assert.ok(Math.abs(b.x - a.x - 100) < 3 && Math.abs(b.y - a.y - 60) < 3, `the map moved with the pointer: ${JSON.stringify([a, b])}`);
  assert.equal(await page.getAttribute('#map-follow', 'aria-pressed'), 'false');
  await page.click('#map-follow');
  await page.evaluate(() => new Promise(requestAnimationFrame));
  const c = await pixelOf(p);
  assert.ok(Math.hypot(c.x - a.x, c.y - a.y) < 1, 'back in the middle');
});

test('a pinch zooms', { timeout: 60000 }, async () => {
  const cdp = await page.context().newCDPSession(page);
  const nm0 = (await view()).nm;
  const touch = (type, d) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x: 500 - d, y: 400, id: 1 }, { x: 500 + d, y: 400, id: 2 }] });
  await touch('touchStart', 50);
  for (let d = 60; d <= 150; d += 10) await touch('touchMove', d);
  await touch('touchEnd', 0);
  await page.waitForFunction((nm) => window.tervane.map.nmPerPx < nm / 2, nm0, { timeout: 3000 });
});

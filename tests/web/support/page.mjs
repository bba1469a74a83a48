// The page's server and the headless browser. The page is served by
// `tervane-link serve` (or, where that binary has no such command, Python's
// http.server); the browser is the system's headless Chromium, never a download.

import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { env, playwright } from './env.mjs';
import { start, stop, waitForOutput } from './procs.mjs';
import { freePort } from './broker.mjs';

export async function startServer({ root = env.webRoot, logFile } = {}) {
  // TERVANE_WEB_SERVER=python serves with Python's http.server instead (development).
  const hasServe = process.env.TERVANE_WEB_SERVER !== 'python'
    && spawnSync(env.link, ['serve', '--help'], { stdio: 'ignore' }).status === 0;
  if (hasServe) {
    const proc = start(env.link, ['serve', '--http', '0', '--root', root], { logFile });
    const m = await waitForOutput(proc, /serving .* on (http:\/\/127\.0\.0\.1:\d+)\//);
    return { url: m[1], proc, stop: () => stop(proc) };
  }
  const port = await freePort();
  const proc = start('python3', ['-m', 'http.server', '--bind', '127.0.0.1', '--directory', root, String(port)], { logFile });
  await waitForOutput(proc, /Serving HTTP/);
  return { url: `http://127.0.0.1:${port}`, proc, stop: () => stop(proc) };
}

export const BROWSER_ARGS = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

// A browser with a fresh profile; close() also removes the profile.
export async function launchBrowser({ width = 1024, height = 768 } = {}) {
  const { chromium } = playwright();
  const dataDir = mkdtempSync(path.join(os.tmpdir(), 'tervane-chromium-'));
  const context = await chromium.launchPersistentContext(dataDir, {
    executablePath: env.chromium,
    headless: true,
    args: BROWSER_ARGS,
    viewport: { width, height },
  });
  return {
    context,
    async close() {
      await context.close().catch(() => {});
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}

// Opens the page; errors thrown in it and CSP violations are collected in .errors.
export async function openPage(context, url, { width, height, waitUntil = 'load' } = {}) {
  const page = await context.newPage();
  if (width) await page.setViewportSize({ width, height: height ?? 800 });
  const errors = [];
  page.on('pageerror', (e) => errors.push(`pageerror: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error' && !/WebSocket connection|ERR_CONNECTION_REFUSED/.test(m.text())) errors.push(`console: ${m.text()}`);
  });
  page.errors = errors;
  await page.goto(url, { waitUntil });
  return page;
}

export function pageUrl(server, broker, params = {}) {
  const q = new URLSearchParams({ broker: broker.wsUrl, ...params });
  return `${server.url}/index.html?${q}`;
}

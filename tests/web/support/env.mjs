// The environment the browser tests run in: binaries and folders from variables,
// with defaults for a run by hand from the source tree. When the browser or the broker
// is missing the file is skipped (exit 77, and a line ctest can match), unless
// TERVANE_REQUIRE_DATA=1 makes that a failure.

import { accessSync, constants, existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoRoot = path.resolve(here, '../../..');
const simDir = process.env.TERVANE_SIM_DIR || path.join(repoRoot, 'build/release/sim');

export const env = {
  simDir,
  link: process.env.TERVANE_LINK || path.join(simDir, 'tervane-link'),
  sim: process.env.TERVANE_SIM || path.join(simDir, 'tervane-sim'),
  webRoot: process.env.TERVANE_WEB_ROOT || path.join(simDir, 'web'),
  webModules: process.env.TERVANE_WEB_MODULES || path.join(repoRoot, '.cache/web/node_modules'),
  chromium: process.env.TERVANE_CHROMIUM || '/usr/bin/chromium-headless-shell',
  mosquitto: process.env.MOSQUITTO || '/usr/sbin/mosquitto',
  requireData: process.env.TERVANE_REQUIRE_DATA === '1',
};

function executable(p) {
  try {
    accessSync(p, constants.X_OK);
    return true;
  } catch {
    return false;
  }
}

// Checks what a test file needs; `needs` lists extra keys of env (e.g. 'sim', 'link').
export function requireEnvironment(needs = []) {
  const missing = [];
  if (!executable(env.chromium)) missing.push(`the browser ${env.chromium} (TERVANE_CHROMIUM)`);
  if (!executable(env.mosquitto)) missing.push(`the broker ${env.mosquitto} (MOSQUITTO)`);
  if (!existsSync(path.join(env.webModules, 'playwright-core'))) missing.push(`playwright-core in ${env.webModules} (TERVANE_WEB_MODULES)`);
  if (!existsSync(path.join(env.webRoot, 'index.html'))) missing.push(`the staged page ${env.webRoot}/index.html (TERVANE_WEB_ROOT)`);
  for (const k of needs) if (!executable(env[k])) missing.push(`${env[k]}`);
  if (!missing.length) return;
  const text = 'missing ' + missing.join(', ');
  if (env.requireData) throw new Error(`tervane-web: ${text} (TERVANE_REQUIRE_DATA=1)`);
  console.log(`tervane-web: skipped: ${text}`);
  process.exit(77);
}

const requireFromModules = () => createRequire(path.join(env.webModules, 'noop.js'));

export function playwright() {
  return requireFromModules()('playwright-core');
}

export function mqttModule() {
  return requireFromModules()('mqtt');
}

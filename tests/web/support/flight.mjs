// A unit flying a scenario in real time (tervane-sim run --real-time) and
// `tervane-link publish` beside it. The caller holds the machine's shared areas.

import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { env } from './env.mjs';
import { start, stop } from './procs.mjs';

export const QUICK_FLIGHT = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'quick-flight.json');

export function startSim(dir, scenario = QUICK_FLIGHT) {
  return start(env.sim, ['run', scenario, '--real-time', '--quiet', '--sim-dir', env.simDir, '--snapshots', dir],
    { logFile: path.join(dir, 'sim.log'), cwd: dir });
}

export function startPublisher(broker, dir, station = 'demo', extra = []) {
  return start(env.link, ['publish', '--broker', broker.url, '--station', station, ...extra],
    { logFile: path.join(dir, `publish-${station}.log`) });
}

export function startFleet(broker, dir, stations, rate = 1, extra = []) {
  return start(env.link, ['simulate', '--broker', broker.url, '--stations', String(stations), '--rate', String(rate), ...extra],
    { logFile: path.join(dir, 'simulate.log') });
}

export { stop };

// Child processes that never outlive the test: each runs in a process group of its
// own, and every group still running is killed when the test process ends, however it
// ends (a failed assertion, an exception, a signal).

import { spawn } from 'node:child_process';
import { createWriteStream } from 'node:fs';

const running = new Set();

function killAll() {
  for (const c of running) {
    try { process.kill(-c.pid, 'SIGKILL'); } catch { /* gone already */ }
  }
  running.clear();
}
process.on('exit', killAll);
for (const sig of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
  process.on(sig, () => { killAll(); process.exit(1); });
}

// Starts a program; its output goes to logFile (stdout and stderr) and is kept in
// .output for what tests wait on.
export function start(cmd, args, { logFile, env, cwd } = {}) {
  const child = spawn(cmd, args, { detached: true, stdio: ['ignore', 'pipe', 'pipe'], env: env ?? process.env, cwd });
  const log = logFile ? createWriteStream(logFile, { flags: 'a' }) : null;
  child.output = '';
  const take = (d) => {
    const s = d.toString();
    if (child.output.length < 1e6) child.output += s;
    if (log) log.write(s);
  };
  child.stdout.on('data', take);
  child.stderr.on('data', take);
  child.exited = new Promise((resolve) => {
    child.on('exit', (code, signal) => {
      running.delete(child);
      if (log) log.end();
      resolve({ code, signal });
    });
  });
  running.add(child);
  child.describe = `${cmd} ${args.join(' ')}`;
  return child;
}

// Stops a program: SIGTERM to its group, SIGKILL if it lingers.
export async function stop(child, signal = 'SIGTERM', graceMs = 3000) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return child ? child.exited : null;
  try { process.kill(-child.pid, signal); } catch { /* gone */ }
  const t = setTimeout(() => { try { process.kill(-child.pid, 'SIGKILL'); } catch { /* gone */ } }, graceMs);
  const r = await child.exited;
  clearTimeout(t);
  return r;
}

export function stopAll() {
  return Promise.all([...running].map((c) => stop(c)));
}

// Waits until fn() returns something truthy, or fails with what it waited for.
export async function eventually(fn, { timeoutMs = 10000, stepMs = 100, what = 'a condition' } = {}) {
  const end = Date.now() + timeoutMs;
  let last;
  for (;;) {
    try {
      last = await fn();
      if (last) return last;
    } catch (e) {
      last = e;
    }
    if (Date.now() > end) throw new Error(`timed out after ${timeoutMs} ms waiting for ${what} (last: ${last instanceof Error ? last.message : JSON.stringify(last)})`);
    await new Promise((r) => setTimeout(r, stepMs));
  }
}

export function waitForOutput(child, re, timeoutMs = 10000) {
  return eventually(() => {
    if (child.exitCode !== null) throw new Error(`${child.describe} exited (${child.exitCode}): ${child.output.slice(-500)}`);
    return child.output.match(re);
  }, { timeoutMs, what: `${re} from ${child.describe}` });
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A private Mosquitto for one test file: plain MQTT and WebSockets on free loopback
// ports, nothing kept on disk, its log in the test's directory. The access-list
// variant lets in only users with passwords: `station` writes its own topics, `fleet`
// writes anything, `reader` may only read states and online, `pilot` may also write
// requests.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync, rmSync, chmodSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { env } from './env.mjs';
import { start, stop, eventually } from './procs.mjs';

export function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.unref();
    s.on('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

function canConnect(port) {
  return new Promise((resolve) => {
    const c = net.connect(port, '127.0.0.1');
    c.on('connect', () => { c.destroy(); resolve(true); });
    c.on('error', () => resolve(false));
  });
}

export const PASSWORDS = { station: 'station-pw', fleet: 'fleet-pw', reader: 'reader-pw', pilot: 'pilot-pw' };

export async function startBroker({ acl = false, dir, wsPort } = {}) {
  dir = dir ?? mkdtempSync(path.join(os.tmpdir(), 'tervane-web-'));
  const port = await freePort();
  wsPort = wsPort ?? await freePort();
  const lines = [
    `listener ${port} 127.0.0.1`,
    `listener ${wsPort} 127.0.0.1`,
    'protocol websockets',
    'persistence false',
    'max_queued_messages 100000',
    `log_dest file ${path.join(dir, 'mosquitto.log')}`,
    'log_type error', 'log_type warning', 'log_type notice', 'log_type information',
  ];
  if (process.getuid && process.getuid() === 0) lines.push('user root');
  if (acl) {
    const pw = path.join(dir, 'passwords');
    writeFileSync(pw, '');
    for (const [user, pass] of Object.entries(PASSWORDS)) {
      execFileSync('mosquitto_passwd', ['-b', pw, user, pass]);
    }
    chmodSync(pw, 0o600);
    const aclFile = path.join(dir, 'acl');
    writeFileSync(aclFile, [
      'pattern write tervane/%u/state',
      'pattern write tervane/%u/online',
      'pattern write tervane/%u/com',
      'pattern write tervane/%u/pgr',
      'pattern read tervane/%u/request',
      '',
      'user fleet',
      'topic readwrite tervane/#',
      '',
      'user reader',
      'topic read tervane/+/state',
      'topic read tervane/+/online',
      '',
      'user pilot',
      'topic read tervane/+/state',
      'topic read tervane/+/online',
      'topic write tervane/+/request',
      '',
    ].join('\n'));
    chmodSync(aclFile, 0o600);
    lines.push('allow_anonymous false', `password_file ${pw}`, `acl_file ${aclFile}`);
  } else {
    lines.push('allow_anonymous true');
  }
  const conf = path.join(dir, 'mosquitto.conf');
  writeFileSync(conf, lines.join('\n') + '\n');
  const proc = start(env.mosquitto, ['-c', conf], { logFile: path.join(dir, 'mosquitto.out') });
  await eventually(async () => {
    if (proc.exitCode !== null) throw new Error(`mosquitto exited: ${proc.output}`);
    return (await canConnect(port)) && (await canConnect(wsPort));
  }, { timeoutMs: 10000, what: 'mosquitto to listen' });
  return {
    dir,
    port,
    wsPort,
    url: `mqtt://127.0.0.1:${port}`,
    wsUrl: `ws://127.0.0.1:${wsPort}`,
    proc,
    async stop() {
      await stop(proc);
    },
    cleanup() {
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

// The page's settings from its address: ?broker=ws://host:9001&station=NAME&username=U
// (a password is never taken from the address: the settings panel asks for it).

import { validStationName } from './state.js';

export function readConfig(loc = window.location) {
  const q = new URLSearchParams(loc.search);
  const host = loc.hostname || '127.0.0.1';
  let broker = q.get('broker') || `ws://${host.includes(':') ? `[${host}]` : host}:9001`;
  let brokerError = '';
  try {
    const u = new URL(broker);
    if (u.protocol !== 'ws:' && u.protocol !== 'wss:') throw new Error('not ws:// or wss://');
  } catch (e) {
    brokerError = `Broker address ${broker} refused (${e.message}); expected ws://HOST:PORT or wss://HOST:PORT`;
    broker = '';
  }
  const station = q.get('station');
  const stale = Number(q.get('stale'));
  const view = q.get('view');
  return {
    broker,
    brokerError,
    station: station && validStationName(station) ? station : null,
    username: q.get('username') || '',
    staleMs: Number.isFinite(stale) && stale >= 2 && stale <= 3600 ? stale * 1000 : 30000,
    view: ['unit', 'map', 'fleet'].includes(view) ? view : null,
  };
}

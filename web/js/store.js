// Every station heard: its last state, its program, whether it is online, and which
// one the views follow. Views subscribe and are told which stations changed.

import { decodeState, parseTopic, MAX_MESSAGE_BYTES } from './state.js';
import { countIgnored, countBadFields, diagnostics } from './diagnostics.js';

const TRAIL_POINTS = 600;
const TRAIL_MS = 10 * 60 * 1000;

export class Store {
  constructor({ staleMs = 30000, followed = null } = {}) {
    this.staleMs = staleMs;
    this.stations = new Map();
    this.followed = followed;
    this.followFixed = followed !== null;
    this.listeners = [];
  }

  onChange(fn) { this.listeners.push(fn); }

  emit(names, what) {
    for (const fn of this.listeners) fn(names, what);
  }

  station(name) {
    let s = this.stations.get(name);
    if (!s) {
      s = {
        name,
        state: null,
        legs: [],
        online: null, // from the online topic: true, false, or null (not heard)
        stale: false,
        lastSeen: 0,
        trail: [],
        writable: 'unknown', // 'unknown' | 'checking' | 'yes' | 'no'
        writeError: '',
      };
      this.stations.set(name, s);
      this.emit([name], 'added');
    }
    return s;
  }

  isOffline(s) {
    return s.online === false || s.stale || (s.state !== null && s.state.unit === 'none');
  }

  // One message from the broker. Returns the station touched, or null.
  handleMessage(topic, payload, retained, now = performance.now()) {
    diagnostics.messages++;
    const t = parseTopic(topic);
    if (!t) { countIgnored('topic'); return null; }
    const bytes = payload.length;
    if (t.kind === 'online') {
      if (bytes > 16) { countIgnored('online'); return null; }
      const text = new TextDecoder().decode(payload);
      if (text !== 'online' && text !== 'offline') { countIgnored('online'); return null; }
      const s = this.station(t.station);
      s.online = text === 'online';
      if (s.online) s.lastSeen = now;
      this.emit([s.name], 'online');
      return s;
    }
    if (t.kind !== 'state') { countIgnored('topic'); return null; }
    if (bytes > MAX_MESSAGE_BYTES) { countIgnored('oversized'); return null; } // before decoding it
    let text;
    try {
      text = new TextDecoder('utf-8', { fatal: true }).decode(payload);
    } catch {
      countIgnored('notUtf8');
      return null;
    }
    const r = decodeState(text, t.station);
    if (r.error) { countIgnored(r.error); return null; }
    if (r.badFields) countBadFields(r.badFields);
    diagnostics.states++;
    const s = this.station(t.station);
    const st = r.state;
    s.state = st;
    if (st.legs !== undefined) s.legs = st.legs;
    // A retained state from a publisher long gone is stale from the start.
    const age = st.time !== null ? Date.now() - st.time : 0;
    s.lastSeen = retained && age > this.staleMs ? now - age : now;
    s.stale = now - s.lastSeen > this.staleMs;
    if (this.followed === null && st.unit !== null) this.followed = s.name;
    // Only the followed aircraft's trail is drawn, so only it is kept: a fleet's
    // trails would grow by hundreds of points a station for ten minutes.
    if (st.position && !s.stale && s.name === this.followed) this.addTrail(s, st.position, now);
    this.emit([s.name], 'state');
    return s;
  }

  addTrail(s, p, now) {
    const tr = s.trail;
    const last = tr[tr.length - 1];
    if (last && last.lat === p.lat && last.lon === p.lon) return;
    // A jump of more than about 30 nm (a moved aircraft) starts a new trail.
    if (last && (Math.abs(last.lat - p.lat) > 0.5 || Math.abs(last.lon - p.lon) > 0.5 / Math.max(0.1, Math.cos(p.lat * Math.PI / 180)))) tr.length = 0;
    tr.push({ lat: p.lat, lon: p.lon, t: now });
    while (tr.length > TRAIL_POINTS || (tr.length && now - tr[0].t > TRAIL_MS)) tr.shift();
  }

  // Marks stations whose state stopped arriving; called about once a second.
  checkStale(now = performance.now()) {
    const changed = [];
    for (const s of this.stations.values()) {
      const stale = s.lastSeen > 0 && now - s.lastSeen > this.staleMs;
      if (stale !== s.stale) {
        s.stale = stale;
        changed.push(s.name);
      }
    }
    if (changed.length) this.emit(changed, 'stale');
  }

  follow(name) {
    if (!this.stations.has(name)) return;
    const before = this.followedStation();
    if (before && before.name !== name) before.trail = [];
    this.followed = name;
    this.emit([name], 'follow');
  }

  followedStation() {
    return this.followed ? this.stations.get(this.followed) ?? null : null;
  }
}

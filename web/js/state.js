// Decoding of one station's state message (tervane/<station>/state).
// Everything here comes from the network: each field is checked for its type and
// range, and whatever cannot be used becomes null instead of a guess. A message that
// cannot be a state at all is refused with a kind, which the diagnostics count.

export const MAX_MESSAGE_BYTES = 64 * 1024;
export const MAX_LEGS = 99;
const MAX_IDENT = 16;
const MAX_NAME = 64;
const STATION_RE = /^[A-Za-z0-9_-]{1,64}$/;
const UNITS = new Set(['online', 'off', 'none']);

export function validStationName(name) {
  return typeof name === 'string' && STATION_RE.test(name);
}

// Splits tervane/<station>/<kind>; null for any other topic.
export function parseTopic(topic) {
  if (typeof topic !== 'string' || topic.length > 128) return null;
  const parts = topic.split('/');
  if (parts.length !== 3 || parts[0] !== 'tervane' || !validStationName(parts[1])) return null;
  return { station: parts[1], kind: parts[2] };
}

class Fields {
  constructor() { this.bad = 0; }
  // A finite number within [lo, hi], or null (counted when present but unusable).
  num(v, lo, hi) {
    if (v === undefined || v === null) return null;
    if (typeof v === 'number' && Number.isFinite(v) && v >= lo && v <= hi) return v;
    this.bad++;
    return null;
  }
  int(v, lo, hi) {
    const n = this.num(v, lo, hi);
    if (n === null) return null;
    if (!Number.isInteger(n)) { this.bad++; return null; }
    return n;
  }
  bool(v) {
    if (v === undefined || v === null) return null;
    if (typeof v === 'boolean') return v;
    this.bad++;
    return null;
  }
  str(v, max) {
    if (v === undefined || v === null) return null;
    if (typeof v === 'string' && v.length <= max) return v;
    this.bad++;
    return null;
  }
  obj(v) {
    if (v === undefined || v === null) return null;
    if (typeof v === 'object' && !Array.isArray(v)) return v;
    this.bad++;
    return null;
  }
  position(lat, lon) {
    const la = this.num(lat, -90, 90);
    const lo = this.num(lon, -180, 180);
    return la === null || lo === null ? null : { lat: la, lon: lo };
  }
}

function decodeLeg(f, raw) {
  const o = f.obj(raw);
  if (!o) return null;
  const pos = f.position(o.lat, o.lon);
  return {
    ident: f.str(o.ident, MAX_IDENT) ?? '',
    name: f.str(o.name, MAX_NAME) ?? '',
    lat: pos ? pos.lat : null,
    lon: pos ? pos.lon : null,
  };
}

// Returns {state, badFields} or {error: kind}, for a payload its receiver has already
// held to MAX_MESSAGE_BYTES; `topicStation` is the station its topic names.
export function decodeState(text, topicStation) {
  let raw;
  try {
    raw = JSON.parse(text);
  } catch {
    return { error: 'notJson' };
  }
  if (raw === null || typeof raw !== 'object' || Array.isArray(raw)) return { error: 'notObject' };
  if (raw.v !== 1) return { error: 'version' };
  if (!validStationName(raw.station) || raw.station !== topicStation) return { error: 'station' };

  const f = new Fields();
  const unit = UNITS.has(raw.unit) ? raw.unit : null;
  if (unit === null) f.bad++;
  const s = {
    station: raw.station,
    seq: f.int(raw.seq, 0, Number.MAX_SAFE_INTEGER),
    time: f.num(raw.time, 0, 8.64e15),
    unit,
    model: f.int(raw.model, 0, 65535),
    position: null,
    heading: f.num(raw.heading, 0, 360),
    track: f.num(raw.track, 0, 360),
    altitude: f.num(raw.altitude, -2000, 100000),
    groundSpeed: f.num(raw.groundSpeed, 0, 5000),
    desiredTrack: f.num(raw.desiredTrack, 0, 360),
    commandedHeading: f.num(raw.commandedHeading, 0, 360),
    coupled: f.bool(raw.coupled),
    windCorrected: f.bool(raw.windCorrected),
    windWarning: f.bool(raw.windWarning),
    powerFailed: f.bool(raw.powerFailed),
    requests: f.bool(raw.requests),
    program: null,
    activeLeg: null,
    legs: undefined, // undefined: not in this message; the last ones stay
  };
  const pos = f.obj(raw.position);
  if (pos) s.position = f.position(pos.lat, pos.lon);

  const prog = f.obj(raw.program);
  if (prog) {
    s.program = {
      checksum: f.int(prog.checksum, -2147483648, 4294967295),
      legCount: f.int(prog.legCount, 0, MAX_LEGS),
    };
  }

  const al = f.obj(raw.activeLeg);
  if (al) {
    const p = f.position(al.lat, al.lon);
    const eta = f.obj(al.eta);
    s.activeLeg = {
      ident: f.str(al.ident, MAX_IDENT) ?? '',
      name: f.str(al.name, MAX_NAME) ?? '',
      lat: p ? p.lat : null,
      lon: p ? p.lon : null,
      index: f.int(al.index, 0, MAX_LEGS - 1),
      distanceNm: f.num(al.distanceNm, 0, 1e5),
      eta: eta ? { hours: f.int(eta.hours, 0, 1e5), minutes: f.int(eta.minutes, 0, 59) } : null,
    };
  }

  if (raw.legs !== undefined) {
    if (Array.isArray(raw.legs) && raw.legs.length <= MAX_LEGS) {
      s.legs = raw.legs.map((l) => decodeLeg(f, l) ?? { ident: '', name: '', lat: null, lon: null });
    } else {
      f.bad++;
    }
  }
  return { state: s, badFields: f.bad };
}

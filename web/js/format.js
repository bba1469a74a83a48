// How numbers from the state are shown; a missing value is a dash.

const DASH = '—';

export function degrees(v) {
  if (v === null || v === undefined) return DASH;
  return String(Math.round(v) % 360).padStart(3, '0') + '°';
}

export function nm(v) {
  if (v === null || v === undefined) return DASH;
  return (v < 100 ? v.toFixed(1) : Math.round(v).toString()) + ' nm';
}

export function knots(v) {
  if (v === null || v === undefined) return DASH;
  return Math.round(v) + ' kt';
}

export function feet(v) {
  if (v === null || v === undefined) return DASH;
  return Math.round(v).toLocaleString('en-US') + ' ft';
}

export function eta(e) {
  if (!e || e.hours === null || e.minutes === null) return DASH;
  return `${e.hours}:${String(e.minutes).padStart(2, '0')}`;
}

export function latLon(p) {
  if (!p) return DASH;
  const la = `${Math.abs(p.lat).toFixed(2)}${p.lat < 0 ? 'S' : 'N'}`;
  const lo = `${Math.abs(p.lon).toFixed(2)}${p.lon < 0 ? 'W' : 'E'}`;
  return `${la} ${lo}`;
}

// The status words of a station: online/off/none/offline and its flags.
export function statusWords(store, s) {
  if (!s) return ['no station'];
  if (store.isOffline(s)) return ['offline'];
  const st = s.state;
  if (!st) return [s.online ? 'online' : 'waiting'];
  const w = [st.unit ?? 'unknown'];
  if (st.unit === 'online') {
    if (st.coupled) w.push('coupled');
    if (st.windWarning) w.push('wind warning');
    if (st.powerFailed) w.push('power failed');
  } else if (st.powerFailed) {
    w.push('power failed');
  }
  return w;
}

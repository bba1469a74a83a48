// The Map view: an azimuthal equidistant projection centred on the followed aircraft
// (or wherever the map was panned), north up. Water and land with coastlines and
// borders, the program's legs as great circles with their idents, the active leg in
// magenta, the aircraft rotated by its heading with the track it flew, and the other
// stations heard. Drawn in a requestAnimationFrame, only when something changed.
//
// The background (water, land, lines) is drawn into an image of its own and moved
// while the view moves less than BG_SLACK pixels from where it was drawn; everything
// else is projected with that same moved projection, so it lines up with the land.

import { atlas } from './atlas.js';

const R_NM = 3440.065; // the earth's radius in nautical miles
const MIN_NM_PX = 0.01;
const MAX_NM_PX = 8;
const FINE_BELOW_NM_PX = 1.5; // the 1:50m land from this zoom in
const BG_SLACK = 128;
const CLIP_DEG = 150;
const TRAIL_FADE_MS = 10 * 60 * 1000;
const OTHERS_REDRAW_MS = 500;

export const PALETTES = {
  day: {
    water: '#a9d3ef', land: '#efe3c2', coast: '#5f7a8f', border: '#a0649e',
    leg: '#1a2f8a', active: '#d400b4', wpt: '#ffd000', wptEdge: '#3a3000', wptActive: '#d400b4',
    label: '#101010', labelHalo: 'rgba(255,255,255,0.85)', aircraft: '#d01010', aircraftEdge: '#ffffff',
    trail: [208, 16, 16], other: '#1d4fd0', otherOff: '#8a8a8a', text: '#101010', textBg: 'rgba(255,255,255,0.8)',
  },
  night: {
    water: '#0c2233', land: '#3a3626', coast: '#6f8ea6', border: '#9a6a98',
    leg: '#7d9cff', active: '#ff3ce6', wpt: '#ffd000', wptEdge: '#000000', wptActive: '#ff3ce6',
    label: '#f0f0f0', labelHalo: 'rgba(0,0,0,0.8)', aircraft: '#ff2a2a', aircraftEdge: '#000000',
    trail: [255, 42, 42], other: '#58a6ff', otherOff: '#6a6a6a', text: '#f0f0f0', textBg: 'rgba(0,0,0,0.6)',
  },
};

// Overlap of a polygon's longitude bounds with the view's, on a circle of 360°.
function lonOverlap(w, e, lo, hi) {
  if (e < w) e += 360;
  for (const k of [-360, 0, 360]) {
    if (w + k <= hi && e + k >= lo) return true;
  }
  return false;
}

export class MapView {
  constructor(root, store, { onFollowChange }) {
    this.root = root;
    this.store = store;
    this.canvas = root.querySelector('#map-canvas');
    this.ctx = this.canvas.getContext('2d');
    this.followBtn = root.querySelector('#map-follow');
    this.onFollowChange = onFollowChange;
    this.centre = { lat: 50, lon: 5 };
    this.nmPerPx = 2;
    this.follow = true;
    this.visible = false;
    this.dirty = true;
    this.theme = 'night';
    this.w = 0;
    this.h = 0;
    this.dpr = 1;
    this.bg = null;
    this.proj = null; // the projection of the last frame drawn
    this.lastOthersDraw = 0;
    this.othersTimer = null;
    this.request = () => {};
    this.pointers = new Map();
    this.setupInput();
    new ResizeObserver(() => this.resize()).observe(this.canvas.parentElement);
    this.resize();
  }

  setTheme(t) { this.theme = t; this.bg = null; this.invalidate(); }

  setVisible(v) {
    this.visible = v;
    if (v) { this.resize(); this.invalidate(); }
  }

  invalidate() {
    this.dirty = true;
    if (this.visible) this.request();
  }

  // A station changed: redraw at once for the followed one, at most twice a second
  // for the others.
  stationsChanged(names) {
    if (names.includes(this.store.followed)) {
      this.invalidate();
      return;
    }
    if (this.othersTimer) return;
    const wait = Math.max(0, OTHERS_REDRAW_MS - (performance.now() - this.lastOthersDraw));
    this.othersTimer = setTimeout(() => { this.othersTimer = null; this.invalidate(); }, wait);
  }

  resize() {
    const box = this.canvas.parentElement.getBoundingClientRect();
    const w = Math.max(1, Math.round(box.width));
    const h = Math.max(1, Math.round(box.height));
    const dpr = window.devicePixelRatio || 1;
    if (w === this.w && h === this.h && dpr === this.dpr) return;
    this.w = w; this.h = h; this.dpr = dpr;
    this.canvas.width = Math.round(w * dpr);
    this.canvas.height = Math.round(h * dpr);
    this.canvas.style.width = w + 'px';
    this.canvas.style.height = h + 'px';
    this.bg = null;
    this.invalidate();
  }

  setFollow(on) {
    if (this.follow === on) return;
    this.follow = on;
    this.followBtn.setAttribute('aria-pressed', String(on));
    if (this.onFollowChange) this.onFollowChange(on);
    this.invalidate();
  }

  projection(centre, nmPerPx) {
    return d3.geoAzimuthalEquidistant()
      .rotate([-centre.lon, -centre.lat])
      .scale(R_NM / nmPerPx)
      .translate([this.w / 2, this.h / 2])
      .clipAngle(CLIP_DEG)
      .precision(0.7);
  }

  zoomBy(factor, px = this.w / 2, py = this.h / 2) {
    const nm = Math.min(MAX_NM_PX, Math.max(MIN_NM_PX, this.nmPerPx / factor));
    if (nm === this.nmPerPx) return;
    // Keep the point under (px, py) where it is (while following, the aircraft stays
    // in the middle instead).
    const g = !this.follow && this.proj ? this.proj.invert([px, py]) : null;
    this.nmPerPx = nm;
    if (g) this.placeUnder(g, px, py);
    this.invalidate();
  }

  // Moves the centre so that the point g is drawn at (px, py) once the background is
  // drawn again about the new centre. Re-centring an azimuthal projection also turns
  // it a little (north stays up at the centre), so a few steps close in on the place.
  placeUnder(g, px, py) {
    for (let i = 0; i < 4; i++) {
      const P = this.projection(this.centre, this.nmPerPx);
      const p = P(g);
      if (!p || Math.hypot(p[0] - px, p[1] - py) < 0.1) return;
      const c = P.invert([this.w / 2 + p[0] - px, this.h / 2 + p[1] - py]);
      if (!c || !Number.isFinite(c[0]) || !Number.isFinite(c[1])) return;
      this.centre = { lon: c[0], lat: Math.max(-89.9, Math.min(89.9, c[1])) };
    }
  }

  // Pans by (dx, dy) pixels. While the background image is only moved, the picture
  // then moves exactly with the finger: the new centre is found in the background's
  // own projection.
  panBy(dx, dy) {
    const bg = this.bg && this.bg.nmPerPx === this.nmPerPx ? this.bg.proj : this.projection(this.centre, this.nmPerPx);
    const p = bg([this.centre.lon, this.centre.lat]);
    const c = p && bg.invert([p[0] - dx, p[1] - dy]);
    if (!c || !Number.isFinite(c[0]) || !Number.isFinite(c[1])) return;
    this.centre = { lon: c[0], lat: Math.max(-89.9, Math.min(89.9, c[1])) };
    this.setFollow(false);
    this.invalidate();
  }

  setupInput() {
    const cv = this.canvas;
    cv.addEventListener('wheel', (ev) => {
      ev.preventDefault();
      const r = cv.getBoundingClientRect();
      const notches = Math.max(-5, Math.min(5, -ev.deltaY / (ev.deltaMode === 0 ? 100 : 3)));
      this.zoomBy(Math.pow(1.25, notches), ev.clientX - r.left, ev.clientY - r.top);
    }, { passive: false });
    cv.addEventListener('pointerdown', (ev) => {
      cv.setPointerCapture(ev.pointerId);
      this.pointers.set(ev.pointerId, { x: ev.clientX, y: ev.clientY, sx: ev.clientX, sy: ev.clientY, dragging: false });
    });
    cv.addEventListener('pointermove', (ev) => {
      const p = this.pointers.get(ev.pointerId);
      if (!p) return;
      if (this.pointers.size >= 2) {
        const [a, b] = [...this.pointers.values()];
        const before = Math.hypot(a.x - b.x, a.y - b.y);
        p.x = ev.clientX; p.y = ev.clientY;
        const after = Math.hypot(a.x - b.x, a.y - b.y);
        if (before > 10 && after > 10) {
          const r = cv.getBoundingClientRect();
          this.zoomBy(after / before, (a.x + b.x) / 2 - r.left, (a.y + b.y) / 2 - r.top);
        }
        return;
      }
      // A drag starts after a few pixels (a tap is no pan), then follows the pointer
      // from where it went down.
      if (!p.dragging) {
        if (Math.abs(ev.clientX - p.sx) + Math.abs(ev.clientY - p.sy) <= 4) return;
        p.dragging = true;
      }
      const dx = ev.clientX - p.x;
      const dy = ev.clientY - p.y;
      p.x = ev.clientX; p.y = ev.clientY;
      this.panBy(dx, dy);
    });
    const up = (ev) => { this.pointers.delete(ev.pointerId); };
    cv.addEventListener('pointerup', up);
    cv.addEventListener('pointercancel', up);
    cv.addEventListener('keydown', (ev) => {
      const step = 60;
      const k = ev.key;
      if (k === '+' || k === '=') this.zoomBy(1.5);
      else if (k === '-' || k === '_') this.zoomBy(1 / 1.5);
      else if (k === 'f' || k === 'F') this.setFollow(!this.follow);
      else if (k === 'ArrowLeft') this.panBy(step, 0);
      else if (k === 'ArrowRight') this.panBy(-step, 0);
      else if (k === 'ArrowUp') this.panBy(0, step);
      else if (k === 'ArrowDown') this.panBy(0, -step);
      else return;
      ev.preventDefault();
    });
    this.root.querySelector('#map-zoom-in').addEventListener('click', () => this.zoomBy(1.5));
    this.root.querySelector('#map-zoom-out').addEventListener('click', () => this.zoomBy(1 / 1.5));
    this.followBtn.addEventListener('click', () => this.setFollow(!this.follow));
  }

  // Where the view is centred now: the followed aircraft while following.
  viewCentre() {
    if (this.follow) {
      const s = this.store.followedStation();
      const p = s && s.state ? s.state.position : null;
      if (p) this.centre = { lat: p.lat, lon: p.lon };
      else if (s && s.legs.length) {
        const l = s.legs.find((x) => x.lat !== null);
        if (l && !this.centredOnProgram) { this.centre = { lat: l.lat, lon: l.lon }; this.centredOnProgram = true; }
      }
    }
    return this.centre;
  }

  renderBackground(res, data, pal) {
    const bg = this.bg && this.bg.canvas ? this.bg.canvas : document.createElement('canvas');
    bg.width = this.canvas.width;
    bg.height = this.canvas.height;
    const ctx = bg.getContext('2d');
    ctx.setTransform(this.dpr, 0, 0, this.dpr, 0, 0);
    const proj = this.projection(this.centre, this.nmPerPx);
    const path = d3.geoPath(proj, ctx);
    ctx.fillStyle = pal.water;
    ctx.fillRect(0, 0, this.w, this.h);
    if (data) {
      // The view's reach in degrees, with a margin for the slack of moving the image.
      const r = ((Math.hypot(this.w, this.h) / 2 + BG_SLACK * 1.5) * this.nmPerPx) / 60;
      const c = this.centre;
      const maxLat = Math.min(89, Math.abs(c.lat) + r);
      const dl = r / Math.cos((maxLat * Math.PI) / 180);
      ctx.beginPath();
      for (const p of data.polygons) {
        const [[w, s], [e, n]] = p.bounds;
        if (r < 60 && (s > c.lat + r || n < c.lat - r)) continue;
        if (r < 60 && dl < 180 && !lonOverlap(w, e, c.lon - dl, c.lon + dl)) continue;
        path(p.geo);
      }
      ctx.fillStyle = pal.land;
      ctx.fill('evenodd');
      ctx.lineWidth = 1;
      ctx.strokeStyle = pal.coast;
      ctx.beginPath();
      path(data.coast);
      ctx.stroke();
      ctx.strokeStyle = pal.border;
      ctx.beginPath();
      path(data.borders);
      ctx.stroke();
    }
    this.bg = { canvas: bg, proj, nmPerPx: this.nmPerPx, w: this.w, h: this.h, dpr: this.dpr, res: data ? res : 0 };
  }

  render() {
    if (!this.visible || !this.dirty) return;
    this.dirty = false;
    this.lastOthersDraw = performance.now();
    const pal = PALETTES[this.theme] || PALETTES.night;
    const centre = this.viewCentre();
    let res = this.nmPerPx < FINE_BELOW_NM_PX ? 50 : 110;
    let data = atlas(res, () => { this.bg = null; this.invalidate(); });
    if (!data && res === 50) {
      res = 110;
      data = atlas(110, () => { this.bg = null; this.invalidate(); });
    }
    // Reuse the background while the view is within its slack.
    let offset = null;
    const bg = this.bg;
    if (bg && bg.nmPerPx === this.nmPerPx && bg.w === this.w && bg.h === this.h && bg.dpr === this.dpr
        && bg.res === (data ? res : 0)) {
      const p = bg.proj([centre.lon, centre.lat]);
      if (p) {
        const dx = this.w / 2 - p[0];
        const dy = this.h / 2 - p[1];
        if (Math.abs(dx) < BG_SLACK && Math.abs(dy) < BG_SLACK) offset = [dx, dy];
      }
    }
    if (!offset) {
      this.renderBackground(res, data, pal);
      offset = [0, 0];
    }
    offset = offset.map((v) => Math.round(v * this.dpr) / this.dpr);
    const rot = this.bg.proj.rotate();
    const proj = this.projection({ lon: -rot[0], lat: -rot[1] }, this.nmPerPx)
      .translate([this.w / 2 + offset[0], this.h / 2 + offset[1]]);
    this.proj = proj;
    this.offset = offset;

    const ctx = this.ctx;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.drawImage(this.bg.canvas, offset[0] * this.dpr, offset[1] * this.dpr);
    ctx.setTransform(this.dpr, 0, 0, this.dpr, 0, 0);
    const path = d3.geoPath(proj, ctx);

    this.drawOthers(ctx, proj, pal);
    const s = this.store.followedStation();
    if (s) this.drawProgram(ctx, proj, path, pal, s);
    if (s) this.drawAircraft(ctx, proj, pal, s);
    this.drawScale(ctx, pal);
    this.drawStatus(ctx, pal, s);
  }

  drawOthers(ctx, proj, pal) {
    const off = [];
    const on = [];
    for (const s of this.store.stations.values()) {
      if (s.name === this.store.followed || !s.state || !s.state.position) continue;
      const p = proj([s.state.position.lon, s.state.position.lat]);
      if (!p || p[0] < -10 || p[1] < -10 || p[0] > this.w + 10 || p[1] > this.h + 10) continue;
      (this.store.isOffline(s) ? off : on).push(p);
    }
    for (const [list, colour] of [[off, pal.otherOff], [on, pal.other]]) {
      if (!list.length) continue;
      ctx.beginPath();
      for (const p of list) {
        ctx.moveTo(p[0] + 4, p[1]);
        ctx.arc(p[0], p[1], 4, 0, 2 * Math.PI);
      }
      ctx.fillStyle = colour;
      ctx.fill();
    }
  }

  activeIndex(s) {
    const st = s.state;
    if (!st || st.unit !== 'online' || !st.activeLeg || st.activeLeg.index === null) return -1;
    return st.activeLeg.index < s.legs.length ? st.activeLeg.index : -1;
  }

  drawProgram(ctx, proj, path, pal, s) {
    const legs = s.legs;
    const active = this.activeIndex(s);
    ctx.lineCap = 'round';
    ctx.lineJoin = 'round';
    ctx.lineWidth = 2.5;
    ctx.strokeStyle = pal.leg;
    ctx.beginPath();
    for (let i = 1; i < legs.length; i++) {
      const a = legs[i - 1];
      const b = legs[i];
      if (i === active || a.lat === null || b.lat === null) continue;
      path({ type: 'LineString', coordinates: [[a.lon, a.lat], [b.lon, b.lat]] });
    }
    ctx.stroke();
    if (active >= 0 && legs[active].lat !== null) {
      const to = legs[active];
      let from = active > 0 ? legs[active - 1] : null;
      if (active === 0 && s.state.position) from = s.state.position;
      if (from && from.lat !== null) {
        ctx.lineWidth = 5;
        ctx.strokeStyle = pal.active;
        ctx.beginPath();
        path({ type: 'LineString', coordinates: [[from.lon, from.lat], [to.lon, to.lat]] });
        ctx.stroke();
      }
    }
    ctx.font = '600 13px system-ui, sans-serif';
    ctx.textBaseline = 'middle';
    legs.forEach((l, i) => {
      if (l.lat === null) return;
      const p = proj([l.lon, l.lat]);
      if (!p) return;
      ctx.beginPath();
      ctx.arc(p[0], p[1], 6, 0, 2 * Math.PI);
      ctx.fillStyle = i === active ? pal.wptActive : pal.wpt;
      ctx.fill();
      ctx.lineWidth = 1;
      ctx.strokeStyle = pal.wptEdge;
      ctx.stroke();
      ctx.lineWidth = 3;
      ctx.strokeStyle = pal.labelHalo;
      ctx.strokeText(l.ident, p[0] + 10, p[1] - 10);
      ctx.fillStyle = i === active ? pal.wptActive : pal.label;
      ctx.fillText(l.ident, p[0] + 10, p[1] - 10);
    });
  }

  drawAircraft(ctx, proj, pal, s) {
    const now = performance.now();
    const tr = s.trail;
    if (tr.length > 1) {
      ctx.lineWidth = 2;
      let prev = proj([tr[0].lon, tr[0].lat]);
      for (let i = 1; i < tr.length; i++) {
        const p = proj([tr[i].lon, tr[i].lat]);
        if (prev && p) {
          const a = Math.max(0.05, 1 - (now - tr[i].t) / TRAIL_FADE_MS) * 0.8;
          ctx.strokeStyle = `rgba(${pal.trail.join(',')},${a.toFixed(2)})`;
          ctx.beginPath();
          ctx.moveTo(prev[0], prev[1]);
          ctx.lineTo(p[0], p[1]);
          ctx.stroke();
        }
        prev = p;
      }
    }
    const st = s.state;
    if (!st || !st.position || this.store.isOffline(s) || st.unit === 'none') return;
    const p = proj([st.position.lon, st.position.lat]);
    if (!p) return;
    ctx.save();
    ctx.translate(p[0], p[1]);
    ctx.rotate(((st.heading ?? 0) * Math.PI) / 180);
    ctx.beginPath();
    // An aircraft seen from above, nose up before rotation.
    ctx.moveTo(0, -15);
    ctx.lineTo(2.5, -9);
    ctx.lineTo(2.5, -3);
    ctx.lineTo(14, 4);
    ctx.lineTo(14, 7);
    ctx.lineTo(2.5, 3);
    ctx.lineTo(2, 10);
    ctx.lineTo(6, 13);
    ctx.lineTo(6, 15);
    ctx.lineTo(0, 13.5);
    ctx.lineTo(-6, 15);
    ctx.lineTo(-6, 13);
    ctx.lineTo(-2, 10);
    ctx.lineTo(-2.5, 3);
    ctx.lineTo(-14, 7);
    ctx.lineTo(-14, 4);
    ctx.lineTo(-2.5, -3);
    ctx.lineTo(-2.5, -9);
    ctx.closePath();
    ctx.lineWidth = 2;
    ctx.strokeStyle = pal.aircraftEdge;
    ctx.stroke();
    ctx.fillStyle = pal.aircraft;
    ctx.fill();
    ctx.restore();
  }

  drawScale(ctx, pal) {
    const target = 100 * this.nmPerPx;
    const steps = [0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000];
    let nm = steps[0];
    for (const v of steps) if (v <= target) nm = v;
    const px = nm / this.nmPerPx;
    const x = 12;
    const y = this.h - 16;
    ctx.fillStyle = pal.textBg;
    ctx.fillRect(x - 6, y - 20, px + 12, 28);
    ctx.strokeStyle = pal.text;
    ctx.lineWidth = 2;
    ctx.beginPath();
    ctx.moveTo(x, y - 4); ctx.lineTo(x, y); ctx.lineTo(x + px, y); ctx.lineTo(x + px, y - 4);
    ctx.stroke();
    ctx.fillStyle = pal.text;
    ctx.font = '12px system-ui, sans-serif';
    ctx.textBaseline = 'alphabetic';
    ctx.fillText(`${nm} nm`, x, y - 7);
  }

  statusText(s) {
    if (!s) return 'No unit: waiting for a station to publish';
    if (this.store.isOffline(s)) return 'Unit offline';
    const st = s.state;
    if (!st) return 'Waiting for the state';
    if (st.unit === 'off') return 'Unit off';
    const al = st.activeLeg;
    if (al && al.index !== null) {
      const n = st.program && st.program.legCount ? st.program.legCount : s.legs.length;
      return `Leg ${al.index + 1}/${n} to ${al.ident}`;
    }
    return st.program && st.program.checksum === 0 ? 'Unit reloading its program' : 'No active leg';
  }

  drawStatus(ctx, pal, s) {
    const text = (s ? s.name + ': ' : '') + this.statusText(s);
    ctx.font = '600 14px system-ui, sans-serif';
    const w = ctx.measureText(text).width;
    ctx.fillStyle = pal.textBg;
    ctx.fillRect(6, 6, w + 16, 26);
    ctx.fillStyle = pal.text;
    ctx.textBaseline = 'middle';
    ctx.fillText(text, 14, 19);
  }

  // Where a point is drawn, in CSS pixels from the canvas' top left, or null.
  pixelOf(lat, lon) {
    if (!this.proj) return null;
    const p = this.proj([lon, lat]);
    return p ? { x: p[0], y: p[1] } : null;
  }
}

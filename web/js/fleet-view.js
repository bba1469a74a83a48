// The Fleet view: one row per station heard, kept in name order. Rows are made once
// and reused; each frame touches only the rows of stations that changed since the last
// one, so a thousand stations at 1 Hz cost a few rows a frame.

import * as fmt from './format.js';

export class FleetView {
  constructor(root, store, onPick) {
    this.root = root;
    this.store = store;
    this.list = root.querySelector('#fleet-list');
    this.summary = root.querySelector('#fleet-summary');
    this.rows = new Map();
    this.order = []; // station names, sorted, as the rows stand in the list
    this.dirty = new Set();
    this.all = false;
    this.followed = null;
    const pick = (ev) => {
      const li = ev.target.closest('li[data-station]');
      if (li) onPick(li.dataset.station);
    };
    this.list.addEventListener('click', pick);
    this.list.addEventListener('keydown', (ev) => {
      if (ev.key === 'Enter' || ev.key === ' ') {
        ev.preventDefault();
        pick(ev);
      }
    });
  }

  mark(names) {
    for (const n of names) this.dirty.add(n);
  }

  markAll() { this.all = true; }

  makeRow(name) {
    const li = document.createElement('li');
    li.tabIndex = 0;
    li.dataset.station = name;
    const cells = {};
    for (const k of ['name', 'status', 'pos', 'hdg', 'leg', 'gs']) {
      const c = document.createElement('span');
      c.className = 'f-' + k;
      li.append(c);
      cells[k] = c;
    }
    cells.name.textContent = name;
    return { li, cells, offline: null };
  }

  insertRow(name, row) {
    // Binary search for the row's place among those already listed.
    let lo = 0;
    let hi = this.order.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (this.order[mid] < name) lo = mid + 1; else hi = mid;
    }
    const before = lo < this.order.length ? this.rows.get(this.order[lo]).li : null;
    this.list.insertBefore(row.li, before);
    this.order.splice(lo, 0, name);
  }

  static set(el, text) {
    if (el.textContent !== text) el.textContent = text;
  }

  updateRow(s) {
    let row = this.rows.get(s.name);
    if (!row) {
      row = this.makeRow(s.name);
      this.rows.set(s.name, row);
      this.insertRow(s.name, row);
    }
    const st = s.state;
    const off = this.store.isOffline(s);
    const c = row.cells;
    const set = FleetView.set;
    set(c.status, off ? 'offline' : st ? (st.unit ?? '?') : 'online');
    set(c.pos, st ? fmt.latLon(st.position) : '—');
    set(c.hdg, st ? fmt.degrees(st.heading) : '—');
    set(c.leg, st && st.activeLeg ? st.activeLeg.ident || '—' : '—');
    set(c.gs, st ? fmt.knots(st.groundSpeed) : '—');
    if (s.name === this.store.followed && !row.li.classList.contains('followed')) {
      row.li.classList.add('followed');
      row.li.setAttribute('aria-current', 'true');
    }
    if (row.offline !== off) {
      row.offline = off;
      row.li.classList.toggle('offline', off);
    }
  }

  render() {
    const names = this.all ? [...this.store.stations.keys()] : [...this.dirty];
    this.all = false;
    this.dirty.clear();
    for (const n of names) {
      const s = this.store.stations.get(n);
      if (s) this.updateRow(s);
    }
    if (this.followed !== this.store.followed) {
      const old = this.rows.get(this.followed);
      if (old) { old.li.classList.remove('followed'); old.li.removeAttribute('aria-current'); }
      this.followed = this.store.followed;
      const now = this.rows.get(this.followed);
      if (now) { now.li.classList.add('followed'); now.li.setAttribute('aria-current', 'true'); }
    }
    if (names.length) {
      let offline = 0;
      for (const r of this.rows.values()) if (r.offline) offline++;
      FleetView.set(this.summary, `${this.rows.size} station${this.rows.size === 1 ? '' : 's'}, ${offline} offline`);
    }
  }
}

// The Unit view: the followed station's active leg, its course, distance and time,
// the aircraft's speed and track, the unit's status and its program.

import * as fmt from './format.js';
import { diagnostics } from './diagnostics.js';

export class UnitView {
  constructor(root, store) {
    this.root = root;
    this.store = store;
    const q = (id) => root.querySelector('#' + id);
    this.el = {
      station: q('u-station'), status: q('u-status'), ident: q('u-ident'), name: q('u-name'),
      legNo: q('u-legno'), dtk: q('u-dtk'), dist: q('u-dist'), eta: q('u-eta'), gs: q('u-gs'),
      trk: q('u-trk'), alt: q('u-alt'), legs: q('u-legs'), empty: q('u-empty'), legsWait: q('u-legs-wait'),
    };
    this.legsKey = null;
  }

  set(el, text) {
    if (el.textContent !== text) el.textContent = text;
  }

  render() {
    const s = this.store.followedStation();
    const st = s ? s.state : null;
    const offline = s ? this.store.isOffline(s) : false;
    const e = this.el;
    this.set(e.station, s ? s.name : (this.store.followed ?? 'Waiting for a station…'));
    const words = fmt.statusWords(this.store, s);
    const statusKey = words.join('|');
    if (e.status.dataset.key !== statusKey) {
      e.status.dataset.key = statusKey;
      e.status.replaceChildren(...words.map((w) => {
        const b = document.createElement('span');
        b.className = 'badge badge-' + w.replace(/\s+/g, '-');
        b.textContent = w;
        return b;
      }));
    }
    this.root.classList.toggle('offline', offline);
    e.empty.hidden = !!st;

    const al = st && st.unit === 'online' ? st.activeLeg : null;
    this.set(e.ident, al ? al.ident || '—' : '—');
    this.set(e.name, al ? al.name : '');
    const count = st && st.program ? st.program.legCount : s ? s.legs.length : null;
    this.set(e.legNo, al && al.index !== null ? `${al.index + 1}${count ? '/' + count : ''}` : '');
    this.set(e.dtk, st && st.unit === 'online' ? fmt.degrees(st.desiredTrack) : '—');
    this.set(e.dist, al ? fmt.nm(al.distanceNm) : '—');
    this.set(e.eta, al ? fmt.eta(al.eta) : '—');
    this.set(e.gs, st ? fmt.knots(st.groundSpeed) : '—');
    this.set(e.trk, st ? fmt.degrees(st.track) : '—');
    this.set(e.alt, st ? fmt.feet(st.altitude) : '—');

    const legs = s ? s.legs : [];
    e.legsWait.hidden = !(st && st.program && st.program.legCount > 0 && legs.length === 0);
    const key = (s ? s.name : '') + '|' + legs.map((l) => l.ident + ':' + l.name).join(',');
    if (key !== this.legsKey) {
      this.legsKey = key;
      e.legs.replaceChildren(...legs.map((l, i) => {
        const li = document.createElement('li');
        const n = document.createElement('span');
        n.className = 'leg-no';
        n.textContent = String(i + 1);
        const id = document.createElement('span');
        id.className = 'leg-ident';
        id.textContent = l.ident;
        const nm = document.createElement('span');
        nm.className = 'leg-name';
        nm.textContent = l.name;
        li.append(n, id, nm);
        return li;
      }));
    }
    const active = al && al.index !== null ? al.index : -1;
    [...e.legs.children].forEach((li, i) => {
      const on = i === active;
      if (li.classList.contains('active') !== on) {
        li.classList.toggle('active', on);
        if (on) li.setAttribute('aria-current', 'step'); else li.removeAttribute('aria-current');
      }
    });
    if (diagnostics.firstUnitRender === null && al) {
      diagnostics.firstUnitRender = performance.now();
    }
  }
}

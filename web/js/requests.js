// Requests to the followed unit (tervane/<station>/request): reload its memory file,
// make a leg active, fail or restore its power. Each goes through a confirmation.
// Buttons are enabled only once the page knows it may write: a probe request, which
// publishers ignore, is published at QoS 1 once per station and connection; a broker
// that refuses it (PUBACK reason 0x80 or above, "Not authorized") makes the station
// read only here, and so does a state saying the publisher takes no requests.

const PROBE = JSON.stringify({ v: 1, request: 'probe' });

const REASONS = {
  0x80: 'Unspecified error', 0x83: 'Implementation specific error', 0x87: 'Not authorized',
  0x90: 'Topic name invalid', 0x97: 'Quota exceeded', 0x99: 'Payload format invalid',
};

export function reasonText(code) {
  return REASONS[code] || `reason ${code}`;
}

export function requestJson(kind, args = {}) {
  if (kind === 'reload') return JSON.stringify({ v: 1, request: 'reload' });
  if (kind === 'leg') return JSON.stringify({ v: 1, request: 'leg', leg: args.leg, coupled: args.coupled ? 1 : 0 });
  if (kind === 'power') return JSON.stringify({ v: 1, request: 'power', fail: args.fail ? 1 : 0 });
  throw new Error('unknown request ' + kind);
}

export function mayWrite(s) {
  return !!s && s.writable === 'yes' && (!s.state || s.state.requests !== false);
}

export function isReadOnly(s) {
  return !!s && (s.writable === 'no' || (s.state !== null && s.state.requests === false));
}

export class Requests {
  constructor({ store, connection, root, dialog, onChange }) {
    this.store = store;
    this.connection = connection;
    this.root = root;
    this.dialog = dialog;
    this.onChange = onChange;
    this.el = {
      mark: root.querySelector('#req-mark'),
      reload: root.querySelector('#req-reload'),
      leg: root.querySelector('#req-leg'),
      coupled: root.querySelector('#req-coupled'),
      legGo: root.querySelector('#req-leg-go'),
      fail: root.querySelector('#req-fail'),
      restore: root.querySelector('#req-restore'),
      result: root.querySelector('#req-result'),
    };
    this.legOptionsKey = '';
    this.el.reload.addEventListener('click', () =>
      this.confirmAndSend('reload', {}, 'Reload the GPS memory file of %s?'));
    this.el.legGo.addEventListener('click', () => {
      const leg = Number(this.el.leg.value);
      if (!Number.isInteger(leg) || leg < 0) return;
      const coupled = this.el.coupled.checked;
      const opt = this.el.leg.selectedOptions[0];
      this.confirmAndSend('leg', { leg, coupled },
        `Make leg ${leg + 1} (${opt ? opt.textContent : ''}) active on %s, coupling ${coupled ? 'on' : 'off'}?`);
    });
    this.el.fail.addEventListener('click', () =>
      this.confirmAndSend('power', { fail: true }, 'Fail the power of %s?'));
    this.el.restore.addEventListener('click', () =>
      this.confirmAndSend('power', { fail: false }, 'Restore the power of %s?'));
  }

  // A new connection (perhaps as another user): what was known no longer holds.
  resetPermissions() {
    for (const s of this.store.stations.values()) {
      s.writable = 'unknown';
      s.writeError = '';
    }
    this.probeFollowed();
  }

  probeFollowed() {
    const s = this.store.followedStation();
    if (!s || s.writable !== 'unknown' || !this.connection.connected) return;
    if (s.state && s.state.requests === false) return; // read only whatever the broker says
    s.writable = 'checking';
    this.connection.publish(`tervane/${s.name}/request`, PROBE, (err) => {
      if (!err) s.writable = 'yes';
      else if (err.code >= 0x80) { s.writable = 'no'; s.writeError = reasonText(err.code); }
      else s.writable = 'unknown';
      this.onChange();
    });
    this.onChange();
  }

  confirmAndSend(kind, args, question) {
    const s = this.store.followedStation();
    if (!mayWrite(s)) return;
    const name = s.name;
    this.dialog.ask(question.replace('%s', name), () => {
      this.el.result.textContent = 'Sending…';
      this.connection.publish(`tervane/${name}/request`, requestJson(kind, args), (err) => {
        if (!err) {
          this.el.result.textContent = 'Request sent to ' + name;
        } else if (err.code >= 0x80) {
          s.writable = 'no';
          s.writeError = reasonText(err.code);
          this.el.result.textContent = 'Refused by the broker: ' + reasonText(err.code);
        } else {
          this.el.result.textContent = 'Not sent: ' + err.message;
        }
        this.onChange();
      });
    });
  }

  render() {
    const s = this.store.followedStation();
    this.probeFollowed();
    const ok = mayWrite(s);
    const ro = isReadOnly(s);
    for (const b of [this.el.reload, this.el.legGo, this.el.fail, this.el.restore, this.el.leg, this.el.coupled]) {
      b.disabled = !ok;
    }
    const m = this.el.mark;
    if (ro) {
      m.textContent = 'Read only';
      m.title = s.writable === 'no' ? `The broker refuses this page's requests (${s.writeError})`
        : 'This station takes no requests';
    } else if (!s) {
      m.textContent = 'No station';
      m.title = '';
    } else if (ok) {
      m.textContent = 'Requests allowed';
      m.title = '';
    } else {
      m.textContent = 'Checking…';
      m.title = 'Finding out whether the broker lets this page send requests';
    }
    m.dataset.state = ro ? 'readonly' : ok ? 'ok' : 'unknown';

    const legs = s ? s.legs : [];
    const key = (s ? s.name : '') + '|' + legs.map((l) => l.ident).join(',');
    if (key !== this.legOptionsKey) {
      this.legOptionsKey = key;
      const sel = this.el.leg;
      const keep = sel.value;
      sel.replaceChildren();
      legs.forEach((l, i) => {
        const o = document.createElement('option');
        o.value = String(i);
        o.textContent = `${i + 1} ${l.ident}`;
        sel.append(o);
      });
      if (keep && Number(keep) < legs.length) sel.value = keep;
    }
  }
}

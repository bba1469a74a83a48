// The MQTT connection over WebSockets: MQTT 5, clean session, subscribed to every
// station's state and online topics. When the broker cannot be reached the banner says
// so and the page tries again after 1 s, doubling up to 30 s.

const MIN_RETRY_MS = 1000;
const MAX_RETRY_MS = 30000;
export const MAX_PACKET_BYTES = 128 * 1024;
export const TOPICS = ['tervane/+/state', 'tervane/+/online'];

export class Connection {
  constructor({ url, username, password, banner, onMessage, onConnect, onStatus }) {
    this.url = url;
    this.username = username;
    this.password = password;
    this.banner = banner;
    this.onMessage = onMessage;
    this.onConnect = onConnect;
    this.onStatus = onStatus;
    this.client = null;
    this.retryMs = MIN_RETRY_MS;
    this.retryTimer = null;
    this.countdownTimer = null;
    this.connected = false;
  }

  start() {
    this.open();
  }

  open() {
    this.clearTimers();
    this.setStatus('connecting', `Connecting to ${this.url}…`);
    let client;
    try {
      client = mqtt.connect(this.url, {
        protocolVersion: 5,
        clean: true,
        reconnectPeriod: 0, // the retries and their backoff are ours
        connectTimeout: 8000,
        keepalive: 20,
        username: this.username || undefined,
        password: this.password || undefined,
        clientId: 'tervane-tablet-' + Math.random().toString(16).slice(2, 10),
        resubscribe: false,
        // Nothing a station sends is this large: the broker drops bigger messages
        // instead of spending the tablet's link on them (a megabyte takes Mosquitto's
        // WebSockets tens of seconds, holding up every message behind it).
        properties: { maximumPacketSize: MAX_PACKET_BYTES },
        timerVariant: 'native', // worker timers would need a blob: worker, which the page's policy forbids
      });
    } catch (e) {
      this.setStatus('error', `Bad broker address ${this.url}: ${e.message}`);
      return;
    }
    this.client = client;
    client.on('connect', () => {
      if (client !== this.client) return;
      this.connected = true;
      this.retryMs = MIN_RETRY_MS;
      this.setStatus('connected', '');
      client.subscribe(TOPICS, { qos: 1 }, (err) => {
        if (err) this.setStatus('error', `Subscription refused: ${err.message}`);
      });
      if (this.onConnect) this.onConnect(client);
    });
    client.on('message', (topic, payload, packet) => {
      if (client !== this.client) return;
      try {
        this.onMessage(topic, payload, !!packet.retain);
      } catch (e) {
        console.error('tervane: message handling failed', e);
      }
    });
    client.on('error', () => { /* followed by close; the retry handles it */ });
    client.on('close', () => {
      if (client !== this.client) return;
      this.connected = false;
      this.scheduleRetry();
    });
  }

  scheduleRetry() {
    if (this.retryTimer) return;
    const old = this.client;
    this.client = null;
    if (old) old.end(true);
    const delay = this.retryMs;
    this.retryMs = Math.min(this.retryMs * 2, MAX_RETRY_MS);
    const until = Date.now() + delay;
    const tick = () => {
      const s = Math.max(1, Math.ceil((until - Date.now()) / 1000));
      this.setStatus('unreachable', `Broker unreachable — retrying in ${s} s`);
    };
    tick();
    this.countdownTimer = setInterval(tick, 250);
    this.retryTimer = setTimeout(() => {
      this.retryTimer = null;
      this.open();
    }, delay);
  }

  clearTimers() {
    clearTimeout(this.retryTimer);
    clearInterval(this.countdownTimer);
    this.retryTimer = null;
    this.countdownTimer = null;
  }

  setStatus(kind, text) {
    if (this.banner) {
      this.banner.textContent = text;
      this.banner.hidden = text === '';
      this.banner.dataset.kind = kind;
    }
    if (this.onStatus) this.onStatus(kind);
  }

  // Publishes at QoS 1 and calls back with null, or an error carrying the broker's
  // reason code (err.code, 0x80 and above: refused).
  publish(topic, text, cb) {
    const c = this.client;
    if (!c || !this.connected) {
      cb(Object.assign(new Error('not connected'), { code: -1 }));
      return;
    }
    c.publish(topic, text, { qos: 1 }, (err) => cb(err || null));
  }

  // Changes the credentials and connects again at once.
  reconnect({ username, password }) {
    this.username = username;
    this.password = password;
    this.retryMs = MIN_RETRY_MS;
    const old = this.client;
    this.client = null;
    if (old) old.end(true);
    this.connected = false;
    this.open();
  }
}

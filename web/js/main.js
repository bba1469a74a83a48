// Puts the page together: the configuration, the store of stations, the connection,
// the three views, the requests, the theme and the diagnostics panel.

import { readConfig } from './config.js';
import { Store } from './store.js';
import { Connection } from './connection.js';
import { UnitView } from './unit-view.js';
import { MapView, PALETTES } from './map-view.js';
import { FleetView } from './fleet-view.js';
import { Requests } from './requests.js';
import { ConfirmDialog } from './dialog.js';
import { Tabs } from './tabs.js';
import { schedule } from './frame.js';
import { diagnostics, onDiagnosticsChange } from './diagnostics.js';

const THEME_KEY = 'tervane.theme';
const $ = (id) => document.getElementById(id);

const config = readConfig();
const store = new Store({ staleMs: config.staleMs, followed: config.station });

// Theme: night (dark) or day (high contrast), remembered on this device.
function storedTheme() {
  try { return localStorage.getItem(THEME_KEY) === 'day' ? 'day' : 'night'; } catch { return 'night'; }
}
let theme = storedTheme();
const themeBtn = $('theme-toggle');
function applyTheme() {
  document.documentElement.dataset.theme = theme;
  themeBtn.textContent = theme === 'day' ? 'Night theme' : 'Day theme';
  themeBtn.setAttribute('aria-label', theme === 'day' ? 'Switch to the night theme' : 'Switch to the day theme');
  const meta = document.querySelector('meta[name=theme-color]');
  if (meta) meta.content = theme === 'day' ? '#ffffff' : '#000000';
}
applyTheme();

const unitView = new UnitView($('view-unit'), store);
const mapView = new MapView($('view-map'), store, {});
mapView.setTheme(theme);
mapView.request = () => schedule(renderMap);
const fleetView = new FleetView($('view-fleet'), store, (name) => {
  store.follow(name);
  mapView.setFollow(true);
  tabs.show('unit');
  $('tab-unit').focus();
});

const renderUnit = () => { unitView.render(); requests.render(); };
const renderMap = () => mapView.render();
const renderFleet = () => fleetView.render();

themeBtn.addEventListener('click', () => {
  theme = theme === 'day' ? 'night' : 'day';
  try { localStorage.setItem(THEME_KEY, theme); } catch { /* private mode: not remembered */ }
  applyTheme();
  mapView.setTheme(theme);
});

const tabs = new Tabs($('tabs'), (view) => {
  mapView.setVisible(view === 'map');
  if (view === 'unit') schedule(renderUnit);
  if (view === 'fleet') { fleetView.markAll(); schedule(renderFleet); }
});

const connection = new Connection({
  url: config.broker,
  username: config.username,
  password: '',
  banner: $('banner'),
  onMessage: (topic, payload, retained) => store.handleMessage(topic, payload, retained),
  onConnect: () => {
    diagnostics.connects++;
    requests.resetPermissions();
    schedule(renderUnit);
  },
  onStatus: (kind) => {
    const el = $('conn-status');
    el.textContent = { connected: 'Connected', connecting: 'Connecting', unreachable: 'Disconnected', error: 'Error' }[kind] ?? kind;
    el.dataset.kind = kind;
  },
});

const requests = new Requests({
  store, connection, root: $('view-unit'), dialog: new ConfirmDialog($('confirm')),
  onChange: () => schedule(renderUnit),
});

store.onChange((names) => {
  fleetView.mark(names);
  schedule(renderFleet);
  if (store.followed === null || names.includes(store.followed)) schedule(renderUnit);
  mapView.stationsChanged(names);
});

setInterval(() => store.checkStale(), 1000);

// Diagnostics panel: refreshed at most twice a second while open.
const diagPanel = $('diagnostics');
let diagTimer = null;
function renderDiagnostics() {
  diagTimer = null;
  if (!diagPanel.open) return;
  const rows = [['messages', diagnostics.messages], ['states used', diagnostics.states],
    ['fields dropped', diagnostics.badFields]];
  for (const [k, v] of Object.entries(diagnostics.ignored)) rows.push(['ignored: ' + k, v]);
  const f = [...diagnostics.frames].sort((a, b) => a - b);
  if (f.length) rows.push(['frame p50 / max (ms)', `${f[Math.floor(f.length / 2)].toFixed(2)} / ${f[f.length - 1].toFixed(2)}`]);
  const dl = $('diag-list');
  dl.replaceChildren(...rows.flatMap(([k, v]) => {
    const dt = document.createElement('dt');
    dt.textContent = k;
    const dd = document.createElement('dd');
    dd.textContent = String(v);
    dd.dataset.key = k;
    return [dt, dd];
  }));
  const total = Object.values(diagnostics.ignored).reduce((a, b) => a + b, 0);
  $('diag-count').textContent = total ? `(${total} ignored)` : '';
}
function diagChanged() {
  const total = Object.values(diagnostics.ignored).reduce((a, b) => a + b, 0);
  $('diag-count').textContent = total ? `(${total} ignored)` : '';
  if (!diagTimer && diagPanel.open) diagTimer = setTimeout(renderDiagnostics, 500);
}
onDiagnosticsChange(diagChanged);
diagPanel.addEventListener('toggle', renderDiagnostics);
setInterval(() => { if (diagPanel.open) renderDiagnostics(); }, 2000);

// Settings: the broker's user and password (kept in memory only).
$('set-broker').textContent = config.broker || '(none)';
$('set-username').value = config.username;
$('settings-form').addEventListener('submit', (ev) => {
  ev.preventDefault();
  connection.reconnect({ username: $('set-username').value, password: $('set-password').value });
});

// Hooks for tests and tools: where the map draws a point, which station is followed.
window.tervane = {
  store,
  map: mapView,
  palette: () => PALETTES[mapView.theme],
  pixelOf: (lat, lon) => {
    const p = mapView.pixelOf(lat, lon);
    if (!p) return null;
    const r = mapView.canvas.getBoundingClientRect();
    return { x: r.left + p.x, y: r.top + p.y };
  },
};

tabs.show(config.view ?? 'unit');
schedule(renderUnit);
if (config.brokerError) {
  const b = $('banner');
  b.textContent = config.brokerError;
  b.hidden = false;
} else {
  connection.start();
}

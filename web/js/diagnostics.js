// Counters a person (or a test) can read: messages ignored by kind, fields dropped,
// and the time each frame's DOM and canvas work took. Kept in window.tervaneDiagnostics.

const FRAME_HISTORY = 600;

export const diagnostics = {
  messages: 0,
  states: 0,
  ignored: {},
  badFields: 0,
  frames: [], // the last FRAME_HISTORY frames' work, in ms
  frameCount: 0, // every frame since the page loaded
  firstUnitRender: null,
  connects: 0,
};

if (typeof window !== 'undefined') window.tervaneDiagnostics = diagnostics;

let listener = null;

export function onDiagnosticsChange(fn) { listener = fn; }

export function countIgnored(kind) {
  diagnostics.ignored[kind] = (diagnostics.ignored[kind] || 0) + 1;
  if (listener) listener();
}

export function countBadFields(n) {
  diagnostics.badFields += n;
  if (listener) listener();
}

export function recordFrame(ms) {
  diagnostics.frameCount++;
  const f = diagnostics.frames;
  f.push(ms);
  if (f.length > FRAME_HISTORY) f.splice(0, f.length - FRAME_HISTORY);
}

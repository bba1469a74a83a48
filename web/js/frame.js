// One requestAnimationFrame for all views: a view that needs drawing marks itself,
// and the next frame runs every marked view once, however many messages came in
// between. The frame's work is timed for the diagnostics.

import { recordFrame } from './diagnostics.js';

const pending = new Set();
let scheduled = false;

function run() {
  scheduled = false;
  const start = performance.now();
  const jobs = [...pending];
  pending.clear();
  for (const job of jobs) {
    try {
      job();
    } catch (e) {
      console.error('tervane: a view failed to draw', e);
    }
  }
  recordFrame(performance.now() - start);
}

export function schedule(job) {
  pending.add(job);
  if (!scheduled) {
    scheduled = true;
    requestAnimationFrame(run);
  }
}

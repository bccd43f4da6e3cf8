// Until the first page is up, the closed parts of the interface (start screen,
// panels, hints, the shortcut overlay) are not laid out at all (styles.css,
// `starting` on the root): finding fonts for their texts held that page back.
// A part is laid out once it carries `laid`, or once `starting` goes. The
// start screen never comes back after a document has shown, so from then on
// it is not laid out at all.
import { hasDocument } from './reader.js';

// The closed parts other than the start screen, cheapest first.
const PARTS = ['outlinePanel', 'bookmarkPanel', 'marksPanel', 'shortcutHints', 'hintOverlay'];

const root = document.documentElement;
const starting = () => root.classList.contains('starting');

function layOut(id) {
  document.getElementById(id).classList.add('laid');
}

// Without a document the start screen is needed: everything goes at once.
function endStarting() {
  if (!hasDocument()) root.classList.remove('starting');
}

/**
 * Lays them out, closed as they are, now. Whatever opens one of them calls
 * this first, so that it slides or fades in from its closed look as ever.
 */
export function finishStarting() {
  if (!starting()) return;
  PARTS.forEach(layOut);
  endStarting();
  void root.offsetWidth;
}

const nextFrame = () => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));

/**
 * Lays them out one a frame, so that a turn meanwhile never waits for all of
 * them at once (together they took about a tenth of a second).
 */
export async function finishStartingByFrames() {
  for (const id of PARTS) {
    if (!starting()) return;
    layOut(id);
    await nextFrame();
  }
  if (starting()) endStarting();
}

let markLabelled;
/** Resolves once the interface is labelled in its language: from then on it may ask the reader things. */
export const labelled = new Promise((resolve) => {
  markLabelled = resolve;
});

/** The start sequence has labelled the interface. */
export const interfaceLabelled = () => markLabelled();

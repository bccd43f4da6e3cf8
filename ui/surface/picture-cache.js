// The page pictures kept for showing again, and their generation: a change of
// scale or layout starts a new generation, which cancels the renders under way
// and empties the cache, and a picture finishing under an older generation is
// dropped.
import { createRenderCache } from './render-cache.js';

let generation = 0;

/** The render generation in force; a render that finishes under another one is dropped. */
export const renderGeneration = () => generation;

// Pictures that must keep their bitmap although they are off screen.
const pinned = new Set();

// A picture leaving the cache gives its bitmap memory back at once, unless it
// is on screen or pinned: a cleared canvas cannot be drawn again.
function releasePicture(picture) {
  if (picture.isConnected || pinned.has(picture)) return;
  picture.width = 0;
  picture.height = 0;
}

const renderCache = createRenderCache({ onEvict: releasePicture });

/**
 * Keeps `picture`'s bitmap while it is off screen and may be evicted (a page
 * waiting to be composed, a whole page put aside). Returns the release.
 */
export function pinPicture(picture) {
  pinned.add(picture);
  return () => pinned.delete(picture);
}

// Renders under way, with the generation each belongs to.
const runningRenders = new Map();

/** Notes a library render task of generation `seq` until it ends, so that a new generation cancels it. */
export async function trackRender(task, seq) {
  runningRenders.set(task, seq);
  try {
    await task.promise;
  } finally {
    runningRenders.delete(task);
  }
}

/** Starts a new generation: renders under way are cancelled and the cache is emptied. */
export function bumpGeneration() {
  generation += 1;
  renderCache.clear();
  for (const [task, seq] of runningRenders) if (seq !== generation) task.cancel();
}

/**
 * The picture cached under `key` at `scale`, or the one `draw(seq)` makes for
 * generation `seq`, then cached. Null when the generation changed meanwhile
 * (or `draw` gave none); a failure under the same generation is thrown.
 */
export async function cachedPicture(key, scale, draw) {
  const hit = renderCache.get(key, scale);
  if (hit) return hit;
  const seq = generation;
  let picture;
  try {
    picture = await draw(seq);
  } catch (error) {
    // A render cancelled by a newer generation ends here.
    if (seq !== generation) return null;
    throw error;
  }
  if (!picture) return null;
  if (seq !== generation) {
    releasePicture(picture);
    return null;
  }
  renderCache.put(key, scale, picture);
  return picture;
}

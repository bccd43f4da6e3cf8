// The recent documents list and its background thumbnail queue, free of the
// page and the host so that both can be exercised on their own.

export const RECENT_LIMIT = 20;
export const RECENT_GRID_LIMIT = 12;
const THUMB_MAX_W = 140;
export const THUMB_JPEG_Q = 0.72;
export const THUMB_LAZY_MAX_BYTES = 80 * 1024 * 1024;

/**
 * The document read last, if it can be opened again by its path: the recent
 * list's first entry, when its progress (under `keyOf(name, size)`) is the one
 * saved last; a document from the web view's own chooser has a progress entry
 * but no recent one. `{ path, name, size, key, page }`, or null.
 */
export function lastReadRecent(recents, progress, keyOf) {
  const [first] = Array.isArray(recents) ? recents : [];
  if (!first?.path) return null;
  let latest = null;
  for (const [key, entry] of Object.entries(progress ?? {})) {
    if (Number.isFinite(entry?.ts) && (latest === null || entry.ts > latest.entry.ts)) latest = { key, entry };
  }
  const key = keyOf(first.name, first.size);
  if (latest?.key !== key) return null;
  return { path: first.path, name: first.name, size: first.size, key, page: latest.entry.page };
}

/** The list with `doc` in front (earlier entries of its path dropped), cut to RECENT_LIMIT. */
export function withRecentAtFront(list, { path, name, size, thumb }, now) {
  const previous = list.find((entry) => entry?.path === path);
  const entry = { path, name, ts: now };
  const keptSize = size ?? previous?.size;
  // `thumb` false: the entry keeps no picture at all (a protected document).
  const keptThumb = thumb === false ? null : (thumb ?? previous?.thumb);
  if (keptSize != null) entry.size = keptSize;
  // A failed capture leaves an earlier thumbnail in place.
  if (keptThumb) entry.thumb = keptThumb;
  const others = list.filter((other) => other?.path !== path);
  return [entry, ...others].slice(0, RECENT_LIMIT);
}

/** The list without any entry of `path`. */
export const withoutRecent = (list, path) => list.filter((entry) => entry?.path !== path);

/** Scale that brings a page `width` PDF units wide to at most THUMB_MAX_W pixels, never enlarging. */
export const thumbScale = (width) => Math.min(1, THUMB_MAX_W / width);

/** A size known to be above the background thumbnail limit. */
export const tooLargeForBackground = (size) => typeof size === 'number' && size > THUMB_LAZY_MAX_BYTES;

/**
 * First-in first-out queue of entries waiting for a background thumbnail,
 * worked off by `load(entry)` one at a time. `load` ends by catching its own
 * failures; a throw is logged and the queue goes on. A queue made `held`
 * collects entries but starts on them only at `release()`.
 */
export function createThumbQueue(load, { log = (...args) => console.warn(...args), held = false } = {}) {
  const waiting = [];
  let busy = false;

  function release() {
    held = false;
    drain();
  }

  async function drain() {
    if (busy || held) return;
    busy = true;
    try {
      while (waiting.length > 0) {
        const entry = waiting.shift();
        try {
          await load(entry);
        } catch (error) {
          log('recent thumb load failed', entry.path, error);
        }
      }
    } finally {
      busy = false;
    }
  }

  function queue(entry) {
    if (!entry || entry.thumb || tooLargeForBackground(entry.size)) return;
    // Only waiting entries count: one being worked on may be queued again and
    // stops at once when its thumbnail has arrived.
    if (waiting.some((other) => other.path === entry.path)) return;
    waiting.push(entry);
    drain();
  }

  return {
    queue,
    drain,
    release,
    get busy() {
      return busy;
    },
    get waiting() {
      return waiting.length;
    },
  };
}

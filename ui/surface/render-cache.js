// The picture cache: the most recently used page, spread and zone pictures,
// each kept with the scale it was drawn at. Pure: it never touches a picture;
// pictures that leave it are handed to `onEvict`.

/** Most entries the cache holds, pages, spreads and zone sections together. */
const CACHE_LIMIT = 7;

/** Two scales closer than this count as the same. */
const SCALE_TOLERANCE = 1e-6;

/** Key of the composed spread whose left page is `first`, such as "s4". */
export const spreadKey = (first) => `s${first}`;

/** Key of a zone section, such as "pz12-top-1.23457". */
export const zoneKey = (page, zone, scale) => `pz${page}-${zone}-${scale.toFixed(5)}`;

/**
 * A cache keyed by page number (a number), `spreadKey` or `zoneKey`.
 * `onEvict(picture)` is called for every picture that leaves the cache because
 * it was least recently used or because the cache was cleared. A picture
 * replaced under its own key is not reported: it is usually the one a caller
 * has just been handed.
 */
export function createRenderCache({ limit = CACHE_LIMIT, onEvict = () => {} } = {}) {
  // Insertion order is the use order: least recently used first.
  const entries = new Map();

  return {
    /** The picture stored under `key` for `scale`, made most recently used; else null. */
    get(key, scale) {
      const entry = entries.get(key);
      if (!entry || Math.abs(entry.scale - scale) >= SCALE_TOLERANCE) return null;
      entries.delete(key);
      entries.set(key, entry);
      return entry.picture;
    },

    /** Stores `picture` as the most recently used entry, dropping the oldest beyond the limit. */
    put(key, scale, picture) {
      entries.delete(key);
      entries.set(key, { picture, scale });
      while (entries.size > limit) {
        const [oldest, entry] = entries.entries().next().value;
        entries.delete(oldest);
        onEvict(entry.picture);
      }
    },

    /** Drops every entry. */
    clear() {
      const dropped = [...entries.values()];
      entries.clear();
      for (const entry of dropped) onEvict(entry.picture);
    },

    /** The keys from least to most recently used. */
    keys() {
      return [...entries.keys()];
    },

    get size() {
      return entries.size;
    },
  };
}

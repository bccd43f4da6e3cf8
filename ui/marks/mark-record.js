// A highlight as the store keeps it, pure: what makes a record sound, how one
// is made, and how a document's list is read without losing what it cannot
// read. A record: { id, page (1-based), quads ([x1,y1,…,x4,y4] in PDF user
// space: upper left, upper right, lower left, lower right), quote, prefix,
// suffix, colour, note, created, changed }, and `lost: true` once it could not
// be found again in a new version of its file.
import { isPlainObject } from '../store/plain-json.js';

/** The four colours, the first the default. */
export const MARK_COLOURS = ['amber', 'sage', 'sky', 'rose'];
export const DEFAULT_MARK_COLOUR = MARK_COLOURS[0];

const isQuad = (quad) => Array.isArray(quad) && quad.length === 8 && quad.every(Number.isFinite);
const isText = (value) => typeof value === 'string';

/** Whether `record` is a highlight this program can show and keep editing. */
export function isMarkRecord(record) {
  return (
    isPlainObject(record) &&
    isText(record.id) &&
    record.id !== '' &&
    Number.isInteger(record.page) &&
    record.page >= 1 &&
    Array.isArray(record.quads) &&
    record.quads.every(isQuad) &&
    isText(record.quote) &&
    record.quote !== '' &&
    isText(record.prefix) &&
    isText(record.suffix) &&
    MARK_COLOURS.includes(record.colour) &&
    isText(record.note) &&
    Number.isFinite(record.created) &&
    Number.isFinite(record.changed)
  );
}

/** A new record; `id` and `now` come from the caller, so that tests choose them. */
export function makeMark({ id, page, quads, quote, prefix = '', suffix = '', colour = DEFAULT_MARK_COLOUR, now }) {
  return { id, page, quads, quote, prefix, suffix, colour, note: '', created: now, changed: now };
}

/**
 * Moves what cannot be read as highlights out of a progress entry's
 * `highlights` into its `highlightsAside` list, where it stays as it was:
 * a `highlights` that is no list goes there whole, a record that is not
 * sound goes there alone. Returns whether the entry changed.
 */
export function setAsideBroken(entry) {
  if (!isPlainObject(entry) || entry.highlights === undefined) return false;
  const aside = [];
  if (!Array.isArray(entry.highlights)) {
    aside.push(entry.highlights);
    entry.highlights = [];
  } else if (!entry.highlights.every(isMarkRecord)) {
    aside.push(...entry.highlights.filter((record) => !isMarkRecord(record)));
    entry.highlights = entry.highlights.filter(isMarkRecord);
  }
  if (aside.length === 0) return false;
  entry.highlightsAside = [...(Array.isArray(entry.highlightsAside) ? entry.highlightsAside : []), ...aside];
  return true;
}

/**
 * The sound highlights of a progress entry, in reading order (page, then top
 * to bottom, left to right); with `pages` (a Set), those on these pages only.
 */
export function marksInOrder(entry, pages = null) {
  const all = isPlainObject(entry) && Array.isArray(entry.highlights) ? entry.highlights : [];
  const list = all.filter((mark) => (!pages || pages.has(mark?.page)) && isMarkRecord(mark));
  return list.sort(readingOrder);
}

// The top (largest y in user space) and left of a record's first quad.
const firstCorner = (record) => (record.quads[0] ? [record.quads[0][1], record.quads[0][0]] : [0, 0]);

function readingOrder(a, b) {
  if (a.page !== b.page) return a.page - b.page;
  if (Boolean(a.lost) !== Boolean(b.lost)) return a.lost ? 1 : -1;
  const [ay, ax] = firstCorner(a);
  const [by, bx] = firstCorner(b);
  return by - ay || ax - bx || a.created - b.created;
}

// Merging the store document with the one another instance of the program
// wrote meanwhile (two instances that do not see each other share data.json
// when there is no session bus, or when two sessions share a home folder).
//
// Three-way, against `base`, the document as the file last held it when this
// page read or wrote it: whatever only one side changed since, added or
// removed is taken from that side. Where both changed the same thing, a
// recent document with the later `ts` wins; in a progress entry the later
// `ts` decides the page and the zoom while bookmarks, which do not move `ts`,
// merge as a set (each side's additions and removals are kept) and
// highlights merge record by record (by `id`, the later `changed` winning
// where both sides changed one; what was set aside is all kept); language
// requests are all kept (the newest up to the cap); anything else keeps this
// page's value.

import { isPlainObject, ownValue as own, setOwn } from './plain-json.js';

const tsOf = (entry) => (isPlainObject(entry) && Number.isFinite(entry.ts) ? entry.ts : 0);

/** Whether two JSON values are equal, member by member. */
export function sameJson(a, b) {
  if (a === b) return true;
  if (!a || !b || typeof a !== 'object' || typeof b !== 'object' || Array.isArray(a) !== Array.isArray(b)) return false;
  const keys = Object.keys(a);
  return keys.length === Object.keys(b).length && keys.every((k) => Object.hasOwn(b, k) && sameJson(a[k], b[k]));
}

// One value, three ways; undefined stands for "absent".
function pick(base, ours, theirs, resolve) {
  if (sameJson(theirs, base)) return ours;
  if (sameJson(ours, base)) return theirs;
  return resolve(base, ours, theirs);
}

const oursWins = (base, ours) => ours;

// An entry removed on one side and changed on the other stays.
function laterEntry(base, ours, theirs) {
  if (ours === undefined) return theirs;
  if (theirs === undefined) return ours;
  return tsOf(theirs) > tsOf(ours) ? theirs : ours;
}

const pageList = (v) => (Array.isArray(v) ? v : []);

/** Bookmarks merged as sets against the base: a page added on either side is in, one removed on either side is out. */
export function mergeBookmarks(base, ours, theirs) {
  const [b, o, t] = [base, ours, theirs].map((list) => new Set(pageList(list)));
  const removed = (page) => b.has(page) && !(o.has(page) && t.has(page));
  return [...new Set([...o, ...t])].filter((page) => !removed(page)).sort((x, y) => x - y);
}

const highlightKey = (record) =>
  isPlainObject(record) && typeof record.id === 'string' ? `id:${record.id}` : JSON.stringify(record);
const changedOf = (record) => (isPlainObject(record) && Number.isFinite(record.changed) ? record.changed : 0);

/**
 * Highlights merged record by record against the base: one added or removed
 * on one side follows that side, one both sides changed is the later
 * `changed`'s, one removed on one side and changed on the other stays.
 */
function mergeHighlights(base, ours, theirs) {
  return mergeList(pageList(base), pageList(ours), pageList(theirs), {
    keyOf: highlightKey,
    resolve: (b, o, t) => {
      if (o === undefined) return t;
      if (t === undefined) return o;
      return changedOf(t) > changedOf(o) ? t : o;
    },
    order: () => 0,
  });
}

// Members of a progress entry that merge on their own, whatever its `ts` says.
const ENTRY_LISTS = [
  ['bookmarks', mergeBookmarks],
  ['highlights', mergeHighlights],
  // Set aside because unreadable: nothing of either side's is lost.
  [
    'highlightsAside',
    (b, o, t) => [...pageList(o), ...pageList(t).filter((x) => !pageList(o).some((y) => sameJson(x, y)))],
  ],
];

// A progress entry both sides changed, merged into ours (which other parts of
// the page may hold): the later side's page, zoom and time, both sides'
// bookmarks and highlights.
function mergeProgressEntry(base, ours, theirs) {
  if (!isPlainObject(ours) || !isPlainObject(theirs)) return laterEntry(base, ours, theirs);
  const lists = ENTRY_LISTS.filter(([key]) => Array.isArray(own(ours, key)) || Array.isArray(own(theirs, key))).map(
    ([key, merge]) => [key, merge(isPlainObject(base) ? own(base, key) : [], own(ours, key), own(theirs, key))],
  );
  if (tsOf(theirs) > tsOf(ours)) {
    for (const key of Object.keys(ours)) delete ours[key];
    for (const [key, value] of Object.entries(theirs)) setOwn(ours, key, value);
  }
  for (const [key, value] of lists) setOwn(ours, key, value);
  return ours;
}

/** Merges the members of `theirs` into `ours`, in place; `resolve(base, ours, theirs, key)` settles a clash. */
function mergeMembers(base, ours, theirs, resolve) {
  for (const key of new Set([...Object.keys(ours), ...Object.keys(theirs)])) {
    const value = pick(own(base, key), own(ours, key), own(theirs, key), (...values) => resolve(...values, key));
    if (value === undefined) delete ours[key];
    else setOwn(ours, key, value);
  }
  return ours;
}

// A list whose entries are told apart by `keyOf`, merged entry by entry and
// put in `order` (a stable sort: this page's order first).
function mergeList(base, ours, theirs, { keyOf, resolve, order }) {
  const index = (list) => new Map(list.map((entry) => [keyOf(entry), entry]));
  const [b, o, t] = [index(base), index(ours), index(theirs)];
  const merged = [];
  for (const key of new Set([...o.keys(), ...t.keys()])) {
    const entry = pick(b.get(key), o.get(key), t.get(key), resolve);
    if (entry !== undefined) merged.push(entry);
  }
  return merged.sort(order);
}

const recentKey = (entry) =>
  isPlainObject(entry) && typeof entry.path === 'string' ? `path:${entry.path}` : JSON.stringify(entry);

const asObject = (v) => (isPlainObject(v) ? v : {});
const asList = (v) => (Array.isArray(v) ? v : []);

/**
 * Merges `theirs` into `ours` (this page's store.data), in place, and returns
 * it. All three are store documents; `langRequestCap` bounds the merged
 * language requests.
 */
export function mergeStores(base, ours, theirs, { langRequestCap }) {
  const members = {
    progress: { fits: isPlainObject, merge: (b, o, t) => mergeMembers(asObject(b), o, t, mergeProgressEntry) },
    settings: { fits: isPlainObject, merge: (b, o, t) => mergeMembers(asObject(b), o, t, oursWins) },
    recents: {
      fits: Array.isArray,
      merge: (b, o, t) =>
        mergeList(asList(b), o, t, {
          keyOf: recentKey,
          resolve: laterEntry,
          order: (x, y) => tsOf(y) - tsOf(x),
        }),
    },
    langRequests: {
      fits: Array.isArray,
      merge: (b, o, t) =>
        mergeList(asList(b), o, t, {
          keyOf: (entry) => JSON.stringify(entry),
          resolve: oursWins,
          order: (x, y) => tsOf(x) - tsOf(y),
        }).slice(-langRequestCap),
    },
  };
  return mergeMembers(base, ours, theirs, (b, o, t, key) => {
    const member = Object.hasOwn(members, key) ? members[key] : null;
    return member && member.fits(o) && member.fits(t) ? member.merge(b, o, t) : o;
  });
}

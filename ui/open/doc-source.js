// Where each document opened from a path came from: the path and the
// version of the file that was read, so that a second reader of the same
// document can be opened on exactly those bytes.
const sources = new WeakMap();

/** Notes that `doc` was read from `path` as `info` ({ size, version }). */
export const rememberSource = (doc, path, info) => sources.set(doc, { path, info });

/** `{ path, info }` of `doc`, or undefined for a document from bytes. */
export const sourceOf = (doc) => sources.get(doc);

// The file each document was opened from, and the version it was read at:
// what a companion parse reads again, and what the picture of the last view names.
const files = new WeakMap();

/** `doc` was opened from the file at `path` of `info` ({ size, version }). */
export function rememberFileOf(doc, path, info) {
  files.set(doc, { path, info });
}

/** The `{ path, info }` `doc` was opened from, or null for one not read from a path. */
export const fileOf = (doc) => files.get(doc) ?? null;

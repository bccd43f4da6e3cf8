// The parts of the interface that page 1 does not need (later-parts.js: find,
// the outline panel, the password box), in a chunk of their own that loads
// after the first frame (app/main.js asks), or when one is needed first. Until
// then a call waits for the load and acts as soon as it is in: a shortcut
// pressed early still works. A question about their state (is the find box
// open?) has its answer before the load: nothing of theirs can be open yet.
let parts = null;
let loading = null;

/** Loads the later parts and binds them, once; resolves to their module. */
export function loadLater() {
  loading ??= import('./later-parts.js').then((loaded) => {
    loaded.bindLaterParts();
    parts = loaded;
    return loaded;
  });
  return loading;
}

/** A function that calls the later parts' `name`, at once if they are in, else once they are. */
export const laterCall =
  (name) =>
  (...args) =>
    parts ? parts[name](...args) : loadLater().then((loaded) => loaded[name](...args));

/** A function that answers with the later parts' `name`, or `before` while they are not in. */
export const laterAnswer =
  (name, before) =>
  (...args) =>
    parts ? parts[name](...args) : before;

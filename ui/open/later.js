// The parts of the interface that page 1 does not need (later-parts.js: find,
// the outline panel, the password box), in a chunk of their own that loads
// after the first frame (app/main.js asks), or when one is needed first. Until
// then a call waits for the load and acts as soon as it is in: a shortcut
// pressed early still works. A question about their state (is the find box
// open?) has its answer before the load: nothing of theirs can be open yet.

/**
 * The loader over `importParts` (a function that imports the parts' module,
 * which has `bindLaterParts`): `load()` imports and binds them once and
 * resolves to the module; `call(name)` and `answer(name, before)` make
 * functions that use the module's `name`.
 */
export function laterParts(importParts) {
  let parts = null;
  let loading = null;
  const load = () => {
    loading ??= importParts().then((loaded) => {
      loaded.bindLaterParts();
      parts = loaded;
      return loaded;
    });
    return loading;
  };
  const call =
    (name) =>
    (...args) =>
      parts ? parts[name](...args) : load().then((loaded) => loaded[name](...args));
  const answer =
    (name, before) =>
    (...args) =>
      parts ? parts[name](...args) : before;
  return { load, call, answer };
}

const later = laterParts(() => import('./later-parts.js'));

/** Loads the later parts and binds them, once; resolves to their module. */
export const loadLater = later.load;
/** A function that calls the later parts' `name`, at once if they are in, else once they are. */
export const laterCall = later.call;
/** A function that answers with the later parts' `name`, or `before` while they are not in. */
export const laterAnswer = later.answer;

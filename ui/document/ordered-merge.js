// Results that come in any order, handed on in the order asked for, pure:
// pages read by several readers at once are counted as if read one by one.

function deferred() {
  const slot = {};
  slot.promise = new Promise((resolve, reject) => Object.assign(slot, { resolve, reject }));
  return slot;
}

/**
 * Collects a value (or a failure) for each of `keys`, put in any order;
 * iterating yields `{ key, value }` in the order of `keys`, each as soon as it
 * and all before it are in, and throws at the first key that failed.
 */
export function createOrderedMerge(keys) {
  const slots = new Map(keys.map((key) => [key, deferred()]));
  // A failure nobody has waited for yet must not be reported as unhandled.
  for (const { promise } of slots.values()) promise.catch(() => {});
  const slot = (key) => {
    const found = slots.get(key);
    if (!found) throw new Error(`not a key of this merge: ${key}`);
    return found;
  };
  return {
    put(key, value) {
      slot(key).resolve(value);
    },
    fail(key, error) {
      slot(key).reject(error);
    },
    async *[Symbol.asyncIterator]() {
      for (const key of keys) yield { key, value: await slots.get(key).promise };
    },
  };
}

// Every element the code touches, looked up once by id.
const cache = new Map();

/** The element with this id (looked up on first use). */
export function el(id) {
  let element = cache.get(id);
  if (!element) {
    element = document.getElementById(id);
    if (!element) throw new Error(`missing element #${id}`);
    cache.set(id, element);
  }
  return element;
}

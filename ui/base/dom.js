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

/**
 * Labels an icon button that switches between two states: its accessible name
 * is the state's text, its tooltip the button's title over that text, and
 * aria-pressed (which the style sheet shows) says whether it is switched on.
 */
export function labelIconToggle(id, { on, state, title }) {
  const button = el(id);
  button.setAttribute('aria-pressed', String(on));
  button.setAttribute('aria-label', state);
  button.title = `${title}\n${state}`;
}

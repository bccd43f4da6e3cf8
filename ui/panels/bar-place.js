// Where the top bar stands while no pointer calls it: in place without a
// document to read (`hidden-doc`), away from the page with one. A launch
// document puts it away before the first frame: shown over the paper while
// page 1 loads and sliding away once it came, it held that page back by
// tens of milliseconds between the paint and the screen.
import { el } from '../base/dom.js';

/** Keeps the bar in place (true) or lets it hide until the pointer nears the top (false). */
export function keepBarInPlace(kept) {
  el('topbar').classList.toggle('hidden-doc', kept);
}

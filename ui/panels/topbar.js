// The top bar hides while reading and comes back when the pointer nears the
// logical top; the edge hints follow the same pointer moves.
import { el } from '../base/dom.js';
import { logicalY } from '../base/coordinates.js';
import { hasDocument, reader } from '../base/reader.js';
import { pointerOf, updateEdgeHints } from '../hints/hints.js';
import { moreMenuOpen } from './bar-overflow.js';
import { jumpBoxOpen } from './jump-box.js';
import { topbarShown } from '../hints/pointer-rules.js';

// The jump box and the bar's own menu hold the bar while they are open.
const barHeld = () => jumpBoxOpen() || document.activeElement === el('jumpInput') || moreMenuOpen();

function updateTopbar(event) {
  const y = logicalY(pointerOf(event), reader.rotation, window.innerWidth);
  const shown = topbarShown(y, barHeld());
  if (shown !== null) el('topbar').classList.toggle('show', shown);
}

/** Document pointer-move listener, with a document open: the top bar, then the edge hints. */
export function onPointerMove(event) {
  if (!hasDocument()) return;
  updateTopbar(event);
  updateEdgeHints(event);
}

// Turning one page (in spread view one spread) forward or back, with the slide
// or the curl. One turn runs at a time; a request during a turn waits, and
// only the latest waiting request is kept.
import { emit } from '../base/events.js';
import { shownPicture } from '../surface/page-surface.js';
import { showIndicator } from '../surface/page-indicator.js';
import { hasDocument, pageCount, reader, setCurrentPage } from '../base/reader.js';
import { renderView } from '../surface/draw.js';
import { prerenderNeighbors } from '../surface/show.js';
import { turnTowards } from '../surface/reading-direction.js';
import { spreadActive, turnTargetOf } from '../surface/spread.js';
import { saveProgress } from '../store/store.js';
import { animateCurl } from './curl.js';
import { runSlide } from './slide.js';
import { turnState } from '../surface/turn-state.js';
import { turnDurationMs, turnStyle } from './turn-style.js';

// The picture on screen: the page or spread, or in zone zoom the enlarged band.
function takePending() {
  const direction = turnState.pendingTurn;
  turnState.pendingTurn = 0;
  if (direction !== 0) turnPage(direction);
}

/** Ends a turn: the turn lock opens, the neighbours render ahead, the waiting turn starts. */
function finishTurn() {
  turnState.animating = false;
  prerenderNeighbors();
  takePending();
}

// A turn whose picture could not be had changes nothing on screen; the
// request that waited behind it runs at once rather than being stranded.
function abandonTurn() {
  turnState.animating = false;
  takePending();
}

async function targetPicture(target) {
  try {
    return await renderView(target);
  } catch (error) {
    console.warn('turn render failed', error);
    return null;
  }
}

/** Turns one view forward (+1) or back (−1); the turn runs on after this returns. */
export async function turnPage(direction) {
  if (!hasDocument()) return;
  if (turnState.animating) {
    turnState.pendingTurn = direction;
    return;
  }
  const target = turnTargetOf(reader.currentPage, direction, pageCount(), spreadActive());
  if (target === null) {
    showIndicator();
    return;
  }
  turnState.animating = true;
  const picture = await targetPicture(target);
  if (!picture) {
    abandonTurn();
    return;
  }
  const old = shownPicture();
  emit('view-leaving', { by: 'turn' });
  setCurrentPage(target);
  showIndicator();
  saveProgress();
  const duration = turnDurationMs();
  // A right-to-left book turns the other way: the slide runs mirrored, the curl rolls from the left edge.
  if (turnStyle() === 'curl' && old) await animateCurl(direction, old, picture, duration, { mirrored: reader.rtl });
  else await runSlide(turnTowards(direction, reader.rtl), old, picture, duration);
  emit('view-mounted', { by: 'turn' });
  emit('view-settled');
  finishTurn();
}

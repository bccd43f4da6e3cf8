// Pointer input on the stage: a press gives the reader the keys, a click in
// the outer tenths turns, a click on the page in between picks a zone. A
// click that ends a drag or a selection of text does neither.
import { el } from '../base/dom.js';
import { hasDocument, reader } from '../base/reader.js';
import { focusReader } from '../surface/show.js';
import { turnTowards } from '../surface/reading-direction.js';
import { spreadActive } from '../surface/spread.js';
import { turnPage } from '../turn/turn.js';
import { pageClickZone } from '../surface/zone-geometry.js';
import { clickOnPage, pageClickYFraction, togglePartZoom } from '../zone/zone-zoom.js';
import { clickWasSelection } from '../text/selection.js';
import { logicalXFraction, turnFromFraction } from '../base/coordinates.js';

export function onStageMouseDown() {
  if (hasDocument()) focusReader();
}

function clickedZone(event) {
  if (reader.rotation !== 0 || spreadActive() || !clickOnPage(event)) return null;
  // On the band, its own zone: the toggle leaves zone zoom.
  return reader.partZoom ?? pageClickZone(pageClickYFraction(event));
}

// A click on text may be the first of a double click that selects a word: its
// zone waits that long, and a second click cancels it.
const DOUBLE_CLICK_MS = 300;
let pendingZone = null;

function pickZone(zone, onText, report) {
  clearTimeout(pendingZone);
  if (!onText) {
    togglePartZoom(zone).catch(report);
    return;
  }
  pendingZone = setTimeout(() => togglePartZoom(zone).catch(report), DOUBLE_CLICK_MS);
}

export function onStageClick(event) {
  if (!hasDocument()) return;
  if (event.detail > 1) clearTimeout(pendingZone);
  if (event.detail > 1 || clickWasSelection(event)) return;
  const rect = el('viewport').getBoundingClientRect();
  const f = logicalXFraction({ x: event.clientX, y: event.clientY }, rect, reader.rotation);
  const direction = turnTowards(turnFromFraction(f), reader.rtl);
  const report = (error) => console.error('stage click failed', error);
  if (direction !== 0) {
    turnPage(direction).catch(report);
    return;
  }
  const zone = clickedZone(event);
  if (zone) pickZone(zone, Boolean(event.target.closest?.('.textLayer')), report);
}

// Pointer input on the stage: a press gives the reader the keys, a click in
// the outer tenths turns, a click on the page in between picks a zone.
import { el } from '../base/dom.js';
import { hasDocument, reader } from '../base/reader.js';
import { focusReader } from '../pages/render.js';
import { turnTowards } from '../spread/reading-direction.js';
import { spreadActive } from '../spread/spread.js';
import { turnPage } from '../turn/turn.js';
import { pageClickZone } from '../zone/zone-geometry.js';
import { clickOnPage, pageClickYFraction, togglePartZoom } from '../zone/zone-zoom.js';
import { logicalXFraction, turnFromFraction } from './coordinates.js';

export function onStageMouseDown() {
  if (hasDocument()) focusReader();
}

function clickedZone(event) {
  if (reader.rotation !== 0 || spreadActive() || !clickOnPage(event)) return null;
  // On the band, its own zone: the toggle leaves zone zoom.
  return reader.partZoom ?? pageClickZone(pageClickYFraction(event));
}

export function onStageClick(event) {
  if (!hasDocument()) return;
  const rect = el('viewport').getBoundingClientRect();
  const f = logicalXFraction({ x: event.clientX, y: event.clientY }, rect, reader.rotation);
  const direction = turnTowards(turnFromFraction(f), reader.rtl);
  const report = (error) => console.error('stage click failed', error);
  if (direction !== 0) {
    turnPage(direction).catch(report);
    return;
  }
  const zone = clickedZone(event);
  if (zone) togglePartZoom(zone).catch(report);
}

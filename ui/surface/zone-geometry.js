// Zone zoom's arithmetic: which third a click means, and the scale and sizes
// at which a third of the page fills the reading area. Pure.
import { FIT_MARGIN } from './layout.js';

const ZONES = ['top', 'middle', 'bottom'];

/** The third of the page at height fraction f (0 top, 1 bottom). */
export function pageClickZone(f) {
  if (f < 1 / 3) return 'top';
  if (f < 2 / 3) return 'middle';
  return 'bottom';
}

/** The area a section may fill: the stage's inner size less the fit margins. */
export const availableArea = (stageWidth, stageHeight) => ({
  width: stageWidth - FIT_MARGIN,
  height: stageHeight - FIT_MARGIN,
});

/**
 * The section of a page of pageWidth × pageHeight PDF units shown at
 * `renderScale`, fitted into `area`: its scale (layout pixels per PDF unit)
 * and display size. The zoom does not change it: the scale works out to the
 * smaller of area.width ÷ pageWidth and 3 × area.height ÷ pageHeight.
 */
export function sectionLayout({ pageWidth, pageHeight, renderScale, area }) {
  const shownWidth = pageWidth * renderScale;
  const thirdHeight = (pageHeight * renderScale) / 3;
  const byWidth = area.width / shownWidth;
  const fit = Math.min(byWidth, area.height / thirdHeight);
  return {
    scale: renderScale * fit,
    displayWidth: byWidth <= fit ? area.width : shownWidth * fit,
    displayHeight: thirdHeight * fit,
  };
}

/** The first bitmap row of `zone` in a page drawing `deviceHeight` rows tall. */
export const zoneSourceTop = (zone, deviceHeight) => (ZONES.indexOf(zone) * deviceHeight) / 3;

/** Whether a point lies in a box, edges included. */
export const pointInBox = ({ x, y }, box) => x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;

/** The point's height within the box: 0 at its top, 1 at its bottom. */
export const heightFraction = ({ y }, box) => (y - box.top) / box.height;

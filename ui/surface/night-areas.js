// Which parts of a page drawn for night reading keep their day colours: the
// pictures on it, found from PDF.js's record of where it painted images. Pure.

/** Images covering at least this share of the page make it a scan, inverted whole like text. */
const SCAN_SHARE = 0.8;

const cross = (a, b) => a.x * b.y - a.y * b.x;

/**
 * The picture areas of a page `width` × `height` bitmap pixels to restore
 * after inverting it, each as its four corners. `coords` is PDF.js's record:
 * six numbers per image, three corners of its parallelogram as shares of the
 * bitmap's width and height. A scan (images covering most of the page) gives
 * none: the whole page is read as text on paper.
 */
export function restoredImageAreas(coords, width, height) {
  if (!coords?.length || width <= 0 || height <= 0) return [];
  const areas = [];
  let covered = 0;
  for (let i = 0; i + 6 <= coords.length; i += 6) {
    const p0 = { x: coords[i] * width, y: coords[i + 1] * height };
    const p1 = { x: coords[i + 2] * width, y: coords[i + 3] * height };
    const p2 = { x: coords[i + 4] * width, y: coords[i + 5] * height };
    const area = Math.abs(cross({ x: p1.x - p0.x, y: p1.y - p0.y }, { x: p2.x - p0.x, y: p2.y - p0.y }));
    if (!(area >= 1)) continue;
    covered += area;
    const p3 = { x: p1.x + p2.x - p0.x, y: p1.y + p2.y - p0.y };
    areas.push([p0, p1, p3, p2]);
  }
  return covered >= SCAN_SHARE * width * height ? [] : areas;
}

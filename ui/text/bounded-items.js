// A page's text items, at most so many for its text layer. This web engine
// takes a positioned element off the page in time that grows with the square
// of their number (20,000 spans: seconds), and pages that label every point
// (maps, plots, drawings) hold hundreds of thousands. Past the limit, the
// items that lie in one band across the page become one item, read left to
// right: the text stays whole for selection, find and assistive technology,
// and only its place within a band is approximate.

/** Text items a page's text layer holds at most. */
const TEXT_ITEM_LIMIT = 3000;

function mergeBand(band) {
  band.sort((a, b) => a.transform[4] - b.transform[4]);
  const [first] = band;
  const left = first.transform[4];
  // A band may hold all of a page's items: no spread into Math.max.
  let end = left;
  let height = 0;
  for (const item of band) {
    end = Math.max(end, item.transform[4] + item.width);
    height = Math.max(height, item.height);
  }
  return {
    str: band.map((item) => item.str).join(' '),
    dir: first.dir,
    transform: [...first.transform],
    width: end - left,
    height,
    fontName: first.fontName,
    hasEOL: true,
  };
}

/**
 * `items` (PDF.js text content items) when they are `limit` or fewer;
 * otherwise at most `limit` items, one for each band of the page's height
 * that holds text, top band first. Marked-content markers go with the merge.
 */
export function boundedTextItems(items, limit = TEXT_ITEM_LIMIT) {
  if (items.length <= limit) return items;
  const texts = items.filter((item) => typeof item.str === 'string' && item.str.trim() !== '');
  if (texts.length === 0) return [];
  let top = -Infinity;
  let bottom = Infinity;
  for (const item of texts) {
    top = Math.max(top, item.transform[5]);
    bottom = Math.min(bottom, item.transform[5]);
  }
  // `limit` bands of equal height; a band never thinner than a point, so
  // that a line's items whose baselines differ by a rounding stay together.
  const bandHeight = Math.max((top - bottom) / limit, 1);
  const bands = new Map();
  for (const item of texts) {
    const index = Math.min(limit - 1, Math.floor((top - item.transform[5]) / bandHeight));
    if (!bands.has(index)) bands.set(index, []);
    bands.get(index).push(item);
  }
  return [...bands.keys()].sort((a, b) => a - b).map((index) => mergeBand(bands.get(index)));
}

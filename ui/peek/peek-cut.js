// What a peek shows of its target page, pure: from the place a destination
// names down to the end of the block of text that starts there (the entry,
// the note, the caption under its figure), in PDF units, y pointing up.

// Room kept around the text, in its size.
const PAD = 0.4;
// A cut stays a glance: at most this share of the page's height.
const MAX_PAGE_SHARE = 0.45;

/** The line a place leads to: the first one at or below its top (and right of its left), or null. */
function lineAtPlace(lines, place) {
  const top = place?.top ?? Infinity;
  const left = place?.left ?? null;
  let best = null;
  for (const line of lines) {
    if (line.top > top + 0.6 * line.size) continue;
    if (left !== null && line.right <= left) continue;
    if (
      !best ||
      line.top > best.top + 0.1 * line.size ||
      (Math.abs(line.top - best.top) <= 0.1 * line.size &&
        Math.abs(line.left - (left ?? 0)) < Math.abs(best.left - (left ?? 0)))
    )
      best = line;
  }
  return best;
}

/**
 * The part of the page to show for `place` (`{ left, top }`, either null, or
 * null for the whole page's start): `{ left, right, top, bottom, text }`, or
 * null when no text lies there. `blocks` are the page's blocks of lines,
 * `page` its box `{ left, bottom, right, top }`. Where the place lies well
 * above its first line (a figure over its caption), the cut starts at the
 * place and spans the text's column.
 */
export function peekCut(blocks, place, page) {
  const lines = blocks.flat();
  const start = lineAtPlace(lines, place);
  if (!start) return null;
  const block = blocks.find((candidate) => candidate.includes(start));
  const shown = block.slice(block.indexOf(start));
  const size = start.size;
  const maxHeight = MAX_PAGE_SHARE * (page.top - page.bottom);
  let top = start.top + PAD * size;
  let left = Math.min(...shown.map((line) => line.left));
  let right = Math.max(...shown.map((line) => line.right));
  if (place?.top != null && place.top - start.top > 1.5 * size) {
    top = Math.min(place.top, start.top + 0.75 * maxHeight);
    const column = lines.filter((line) => line.right > left && line.left < right);
    left = Math.min(left, ...column.map((line) => line.left));
    right = Math.max(right, ...column.map((line) => line.right));
  }
  const kept = shown.filter((line) => top - line.bottom <= maxHeight);
  const bottom = Math.min(...kept.map((line) => line.bottom)) - PAD * size;
  return {
    left: Math.max(page.left, left - PAD * size),
    right: Math.min(page.right, right + PAD * size),
    top: Math.min(page.top, top),
    bottom: Math.max(page.bottom, bottom),
    text: kept.map((line) => line.text).join('\n'),
  };
}

// The margin crop, pure: one box for the odd pages and one for the even
// pages of a book, found from the ink of a sample of its pages. A box is
// `{ left, top, right, bottom }` in fractions of the page (0 at its left or
// top edge, 1 at its right or bottom edge).
import { pixelInk } from '../document/page-sample.js';

/** Ink above this (a pixel darker than light grey) counts as printed. */
const INK_LEVEL = 0.2;
/** A row or column holds print when this share of its pixels are ink: specks of scanner dust do not count. */
const PRINTED_SHARE = 0.004;
/** White kept around the print: a share of the page's width or height on every side. */
export const CROP_MARGIN = 0.02;
/** Trims smaller than this on every side are not worth a crop. */
const LEAST_TRIM = 0.01;
/** Page pairs examined across the book. */
const SAMPLE_PAIRS = 6;

/**
 * The pages whose ink makes the crop: pairs of neighbours (one odd, one even)
 * spread over the book, the cover left out where there are other pages.
 */
export function cropSamplePages(count, pairs = SAMPLE_PAIRS) {
  if (count <= 2) return Array.from({ length: count }, (_, i) => i + 1);
  const pages = new Set();
  const first = 2;
  const last = count - 1;
  for (let i = 0; i < pairs; i++) {
    const anchor = Math.round(first + (pairs === 1 ? 0 : (i * (last - first)) / (pairs - 1)));
    pages.add(anchor);
    pages.add(anchor + 1);
  }
  return [...pages].filter((p) => p >= 1 && p <= count).sort((a, b) => a - b);
}

function printedRange(counts, least) {
  const first = counts.findIndex((c) => c >= least);
  if (first < 0) return null;
  let last = counts.length - 1;
  while (counts[last] < least) last--;
  return [first, last + 1];
}

/** The box around the print of RGBA pixels `width` × `height`, in fractions; null for a blank page. */
export function inkBounds(rgba, width, height) {
  const rows = new Array(height).fill(0);
  const columns = new Array(width).fill(0);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      if (pixelInk(rgba, (y * width + x) * 4) > INK_LEVEL) {
        rows[y]++;
        columns[x]++;
      }
    }
  }
  const across = printedRange(columns, Math.max(1, height * PRINTED_SHARE));
  const down = printedRange(rows, Math.max(1, width * PRINTED_SHARE));
  if (!across || !down) return null;
  return { left: across[0] / width, top: down[0] / height, right: across[1] / width, bottom: down[1] / height };
}

const union = (boxes) => ({
  left: Math.min(...boxes.map((b) => b.left)),
  top: Math.min(...boxes.map((b) => b.top)),
  right: Math.max(...boxes.map((b) => b.right)),
  bottom: Math.max(...boxes.map((b) => b.bottom)),
});

// An odd page's print mirrored onto an even page, and back: the inner and outer margins swap.
const mirror = ({ left, top, right, bottom }) => ({ left: 1 - right, top, right: 1 - left, bottom });

const widen = ({ left, top, right, bottom }, margin) => ({
  left: Math.max(0, left - margin),
  top: Math.max(0, top - margin),
  right: Math.min(1, right + margin),
  bottom: Math.min(1, bottom + margin),
});

const trimsLittle = (box) =>
  box.left < LEAST_TRIM && box.top < LEAST_TRIM && 1 - box.right < LEAST_TRIM && 1 - box.bottom < LEAST_TRIM;

/**
 * The crop of a book from the print boxes of sample pages (`[{ page, bounds }]`,
 * bounds null for a blank page): `{ odd, even }`, each the union of its
 * parity's print with `margin` of white kept around it. Both share their top
 * and bottom, so that the halves of a spread stay aligned; a parity without
 * a printed sample takes the other's mirrored. Null when nothing was printed
 * or the margins are too thin to trim.
 */
export function cropBoxes(samples, margin = CROP_MARGIN) {
  const printed = samples.filter((s) => s.bounds);
  const odd = printed.filter((s) => s.page % 2 === 1).map((s) => s.bounds);
  const even = printed.filter((s) => s.page % 2 === 0).map((s) => s.bounds);
  if (odd.length === 0 && even.length === 0) return null;
  const oddBox = odd.length ? union(odd) : mirror(union(even));
  const evenBox = even.length ? union(even) : mirror(union(odd));
  const top = Math.min(oddBox.top, evenBox.top);
  const bottom = Math.max(oddBox.bottom, evenBox.bottom);
  const crop = {
    odd: widen({ ...oddBox, top, bottom }, margin),
    even: widen({ ...evenBox, top, bottom }, margin),
  };
  return trimsLittle(crop.odd) && trimsLittle(crop.even) ? null : crop;
}

/** The box page n is cut to under `crop`, or null for the whole page. */
export const cropFor = (crop, n) => (crop ? (n % 2 === 1 ? crop.odd : crop.even) : null);

/**
 * The part of a page of `width` × `height` (any unit) that `box` keeps: its
 * offset from the page's top-left corner and its size. The whole page for no box.
 */
export function croppedArea({ width, height }, box) {
  if (!box) return { x: 0, y: 0, width, height };
  return {
    x: box.left * width,
    y: box.top * height,
    width: (box.right - box.left) * width,
    height: (box.bottom - box.top) * height,
  };
}

/** Whether `value` is a stored crop: two boxes of fractions, each edge before its opposite. */
export function isCrop(value) {
  const isBox = (b) =>
    b !== null &&
    typeof b === 'object' &&
    ['left', 'top', 'right', 'bottom'].every((k) => Number.isFinite(b[k]) && b[k] >= 0 && b[k] <= 1) &&
    b.left < b.right &&
    b.top < b.bottom;
  return value !== null && typeof value === 'object' && isBox(value.odd) && isBox(value.even);
}

// Recognising documents whose pages are already scanned two-page spreads: a
// wide page with a pale band down its middle (the binding) between inked text
// areas, about as much ink on the left as on the right.
import { drawSample, pixelInk } from '../document/page-sample.js';

/** Least width-to-height ratio of a page that can be a scanned spread. */
const PRE_SPREAD_MIN_RATIO = 1.22;
/** Least ratio of a page that can count as strong evidence. */
const PRE_SPREAD_STRONG_RATIO = 1.38;

const SAMPLE_MIN_WIDTH = 180;
const SAMPLE_MAX_WIDTH = 320;

/** The pages examined: 2, 3, 4 and the middle one (page 1 only in a one-page document). */
export function pagesToSampleForPreSpread(count) {
  if (count <= 1) return [1];
  const pages = [];
  for (const p of [2, 3, 4, Math.max(2, Math.ceil(count / 2))]) {
    if (p <= count && !pages.includes(p)) pages.push(p);
  }
  return pages;
}

/** Width in pixels at which a page `width` PDF units wide is sampled. */
export const sampleWidth = (width) => Math.min(SAMPLE_MAX_WIDTH, Math.max(SAMPLE_MIN_WIDTH, Math.floor(width)));

/** Ink of every column of RGBA pixels: 0 white, 1 black, averaged over the rows. */
export function inkColumns(rgba, width, height) {
  const ink = new Float32Array(width);
  for (let x = 0; x < width; x++) {
    let sum = 0;
    for (let y = 0; y < height; y++) sum += pixelInk(rgba, (y * width + x) * 4);
    ink[x] = sum / height;
  }
  return ink;
}

function meanInk(ink, from, to) {
  let sum = 0;
  let n = 0;
  for (let x = Math.max(0, from); x <= Math.min(ink.length - 1, to); x++) {
    sum += ink[x];
    n++;
  }
  return n ? sum / n : 0;
}

function minInk(ink, from, to) {
  let least = Infinity;
  for (let x = Math.max(0, from); x <= Math.min(ink.length - 1, to); x++) least = Math.min(least, ink[x]);
  return least;
}

/** The measures of a column profile: how pale the middle is against the text areas, and how lopsided. */
export function spreadMeasures(ink) {
  const cw = ink.length;
  const band = Math.max(3, Math.floor(cw * 0.07));
  const cx = Math.floor(cw / 2);
  const gutterInk = minInk(ink, cx - band, cx + band);
  const sideW = Math.max(2, Math.floor(cw * 0.12));
  const leftStart = Math.floor(cw * 0.08);
  const rightStart = Math.floor(cw * 0.8);
  const contentInk =
    (meanInk(ink, leftStart, leftStart + sideW - 1) + meanInk(ink, rightStart, rightStart + sideW - 1)) / 2;
  const leftHalf = meanInk(ink, 0, cx - 1);
  const rightHalf = meanInk(ink, cx, cw - 1);
  return {
    gutterContrast: contentInk - gutterInk,
    symDiff: Math.abs(leftHalf - rightHalf) / Math.max(contentInk, 0.02),
  };
}

/** The verdict on one page: { preSpread, strong }. */
function judgePage(ratio, { gutterContrast, symDiff }) {
  return {
    strong: ratio >= PRE_SPREAD_STRONG_RATIO && gutterContrast >= 0.025 && symDiff < 0.4,
    preSpread: ratio >= PRE_SPREAD_MIN_RATIO && gutterContrast >= 0.018 && symDiff < 0.45,
  };
}

/** The verdict on a page of `ratio` drawn as RGBA pixels. */
export const analyzePixels = (rgba, width, height, ratio) =>
  judgePage(ratio, spreadMeasures(inkColumns(rgba, width, height)));

const NEITHER = { preSpread: false, strong: false };

/** Examines one page (a library page object); draws it only when it is wide enough. */
async function analyzePagePreSpread(page) {
  const { width, height } = page.getViewport({ scale: 1 });
  const ratio = width / height;
  if (ratio < PRE_SPREAD_MIN_RATIO) return NEITHER;
  const sample = await drawSample(page, sampleWidth(width) / width);
  if (!sample) return NEITHER;
  return analyzePixels(sample.data, sample.width, sample.height, ratio);
}

/** Whether the document is made of scanned spreads: one strong sample page, or two pre-spread ones. */
export async function detectPreSpread(doc) {
  let preSpread = 0;
  for (const n of pagesToSampleForPreSpread(doc.numPages)) {
    let verdict;
    try {
      verdict = await analyzePagePreSpread(await doc.getPage(n));
    } catch {
      continue; // a page that cannot be fetched or drawn counts for nothing
    }
    if (verdict.strong) return true;
    if (verdict.preSpread && ++preSpread >= 2) return true;
  }
  return false;
}

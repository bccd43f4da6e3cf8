// Page pictures: drawing pages and spreads at the render scale, the picture
// cache and its generation, showing a view without animation, rendering the
// neighbours ahead.
import { useDocument } from '../open/doc-lifetime.js';
import { el } from '../base/dom.js';
import { t } from '../language/i18n.js';
import { bitmapShrink, fitColumns, fitScale, gutterBands, pictureSize, spreadSize } from './layout.js';
import { showToast } from '../base/messages.js';
import { hasDocument, pageCount, reader } from '../base/reader.js';
import { createRenderCache, spreadKey } from './render-cache.js';
import { croppedArea, cropFor } from './crop.js';
import { spreadActive, spreadStart } from '../spread/spread.js';
import { saveProgress } from '../store/store.js';
import { showIndicator } from './page-indicator.js';
import { nightPages, paintNight, paperColour } from './night-page.js';
import { keepImages, prepareImages, releaseImages } from './page-images.js';

const PRERENDER_DELAY_MS = 60;
// A page still not drawn after this long is given up and shown blank, with a
// message: a page built to take minutes must not hold the reader.
const RENDER_BOUND_MS = 10000;
const GUTTER_SHADE = 'rgba(60,45,25,0.18)';
const GUTTER_CLEAR = 'rgba(60,45,25,0)';

/** The render generation: a render that finishes under another one is dropped. */
export let renderSeq = 0;

// Pictures that must keep their bitmap although they are off screen.
const pinned = new Set();

// A picture leaving the cache gives its bitmap memory back at once, unless it
// is on screen or pinned: a cleared canvas cannot be drawn again.
function releasePicture(picture) {
  if (picture.isConnected || pinned.has(picture)) return;
  picture.width = 0;
  picture.height = 0;
}

export const renderCache = createRenderCache({ onEvict: releasePicture });

/**
 * Keeps `picture`'s bitmap while it is off screen and may be evicted (a page
 * waiting to be composed, a whole page put aside). Returns the release.
 */
export function pinPicture(picture) {
  pinned.add(picture);
  return () => pinned.delete(picture);
}

// Renders under way, with the generation each belongs to.
const runningRenders = new Map();

/** Starts a new generation: renders under way are cancelled and the cache is emptied. */
export function bumpGeneration() {
  renderSeq += 1;
  renderCache.clear();
  for (const [task, seq] of runningRenders) if (seq !== renderSeq) task.cancel();
}

// Pages of a document that could not be drawn within the bound; they are
// shown blank from then on instead of being tried again.
const unrenderable = new WeakMap();

function markUnrenderable(doc, n) {
  if (!unrenderable.has(doc)) unrenderable.set(doc, new Set());
  unrenderable.get(doc).add(n);
}

/** A blank page of the given sizes, marked with the page it stands for. */
function blankPicture(size, n) {
  const picture = createPicture(size);
  const ctx = picture.getContext('2d');
  ctx.fillStyle = paperColour();
  ctx.fillRect(0, 0, picture.width, picture.height);
  picture.dataset.unrenderable = String(n);
  return picture;
}

const devicePixelRatio = () => globalThis.devicePixelRatio || 1;

/** Layout pixels per PDF unit at which pages are shown now. */
export const renderScale = () => reader.baseScale * reader.userZoom;

/** A blank picture of the given bitmap and display sizes. */
export function createPicture({ bitmapWidth, bitmapHeight, displayWidth, displayHeight }) {
  const canvas = document.createElement('canvas');
  canvas.width = bitmapWidth;
  canvas.height = bitmapHeight;
  canvas.style.width = `${displayWidth}px`;
  canvas.style.height = `${displayHeight}px`;
  canvas.className = 'page-layer';
  return canvas;
}

const sizeOf = (picture) => ({
  bitmapWidth: picture.width,
  bitmapHeight: picture.height,
  displayWidth: parseInt(picture.style.width, 10),
  displayHeight: parseInt(picture.style.height, 10),
});

/** The size of page n (a library page) as shown at scale 1: within the margin crop when one is in force. */
export const shownPageSize = (page, n) => croppedArea(page.getViewport({ scale: 1 }), cropFor(reader.crop, n));

/** Fits the current page into the stage (two columns in spread view) and sets `baseScale`. */
export async function computeBaseScale() {
  const page = await useDocument(reader.pdfDoc, (doc) => doc.getPage(reader.currentPage));
  const { width, height } = shownPageSize(page, reader.currentPage);
  // The stage's layout box, scrollbars included: scrollbars that the picture
  // still on screen causes (a larger page before a resize) must not shrink the fit.
  const stage = el('stage');
  reader.baseScale = fitScale({
    pageWidth: width,
    pageHeight: height,
    stageWidth: stage.offsetWidth,
    stageHeight: stage.offsetHeight,
    columns: fitColumns(spreadActive(), pageCount()),
  });
}

/**
 * Draws page n of the current document `doc` at `scale`, for generation
 * `seq`: within the margin crop, within the bitmap limit, and blank (marked)
 * if it cannot be drawn within the render bound.
 */
export async function drawPage(doc, n, scale, seq) {
  const page = await doc.getPage(n);
  const dpr = devicePixelRatio();
  const box = cropFor(reader.crop, n);
  const full = page.getViewport({ scale: scale * dpr });
  const shrink = bitmapShrink(croppedArea(full, box));
  const viewport = shrink < 1 ? page.getViewport({ scale: scale * dpr * shrink }) : full;
  const area = croppedArea(viewport, box);
  const size = pictureSize(area, dpr * shrink);
  if (unrenderable.get(doc)?.has(n)) return blankPicture(size, n);

  const canvas = createPicture(size);
  const night = nightPages();
  // The crop: the page drawn shifted so that the kept part fills the bitmap.
  const shift = box ? { transform: [1, 0, 0, 1, -area.x, -area.y] } : {};
  const params = { viewport, recordImages: night, ...shift };
  const keptTooSmall = prepareImages(doc, page, viewport);
  const render = { overdue: false };
  try {
    await paint(page, canvas, params, seq, render);
    // Images the page kept from a smaller drawing were drawn blurred: once
    // they are let go, the page is drawn again from images decoded anew.
    if (keptTooSmall && releaseImages(page)) {
      prepareImages(doc, page, viewport);
      await paint(page, canvas, params, seq, render);
    }
    if (night) paintNight(canvas, page.imageCoordinates);
    keepImages(doc, page, viewport);
    return canvas;
  } catch (error) {
    if (!render.overdue) {
      // Cancelled: what was decoded serves the drawing that replaces this one.
      keepImages(doc, page, viewport);
      throw error;
    }
    releaseImages(page);
    canvas.width = 0;
    markUnrenderable(doc, n);
    return blankPicture(size, n);
  }
}

/** One drawing of `page` into `canvas`, cancelled (`render.overdue` set) past the render bound. */
async function paint(page, canvas, params, seq, render) {
  // At night PDF.js notes where it painted images, so they keep their colours.
  // It keeps the first record a page gets: each drawing (another scale, the
  // zone zoom's larger one) must record its own.
  if (params.recordImages) page.imageCoordinates = null;
  const task = page.render({ canvasContext: canvas.getContext('2d'), ...params });
  runningRenders.set(task, seq);
  const bound = setTimeout(() => {
    render.overdue = true;
    task.cancel();
  }, RENDER_BOUND_MS);
  try {
    await task.promise;
  } finally {
    clearTimeout(bound);
    runningRenders.delete(task);
  }
}

/** Page n's picture at the render scale; null when the generation changed meanwhile. */
async function renderPage(n) {
  const scale = renderScale();
  const hit = renderCache.get(n, scale);
  if (hit) return hit;
  const seq = renderSeq;
  let picture;
  try {
    picture = await useDocument(reader.pdfDoc, (doc) => drawPage(doc, n, scale, seq));
  } catch (error) {
    // A render cancelled by a newer generation ends here.
    if (seq !== renderSeq) return null;
    throw error;
  }
  if (seq !== renderSeq) {
    releasePicture(picture);
    return null;
  }
  renderCache.put(n, scale, picture);
  return picture;
}

function composeSpread(left, right) {
  const composite = createPicture(spreadSize(sizeOf(left), sizeOf(right)));
  const ctx = composite.getContext('2d');
  const { width, height } = composite;
  ctx.fillStyle = paperColour();
  ctx.fillRect(0, 0, width, height);
  ctx.drawImage(left, 0, 0);
  ctx.drawImage(right, left.width, 0);
  for (const band of gutterBands(left.width, width)) {
    const shade = ctx.createLinearGradient(band.clearAt, 0, band.shadeAt, 0);
    shade.addColorStop(0, GUTTER_CLEAR);
    shade.addColorStop(1, GUTTER_SHADE);
    ctx.fillStyle = shade;
    ctx.fillRect(band.x, 0, band.width, height);
  }
  const blank = left.dataset.unrenderable ?? right.dataset.unrenderable;
  if (blank) composite.dataset.unrenderable = blank;
  return composite;
}

/**
 * The picture of the view holding page n: the page itself in single view, else
 * its composed spread, or the cover or a lone last page. Null when the
 * generation changed meanwhile.
 */
export async function renderView(n) {
  if (!spreadActive()) return renderPage(n);
  const first = spreadStart(n);
  if (first === 1 || first + 1 > pageCount()) return renderPage(first);
  const scale = renderScale();
  const key = spreadKey(first);
  const hit = renderCache.get(key, scale);
  if (hit) return hit;
  const seq = renderSeq;
  const left = await renderPage(first);
  if (!left) return null;
  const unpin = pinPicture(left);
  try {
    const right = await renderPage(first + 1);
    if (!right || seq !== renderSeq) return null;
    // A right-to-left book lies the other way open: its later page on the left.
    const composite = reader.rtl ? composeSpread(right, left) : composeSpread(left, right);
    renderCache.put(key, scale, composite);
    return composite;
  } finally {
    unpin();
  }
}

/**
 * Gives the page host the display size of `picture`. The cover of a
 * right-to-left book in spread view stands on the right, where the pairs'
 * first page lies.
 */
export function sizeHostTo(picture) {
  const host = el('pageHost');
  host.style.width = picture.style.width;
  host.style.height = picture.style.height;
  host.classList.toggle('cover-right', reader.rtl && spreadActive() && reader.currentPage === 1 && pageCount() > 1);
}

/** Gives the stage keyboard focus without scrolling it, when a document is open. */
export function focusReader() {
  if (hasDocument()) el('stage').focus({ preventScroll: true });
}

// What the views drawn over a page (zone zoom, the bookmark ribbons, the text
// layer) do at every change of view; they are above this module and hook in
// at start-up.
const showHooks = { beforeRender: [], afterMount: [], leaving: [], settled: [] };

/**
 * Adds work to every direct show: `beforeRender` when the show begins, while
 * the old view stays on screen; `afterMount` in the same task that mounts the
 * new picture, before the frame that shows it. `leaving` runs whenever the
 * view on screen is about to go (a show, a turn, zone zoom), `settled` once a
 * whole page or spread stands on screen (after a show, a turn, zone zoom).
 */
export function addShowHooks({ beforeRender, afterMount, leaving, settled }) {
  if (beforeRender) showHooks.beforeRender.push(beforeRender);
  if (afterMount) showHooks.afterMount.push(afterMount);
  if (leaving) showHooks.leaving.push(leaving);
  if (settled) showHooks.settled.push(settled);
}

/** The view on screen is about to go. */
export function viewLeaving() {
  for (const hook of showHooks.leaving) hook();
}

/** A whole page or spread stands on screen. */
export function viewSettled() {
  for (const hook of showHooks.settled) hook();
}

// The first picture mounted is marked once, in the frame that shows it
// (bench/first-page.mjs reads the mark).
let firstPageMarked = false;

/**
 * Shows the view holding page n without animation. False when a newer
 * generation overtook the render and nothing was mounted.
 */
export async function showPage(n) {
  for (const hook of showHooks.beforeRender) hook();
  viewLeaving();
  reader.currentPage = spreadStart(n);
  const picture = await renderView(reader.currentPage);
  // Nothing: a newer show or re-layout has taken over the screen.
  if (!picture) return false;
  const host = el('pageHost');
  host.replaceChildren();
  picture.className = 'page-layer base';
  sizeHostTo(picture);
  host.append(picture);
  for (const hook of showHooks.afterMount) hook(host);
  viewSettled();
  if (!firstPageMarked) {
    firstPageMarked = true;
    requestAnimationFrame(() => performance.mark('first-page'));
  }
  showIndicator();
  if (picture.dataset.unrenderable) showToast(t('pageTooComplex', { page: picture.dataset.unrenderable }));
  saveProgress();
  prerenderNeighbors();
  focusReader();
  return true;
}

function neighborTargets(current, spread) {
  return spread
    ? [current + 2, current + 3, current - 1, current - 2]
    : [current + 1, current - 1, current + 2, current - 2];
}

// Each new view's rendering ahead replaces the last one's: after a jump, the
// pages around the old view are not drawn first (a scan's page takes most of a
// second to decode, and one worker draws one page at a time).
let prerenderRun = 0;

async function prerender(targets, spread, run) {
  for (const n of targets) {
    if (run !== prerenderRun) return;
    if (!hasDocument() || n < 1 || n > pageCount()) continue;
    try {
      await renderPage(n);
      if (spread) await renderView(n);
    } catch {
      // Rendering ahead is only a head start; the page renders again when shown.
    }
  }
}

/** Renders the pages around the current view ahead, in the background. */
export function prerenderNeighbors() {
  const spread = spreadActive();
  const targets = neighborTargets(reader.currentPage, spread);
  const run = ++prerenderRun;
  setTimeout(() => prerender(targets, spread, run), PRERENDER_DELAY_MS);
}

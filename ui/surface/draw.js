// Drawing page pictures: a page at the render scale (within the margin crop,
// the bitmap limit and the render bound), a spread composed of two, and the
// fit scale they are drawn at.
import { useDocument } from '../document/doc-lifetime.js';
import { el } from '../base/dom.js';
import { markFirst } from '../base/first-steps.js';
import { pageCount, reader, setBaseScale } from '../base/reader.js';
import { bitmapShrink, fitColumns, fitScale, gutterBands, pictureSize, spreadSize } from './layout.js';
import { spreadKey } from './render-cache.js';
import { croppedArea, cropFor } from './crop.js';
import { spreadActive, spreadStart } from './spread.js';
import { nightPages, paintNight, paperColour } from './night-page.js';
import { keepImages, prepareImages, releaseImages } from './page-images.js';
import { cachedPicture, pinPicture, renderGeneration, trackRender } from './picture-cache.js';
import { watchRender } from './render-watch.js';

const GUTTER_SHADE = 'rgba(60,45,25,0.18)';
const GUTTER_CLEAR = 'rgba(60,45,25,0)';

// Pages of a document whose drawing was given up (render-watch.js), since a
// page built to take minutes must not hold the reader; they are shown blank,
// with a message, from then on instead of being tried again.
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
  setBaseScale(
    fitScale({
      pageWidth: width,
      pageHeight: height,
      stageWidth: stage.offsetWidth,
      stageHeight: stage.offsetHeight,
      columns: fitColumns(spreadActive(), pageCount()),
    }),
  );
}

/**
 * Draws page n of the current document `doc` at `scale`, for generation
 * `seq`: within the margin crop, within the bitmap limit, and blank (marked)
 * if its drawing is given up (render-watch.js).
 */
export async function drawPage(doc, n, scale, seq) {
  const page = await doc.getPage(n);
  markFirst('page-loaded');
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
    markFirst('page-painted');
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

// How many operators of the page a render task has received from the worker.
// PDF.js tells it nowhere public; where it no longer holds the list there,
// the page counts as costly and keeps to the plain bound.
const operatorsReceived = (task) => task._internalRenderTask?.operatorList?.fnArray?.length ?? Infinity;

/** One drawing of `page` into `canvas`, cancelled (`render.overdue` set) once given up. */
async function paint(page, canvas, params, seq, render) {
  // At night PDF.js notes where it painted images, so they keep their colours.
  // It keeps the first record a page gets: each drawing (another scale, the
  // zone zoom's larger one) must record its own.
  if (params.recordImages) page.imageCoordinates = null;
  const task = page.render({ canvasContext: canvas.getContext('2d'), ...params });
  const watch = watchRender({
    onOverdue: () => {
      render.overdue = true;
      task.cancel();
    },
  });
  // PDF.js goes on through here each time the drawing can move: a piece of
  // the operator list arrived, an image or font it waited for came, or a
  // slice of operators was drawn.
  task.onContinue = (goOn) => {
    markFirst('page-operators');
    watch.progress(operatorsReceived(task));
    goOn();
  };
  try {
    await trackRender(task, seq);
  } finally {
    watch.stop();
  }
}

/** Page n's picture at the render scale; null when the generation changed meanwhile. */
export function renderPage(n) {
  const scale = renderScale();
  return cachedPicture(n, scale, (seq) => useDocument(reader.pdfDoc, (doc) => drawPage(doc, n, scale, seq)));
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
  return cachedPicture(spreadKey(first), renderScale(), async (seq) => {
    const left = await renderPage(first);
    if (!left) return null;
    const unpin = pinPicture(left);
    try {
      const right = await renderPage(first + 1);
      if (!right || seq !== renderGeneration()) return null;
      // A right-to-left book lies the other way open: its later page on the left.
      return reader.rtl ? composeSpread(right, left) : composeSpread(left, right);
    } finally {
      unpin();
    }
  });
}

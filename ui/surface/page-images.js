// A page's decoded images: how large its document's worker decodes them for
// a drawing, and how long they are kept. PDF.js keeps a page's images (and
// its operator list) from one drawing to the next until the page is cleaned
// up, and a drawing of the same page under way meanwhile shares them: the
// pages drawn last keep theirs, so that drawing them again at another scale
// (a zoom, a resized window, a turn after the pictures were dropped) needs
// no work in the worker.
import { raiseImageLimit } from '../document/pdf-loader.js';
import { IMAGE_LIMIT_MARGIN, imageLimitFor } from '../document/image-limit.js';
import { createKeptPages } from './kept-pages.js';

/** The most the kept images of the pages drawn last may take, as estimated by `imageBytesFor`. */
const KEPT_IMAGE_BYTES = 32 * 1024 * 1024;

/**
 * The bytes a page drawn at `viewport` may hold in decoded images: one
 * image over the whole page, decoded up to the image limit.
 */
const imageBytesFor = ({ width, height }) => 4 * width * height * IMAGE_LIMIT_MARGIN ** 2;

// Per page with images kept: the image limit in force when the first
// drawing since its last clean-up began. The limit only grows, so no image
// the page holds was decoded smaller than that.
const keptUnder = new WeakMap();

/**
 * Raises the image limit of `doc` for drawing `page` at `viewport` (device
 * pixels). True when images the page keeps from an earlier drawing may be
 * smaller than this one needs.
 */
export function prepareImages(doc, page, viewport) {
  const limit = raiseImageLimit(doc, imageLimitFor(viewport));
  const earlier = keptUnder.get(page);
  if (earlier === undefined) {
    keptUnder.set(page, limit);
    return false;
  }
  return earlier < Math.max(viewport.width, viewport.height);
}

const kept = createKeptPages({ budget: KEPT_IMAGE_BYTES, release: releaseImages });

/** Lets the page's decoded images go unless a drawing still uses them; true when they went. */
export function releaseImages(page) {
  kept.forget(page);
  if (!page.cleanup()) return false;
  keptUnder.delete(page);
  return true;
}

/**
 * After a drawing of `page` of `doc` at `viewport`: the page keeps its images
 * while the pages drawn since fit within `KEPT_IMAGE_BYTES` with it; the
 * least recent go.
 */
export const keepImages = (doc, page, viewport) => kept.keep(doc, page, imageBytesFor(viewport));

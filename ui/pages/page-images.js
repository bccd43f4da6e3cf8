// A page's decoded images: how large its document's worker decodes them for
// a drawing, and letting them go. PDF.js keeps a page's images from one
// drawing to the next until the page is cleaned up, and a drawing of the
// same page under way meanwhile shares them.
import { raiseImageLimit } from '../open/pdf.js';
import { imageLimitFor } from '../open/image-limit.js';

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

/** Lets the page's decoded images go unless a drawing still uses them; true when they went. */
export function releaseImages(page) {
  if (!page.cleanup()) return false;
  keptUnder.delete(page);
  return true;
}

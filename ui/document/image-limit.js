// How large a document's worker decodes JPEG images: no larger than the
// pages are drawn (with a margin), which the page side raises as it draws
// pages larger. Pure but for the message to the worker.

/** The key of the message that sets a worker's image limit: { [key]: longest side in device pixels }. */
export const IMAGE_LIMIT_MESSAGE = 'lirrowImageLimit';

/** The key of the worker's message, sent once, that it left an image out of a page: too large to decode at all. */
export const IMAGE_LEFT_OUT_MESSAGE = 'lirrowImageLeftOut';

/**
 * How much larger than the page's longest side an image is decoded: it may
 * be drawn over more than the page, and a page drawn a little larger later
 * (a grown window) still finds its images sharp enough.
 */
export const IMAGE_LIMIT_MARGIN = 2;

/** The image limit for a page drawn at `viewport` ({ width, height } in device pixels). */
export const imageLimitFor = ({ width, height }) => Math.ceil(Math.max(width, height) * IMAGE_LIMIT_MARGIN);

/**
 * The size to decode an image of `size` at so that its longest side is at
 * most `limit` pixels, in proportion; null when it is no larger than that
 * (or either is unknown): it is decoded whole.
 */
export function decodeSize(size, limit) {
  if (!size || !(limit > 0)) return null;
  const longest = Math.max(size.width, size.height);
  if (longest <= limit) return null;
  const ratio = limit / longest;
  return { width: Math.max(1, Math.round(size.width * ratio)), height: Math.max(1, Math.round(size.height * ratio)) };
}

/**
 * A document's limit, which only grows: `raise(limit)` posts a larger one
 * through `post(message)` and returns the limit in force.
 */
export function createImageLimit(post) {
  let current = 0;
  return {
    raise(limit) {
      if (limit > current) {
        current = limit;
        post({ [IMAGE_LIMIT_MESSAGE]: limit });
      }
      return current;
    },
    get current() {
      return current;
    },
  };
}

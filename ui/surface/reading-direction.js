// The reading direction of a document, pure: a right-to-left book shows the
// later page of a spread on the left and turns forward to the left.

/** Right to left when the reader chose it for this document, else when the document asks for it. */
export function readsRightToLeft(saved, documentAsks) {
  if (saved?.direction === 'rtl') return true;
  if (saved?.direction === 'ltr') return false;
  return documentAsks === true;
}

/** The pages of a view as they lie on screen, from left to right. */
export const screenOrder = (pages, rtl) => (rtl ? [...pages].reverse() : pages);

/**
 * The turn asked for by a move towards the screen's right (+1) or left (−1):
 * forward and back in a left-to-right book, the other way round in a
 * right-to-left one.
 */
export const turnTowards = (side, rtl) => (rtl && side !== 0 ? -side : side);

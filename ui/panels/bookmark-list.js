// Bookmark rules, pure: the list of a document's bookmarked pages and where
// their ribbons lie on the page host.

/** Adds `page` to the ascending `list` in place, or removes it when present; true when added. */
export function toggleInList(list, page) {
  const at = list.indexOf(page);
  if (at >= 0) {
    list.splice(at, 1);
    return false;
  }
  list.push(page);
  list.sort((a, b) => a - b);
  return true;
}

// In a two-page view each page is half the host: a ribbon 7 % of one page's
// width from that page's right edge.
const SPREAD_RIBBON_RIGHT = ['53.5%', '3.5%'];

/**
 * The ribbons of a view: for each shown page (left first) that is bookmarked,
 * its distance from the host's right edge, or null for the style sheet's own.
 */
export function ribbonPlaces(viewPages, isMarked) {
  const two = viewPages.length === 2;
  return viewPages.flatMap((page, i) => (isMarked(page) ? [two ? SPREAD_RIBBON_RIGHT[i] : null] : []));
}

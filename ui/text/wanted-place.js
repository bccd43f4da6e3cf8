// The place within a page that a followed link asked for: set before the
// link's page is shown, taken by the text layer once that page's region is
// built (its position on the stage is known then), dropped by any other view.
let wanted = null;

/** Asks for `point` ({ left, top } in PDF units) on page n at the next view; null asks for nothing. */
export function wantPlace(n, point) {
  wanted = point ? { n, point } : null;
}

/** The place asked for, if it lies on one of `pages` (the view just built); asked once only. */
export function takePlace(pages) {
  const place = wanted && pages.includes(wanted.n) ? wanted : null;
  wanted = null;
  return place;
}

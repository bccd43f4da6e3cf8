// Printed page numbers (page labels), pure: the labels a document carries,
// with those that cannot name one page (empty, or repeated) left out, and
// the texts that show a page by its label and its position.

/**
 * The usable label of every page (index n − 1 for page n), null where a page
 * falls back to its position; null as a whole when the document carries no
 * labels, labels for another page count, or none that differ from the
 * positions.
 */
export function printedLabels(raw, count) {
  if (!Array.isArray(raw) || raw.length !== count) return null;
  const texts = raw.map((label) => (typeof label === 'string' ? label.trim() : ''));
  const uses = new Map();
  for (const text of texts) uses.set(text, (uses.get(text) ?? 0) + 1);
  const labels = texts.map((text) => (text !== '' && uses.get(text) === 1 ? text : null));
  return labels.some((label, i) => label !== null && label !== String(i + 1)) ? labels : null;
}

/** The label page n shows under: its printed label, or its position. */
export const labelOf = (labels, n) => labels?.[n - 1] ?? String(n);

/** Whether any of `pages` shows under a label other than its position. */
export const labelsDiffer = (labels, pages) => pages.some((n) => labelOf(labels, n) !== String(n));

/** "ii-iii" for a pair, "xii" for one page; positions where labels are missing. */
export function rangeText(pages, nameOf = String) {
  return pages.length > 1 ? `${nameOf(pages[0])}-${nameOf(pages[pages.length - 1])}` : nameOf(pages[0]);
}

/** The page whose label is `text` (letters in either case), or null. */
export function pageLabelled(labels, text) {
  if (!labels) return null;
  const wanted = text.trim().toLowerCase();
  if (wanted === '') return null;
  const found = labels.flatMap((label, i) => (label !== null && label.toLowerCase() === wanted ? [i + 1] : []));
  return found.length === 1 ? found[0] : null;
}

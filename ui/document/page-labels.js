// Printed page numbers (page labels), pure: the labels a document carries,
// with those that cannot name one page (empty, or repeated) left out, and
// the texts that show a page by its label and its position.

// A label is text from the file: a numbering that starts at 2147483647 in
// roman numerals makes labels of two million letters, and direction controls
// in one can make "12" read "21". Labels are cut to this many characters…
export const MAX_LABEL_LENGTH = 32;
// …and lose their direction marks, embeddings, overrides and isolates, and
// every other control character.
const CONTROLS = /[\p{Cc}\u061c\u200e\u200f\u202a-\u202e\u2066-\u2069]/gu;

/** A label as the interface shows it: controls out, trimmed, cut with "…" when too long. */
export function labelText(raw) {
  if (typeof raw !== 'string') return '';
  const text = raw.replace(CONTROLS, '').trim();
  // Enough UTF-16 units for one character more than the cut keeps.
  const characters = Array.from(text.slice(0, 2 * (MAX_LABEL_LENGTH + 1)));
  if (characters.length <= MAX_LABEL_LENGTH) return characters.join('');
  return `${characters.slice(0, MAX_LABEL_LENGTH - 1).join('')}…`;
}

/**
 * The usable label of every page (index n − 1 for page n), null where a page
 * falls back to its position; null as a whole when the document carries no
 * labels, labels for another page count, or none that differ from the
 * positions.
 */
export function printedLabels(raw, count) {
  if (!Array.isArray(raw) || raw.length !== count) return null;
  // Two labels cut to the same text cannot tell their pages apart either.
  const texts = raw.map(labelText);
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

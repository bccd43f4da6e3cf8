// What the jump box's text asks for, pure.
import { pageLabelled } from '../document/page-labels.js';

/**
 * The jump's outcome for the typed `text`, the document's `count` pages and
 * its printed `labels` (or null): `{ page, byLabel }` to show, `{ outOfRange:
 * true }`, or `{}` (an empty text just closes the box). A text that is one
 * page's label goes to that page; any other reads as a position, its leading
 * decimal digits: 12.7 is 12.
 */
export function jumpTarget(text, count, labels = null) {
  if (text.trim() === '') return {};
  const labelled = pageLabelled(labels, text);
  if (labelled !== null) return { page: labelled, byLabel: true };
  const page = Number.parseInt(text, 10);
  if (page >= 1 && page <= count) return labels ? { page, byLabel: false } : { page };
  return { outOfRange: true };
}

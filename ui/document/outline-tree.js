// The document's outline as rows, pure: depth-first in document order, each
// item before its children, nothing folded.

/** The left inset of an outline row `depth` levels down (top level: 0). */
export const outlineInset = (depth) => 14 + 16 * depth;

/** The rows of an outline (PDF.js items with `items` children): `{ item, depth }`. */
export function outlineRows(items, depth = 0) {
  return (items ?? []).flatMap((item) => [{ item, depth }, ...outlineRows(item.items, depth + 1)]);
}

/**
 * The page (1-based) an outline item leads to, or null. `doc` answers
 * `getDestination(name)` and `getPageIndex(ref)`; items that only carry a
 * link or an action lead nowhere, and so does any lookup that fails.
 */
export async function outlineItemPage(doc, item) {
  try {
    let dest = item.dest;
    if (typeof dest === 'string') dest = await doc.getDestination(dest);
    if (!Array.isArray(dest) || dest[0] == null) return null;
    return (await doc.getPageIndex(dest[0])) + 1;
  } catch {
    return null;
  }
}

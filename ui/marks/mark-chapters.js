// The chapters highlights are listed and exported under: the document's
// outline entries with the pages they lead to, looked up once a document.
import { outlineItemPage, outlineRows } from '../document/outline-tree.js';

const chaptersOf = new WeakMap();

/** Resolves to `doc`'s chapters, [{ title, page }] in outline order ([] without an outline). */
export function chapters(doc) {
  if (!chaptersOf.has(doc)) {
    const found = doc
      .getOutline()
      .then((items) =>
        Promise.all(
          outlineRows(items).map(async ({ item }) => ({ title: item.title, page: await outlineItemPage(doc, item) })),
        ),
      )
      .catch(() => []);
    chaptersOf.set(doc, found);
  }
  return chaptersOf.get(doc);
}

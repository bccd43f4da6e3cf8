// The text layout of a document's pages (text-lines.js), kept for the last
// pages asked for: a peek reads its target page, a notes chapter or a
// bibliography once and again while the reader stays in the book.
import { pageTextContent } from '../document/page-text.js';
import { textBlocks, textLines } from './text-lines.js';

const KEPT_PAGES = 48;

// document → page number → Promise of { lines, blocks, box }, oldest first
const layouts = new WeakMap();

function layoutOf(page, items) {
  const lines = textLines(items);
  const [left, bottom, right, top] = page.view;
  return { lines, blocks: textBlocks(lines), box: { left, bottom, right, top } };
}

async function readLayout(doc, n) {
  const { page, content } = await pageTextContent(doc, n);
  return layoutOf(page, content.items);
}

function keep(doc, n, layout) {
  if (!layouts.has(doc)) layouts.set(doc, new Map());
  const kept = layouts.get(doc);
  kept.delete(n);
  kept.set(n, layout);
  while (kept.size > KEPT_PAGES) kept.delete(kept.keys().next().value);
  return layout;
}

/** Page n's lines, blocks and box (PDF units), read once while kept. */
export function pageLayout(doc, n) {
  const known = layouts.get(doc)?.get(n);
  if (known) return keep(doc, n, known);
  const layout = readLayout(doc, n).catch((error) => {
    layouts.get(doc)?.delete(n);
    throw error;
  });
  return keep(doc, n, layout);
}

/** Keeps page n's layout from the text items (PDF.js's) of its library `page` that a caller has read anyway. */
export function keepPageLayout(doc, n, page, items) {
  keep(doc, n, Promise.resolve(layoutOf(page, items)));
}

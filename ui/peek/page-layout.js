// The text layout of a document's pages (text-lines.js), kept for the last
// pages asked for: a peek reads its target page, a notes chapter or a
// bibliography once and again while the reader stays in the book.
import { pageTextContent } from '../document/page-text.js';
import { textBlocks, textLines } from './text-lines.js';

const KEPT_PAGES = 48;

// document → page number → Promise of { lines, blocks, box }, oldest first
const layouts = new WeakMap();

async function readLayout(doc, n) {
  const { page, content } = await pageTextContent(doc, n);
  const lines = textLines(content.items);
  const [left, bottom, right, top] = page.view;
  return { lines, blocks: textBlocks(lines), box: { left, bottom, right, top } };
}

/** Page n's lines, blocks and box (PDF units), read once while kept. */
export function pageLayout(doc, n) {
  if (!layouts.has(doc)) layouts.set(doc, new Map());
  const kept = layouts.get(doc);
  let layout = kept.get(n);
  if (layout) kept.delete(n);
  else
    layout = readLayout(doc, n).catch((error) => {
      kept.delete(n);
      throw error;
    });
  kept.set(n, layout);
  while (kept.size > KEPT_PAGES) kept.delete(kept.keys().next().value);
  return layout;
}

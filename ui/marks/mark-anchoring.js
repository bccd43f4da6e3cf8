// Finding highlights again in a new version of their file: each by its quote
// and context (mark-anchor.js) in the new version's page texts, its page and
// quads worked out anew from the text items, and its place in the page's
// text (`anchor`: { start, end }) kept until its page's text layer is on
// screen and gives the exact quads; one that is found nowhere is kept as it
// was, marked as not found in this version, and found again should a later
// version hold its words once more.
import { pageTextContent } from '../document/page-text.js';
import { boundedTextItems } from '../text/bounded-items.js';
import { findQuote } from './mark-anchor.js';
import { itemsText, textQuads } from './mark-text-quads.js';

async function pageTexts(doc) {
  const pages = [];
  for (let n = 1; n <= doc.numPages; n += 1) {
    const { content } = await pageTextContent(doc, n);
    const items = boundedTextItems(content.items);
    pages.push({ items, styles: content.styles, text: itemsText(items) });
  }
  return pages;
}

/** `marks` as they lie in `doc`: moved where their words are now, or marked lost. */
export async function refindMarks(doc, marks) {
  if (marks.length === 0) return [];
  const pages = await pageTexts(doc);
  const texts = pages.map((page) => page.text);
  return marks.map((mark) => {
    const found = findQuote(texts, mark);
    if (!found) return { ...mark, lost: true };
    const page = pages[found.page - 1];
    const quads = textQuads(page.items, page.styles, found.start, found.end);
    const { lost: _lost, ...kept } = mark;
    if (quads.length === 0) return { ...mark, lost: true };
    return { ...kept, page: found.page, quads, anchor: { start: found.start, end: found.end } };
  });
}

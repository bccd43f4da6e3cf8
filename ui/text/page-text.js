// The text of a document's pages: fetched from PDF.js page by page, and kept
// per document only as search text (one compact string a page).
import { useDocument } from '../open/doc-lifetime.js';
import { pageSearchText } from './search-text.js';

// document → page number → search text
const searchTexts = new WeakMap();

function textsOf(doc) {
  let texts = searchTexts.get(doc);
  if (!texts) {
    texts = new Map();
    searchTexts.set(doc, texts);
  }
  return texts;
}

/** Keeps the search text of page n from its text items; returns it with its map to the items. */
export function rememberPageText(doc, n, items) {
  const searchText = pageSearchText(items);
  textsOf(doc).set(n, searchText.text);
  return searchText;
}

/** Page n's text content (PDF.js `{ items, styles }`), with the page object. */
export async function pageTextContent(doc, n) {
  return useDocument(doc, async (live) => {
    const page = await live.getPage(n);
    const content = await page.getTextContent();
    return { page, content };
  });
}

// document → page number → extraction under way
const extracting = new WeakMap();

async function extract(doc, n) {
  const { page, content } = await pageTextContent(doc, n);
  page.cleanup();
  return rememberPageText(doc, n, content.items).text;
}

/**
 * Page n's search text, from memory or extracted now (once, however many ask
 * meanwhile). The page's resources are released afterwards unless it is
 * being drawn.
 */
export function pageSearchTextOf(doc, n) {
  const known = textsOf(doc).get(n);
  if (known !== undefined) return Promise.resolve(known);
  if (!extracting.has(doc)) extracting.set(doc, new Map());
  const running = extracting.get(doc);
  if (!running.has(n)) running.set(n, extract(doc, n).finally(() => running.delete(n)));
  return running.get(n);
}

/** Whether any page searched so far holds text. */
export function anyTextKnown(doc) {
  for (const text of textsOf(doc).values()) if (text.length > 0) return true;
  return false;
}

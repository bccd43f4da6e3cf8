// The outline panel: the document's own table of contents, built once per document.
import { el } from '../base/dom.js';
import { t } from '../language/i18n.js';
import { reader } from '../base/reader.js';
import { jumpToPage } from '../text/history.js';
import { outlineInset, outlineItemPage, outlineRows } from './outline-tree.js';

function emptyLine(text) {
  const line = document.createElement('div');
  line.className = 'outline-empty';
  line.textContent = text;
  return line;
}

async function goToItem(doc, item) {
  const page = await outlineItemPage(doc, item);
  if (page === null || reader.pdfDoc !== doc) return;
  el('outlinePanel').classList.add('closed');
  await jumpToPage(page);
}

function outlineButton(doc, { item, depth }) {
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'outline-item';
  // Titles come from the document: text only, never markup.
  button.textContent = item.title || t('untitled');
  button.style.paddingLeft = `${outlineInset(depth)}px`;
  button.addEventListener('click', () => goToItem(doc, item).catch((error) => console.error('outline jump failed', error)));
  return button;
}

/** Fills the outline panel for the open document. */
export async function buildOutline() {
  const list = el('outlineList');
  list.replaceChildren();
  const doc = reader.pdfDoc;
  if (!doc) return;
  const items = await doc.getOutline();
  if (reader.pdfDoc !== doc) return;
  if (!items?.length) {
    list.append(emptyLine(t('noOutline')));
    return;
  }
  list.append(...outlineRows(items).map((row) => outlineButton(doc, row)));
}

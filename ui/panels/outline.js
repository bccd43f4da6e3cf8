// The outline panel: the document's own table of contents, built once per document.
import { el } from '../base/dom.js';
import { t } from '../language/i18n.js';
import { reader } from '../base/reader.js';
import { labelOf } from '../document/page-labels.js';
import { jumpToPage } from '../text/history.js';
import { outlineInset, outlineItemPage, outlineRows } from '../document/outline-tree.js';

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
  button.dir = 'auto'; // a title in another script keeps its own direction
  button.style.paddingLeft = `${outlineInset(depth)}px`;
  button.addEventListener('click', () =>
    goToItem(doc, item).catch((error) => console.error('outline jump failed', error)),
  );
  return button;
}

// In a document with printed page numbers each entry names its page's, once found.
function addPrintedPage(doc, button, item) {
  const labels = reader.pageLabels;
  outlineItemPage(doc, item).then((page) => {
    if (page === null || reader.pdfDoc !== doc) return;
    const title = document.createElement('span');
    title.className = 'outline-title';
    title.textContent = button.textContent;
    const number = document.createElement('span');
    number.className = 'outline-page';
    number.textContent = labelOf(labels, page);
    button.classList.add('with-page');
    button.replaceChildren(title, number);
  });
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
  const rows = outlineRows(items);
  const buttons = rows.map((row) => outlineButton(doc, row));
  list.append(...buttons);
  if (reader.pageLabels) rows.forEach(({ item }, i) => addPrintedPage(doc, buttons[i], item));
}

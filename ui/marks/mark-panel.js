// The highlights panel (K): the open document's highlights and notes in
// reading order under the outline's chapter titles, each with its printed
// page label, its colour and the first words of its note; a filter by
// colour and a search over quotes and notes. A click jumps to the
// highlight's page as a jump that Alt+Left comes back from.
import { el } from '../base/dom.js';
import { hasDocument, reader } from '../base/reader.js';
import { finishStarting } from '../base/starting.js';
import { labelOf } from '../document/page-labels.js';
import { t } from '../language/i18n.js';
import { jumpToPage } from '../text/history.js';
import { chapters } from './mark-chapters.js';
import { filterMarks, firstWords, groupByChapter } from './mark-list.js';
import { MARK_COLOURS } from './mark-record.js';
import { documentMarks } from './mark-store.js';

// Characters of a quote a row shows; the rest is in its title.
const QUOTE_PREVIEW = 140;

const colourFilter = new Set();

export const marksPanelOpen = () => !el('marksPanel').classList.contains('closed');

export function closeMarksPanel() {
  const panel = el('marksPanel');
  panel.classList.add('closed');
  // The search field, slid away with the panel, must not keep taking the keys.
  if (panel.contains(document.activeElement)) document.activeElement.blur();
}

function markRow(mark) {
  const row = document.createElement('button');
  row.type = 'button';
  row.className = `mark-row mark-${mark.colour}`;
  row.dataset.mark = mark.id;
  const dot = document.createElement('span');
  dot.className = 'mark-dot';
  dot.setAttribute('aria-hidden', 'true');
  const quote = document.createElement('span');
  quote.className = 'mark-quote';
  quote.dir = 'auto';
  const text = mark.quote.replace(/\s+/g, ' ').trim();
  quote.textContent = text.length > QUOTE_PREVIEW ? `${text.slice(0, QUOTE_PREVIEW)}…` : text;
  const page = document.createElement('span');
  page.className = 'outline-page';
  page.textContent = labelOf(reader.pageLabels, mark.page);
  row.title = text;
  row.append(dot, quote, page);
  if (mark.note.trim()) {
    const note = document.createElement('span');
    note.className = 'mark-note-words';
    note.dir = 'auto';
    note.textContent = firstWords(mark.note);
    row.append(note);
  }
  if (mark.lost) row.classList.add('lost');
  else
    row.addEventListener('click', () => {
      closeMarksPanel();
      jumpToPage(mark.page).catch((error) => console.error('highlight jump failed', error));
    });
  return row;
}

function heading(text) {
  const title = document.createElement('div');
  title.className = 'mark-chapter';
  title.dir = 'auto';
  title.textContent = text;
  return title;
}

function colourToggles() {
  el('marksColours').replaceChildren(
    ...MARK_COLOURS.map((colour) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.className = `mark-swatch mark-${colour}`;
      const name = t(`markColour${colour[0].toUpperCase()}${colour.slice(1)}`);
      button.title = name;
      button.setAttribute('aria-label', name);
      button.setAttribute('aria-pressed', String(colourFilter.has(colour)));
      button.addEventListener('click', () => {
        if (colourFilter.has(colour)) colourFilter.delete(colour);
        else colourFilter.add(colour);
        renderMarksPanel();
      });
      return button;
    }),
  );
}

let renderRun = 0;

// Rows filled at once when the panel opens; the others follow a batch a task,
// so that a book of thousands of highlights shows its list at once.
const FIRST_ROWS = 150;
const LATER_ROWS = 600;

function appendInBatches(list, makers, run) {
  const make = (from, to) => makers.slice(from, to).map((maker) => maker());
  list.append(...make(0, FIRST_ROWS));
  let at = FIRST_ROWS;
  const next = () => {
    if (run !== renderRun || at >= makers.length) return;
    list.append(...make(at, at + LATER_ROWS));
    at += LATER_ROWS;
    setTimeout(next, 0);
  };
  setTimeout(next, 0);
}

/** Fills the panel with the open document's highlights as the filter and search let through. */
export async function renderMarksPanel() {
  const run = ++renderRun;
  const list = el('marksList');
  colourToggles();
  if (!hasDocument()) {
    list.replaceChildren();
    return;
  }
  const doc = reader.pdfDoc;
  const all = documentMarks();
  const shown = filterMarks(all, { colours: [...colourFilter], query: el('markSearchInput').value });
  const outline = await chapters(doc);
  if (run !== renderRun || reader.pdfDoc !== doc) return;
  const nodes = [];
  if (shown.length === 0) {
    const empty = document.createElement('div');
    empty.className = 'outline-empty';
    empty.textContent = t(all.length === 0 ? 'noMarks' : 'noMarksFound');
    nodes.push(empty);
  }
  // Rows are made as their batch goes in.
  for (const group of groupByChapter(shown, outline)) {
    if (group.lost) nodes.push(() => heading(t('marksNotFound')));
    else if (group.title !== null) nodes.push(() => heading(group.title || t('untitled')));
    for (const mark of group.marks) nodes.push(() => markRow(mark));
  }
  list.replaceChildren();
  appendInBatches(
    list,
    nodes.map((node) => (typeof node === 'function' ? node : () => node)),
    run,
  );
}

/** K: the panel is filled afresh, then opened or closed. */
export function toggleMarksPanel() {
  finishStarting();
  const panel = el('marksPanel');
  if (panel.classList.contains('closed')) {
    renderMarksPanel();
    panel.classList.remove('closed');
  } else closeMarksPanel();
}

export function bindMarksPanel() {
  el('markSearchInput').addEventListener('input', () => renderMarksPanel());
  el('btnMarksClose').addEventListener('click', closeMarksPanel);
}

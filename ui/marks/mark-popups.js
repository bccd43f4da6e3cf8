// The two small boxes of highlighting: the colour bar by a fresh selection
// (four colours; a pick highlights the selection in it) and a highlight's box
// beside it (its note, several lines, its colour, deleting the note or the
// highlight). Both stand in the turned frame of the interface, next to the
// client point they are given.
import { el } from '../base/dom.js';
import { logicalX, logicalY } from '../base/coordinates.js';
import { reader } from '../base/reader.js';
import { t } from '../language/i18n.js';
import { MARK_COLOURS } from './mark-record.js';

// Room kept between a box and the window's edges, in layout pixels.
const EDGE = 8;

function placeBy(box, point) {
  const viewport = el('viewport');
  const frame = viewport.getBoundingClientRect();
  const x = logicalX(point, frame, reader.rotation);
  const y = logicalY(point, reader.rotation, window.innerWidth);
  const width = viewport.clientWidth;
  const height = viewport.clientHeight;
  box.style.left = `${Math.max(EDGE, Math.min(x, width - box.offsetWidth - EDGE))}px`;
  box.style.top = `${Math.max(EDGE, Math.min(y, height - box.offsetHeight - EDGE))}px`;
}

const colourName = (colour) => t(`markColour${colour[0].toUpperCase()}${colour.slice(1)}`);

function colourButtons(container, onPick) {
  container.replaceChildren(
    ...MARK_COLOURS.map((colour) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.className = `mark-swatch mark-${colour}`;
      button.dataset.colour = colour;
      button.title = colourName(colour);
      button.setAttribute('aria-label', colourName(colour));
      // Keeps the selection: a press on the bar must not clear it.
      button.addEventListener('mousedown', (event) => event.preventDefault());
      button.addEventListener('click', () => onPick(colour));
      return button;
    }),
  );
}

/** Shows the colour bar by `point`; `onPick(colour)` hears a choice. */
export function showColourBar(point, onPick) {
  const bar = el('markBar');
  colourButtons(bar, onPick);
  bar.setAttribute('aria-label', t('markBarLabel'));
  bar.classList.remove('closed');
  placeBy(bar, point);
}

export const hideColourBar = () => el('markBar').classList.add('closed');

let boxFor = null;

/** The highlight whose box is open, or null. */
export const markBoxFor = () => boxFor;

/**
 * Opens the box of `mark` by `point`: `onNote(text)` hears each change of the
 * note, `onColour(colour)`, `onDeleteNote()` and `onDelete()` the buttons.
 */
export function openMarkBox(mark, point, { onNote, onColour, onDeleteNote, onDelete }) {
  boxFor = mark.id;
  const box = el('markBox');
  const input = el('markNoteInput');
  input.value = mark.note;
  input.placeholder = t('notePlaceholder');
  input.oninput = () => {
    onNote(input.value);
    el('btnDeleteNote').disabled = input.value === '';
  };
  colourButtons(el('markBoxColours'), onColour);
  for (const swatch of el('markBoxColours').children)
    swatch.setAttribute('aria-pressed', String(swatch.dataset.colour === mark.colour));
  el('btnDeleteNote').onclick = onDeleteNote;
  el('btnDeleteNote').disabled = mark.note === '';
  el('btnDeleteMark').onclick = onDelete;
  box.classList.remove('closed');
  placeBy(box, point);
  input.focus();
}

export function closeMarkBox() {
  boxFor = null;
  el('markBox').classList.add('closed');
}

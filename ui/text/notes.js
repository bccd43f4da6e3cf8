// The notes of a shown page that carry no drawing of their own (a sticky note
// made without an appearance): PDF.js draws only what a note's appearance
// holds, so each of these is shown here as a note icon at its place, its text
// on hover. Read only: nothing is ever written back into the document.
import { linkBox } from './link-target.js';

// PDF.js's number for a Text (note) annotation.
const NOTE_TYPE = 1;
// A page built to hurt may carry any number of annotations.
const MAX_NOTES_PER_PAGE = 500;
// A note of no colour of its own shows the common yellow.
const DEFAULT_COLOUR = [255, 209, 64];

/** Whether `annotation` (PDF.js's data) is a visible note that PDF.js leaves undrawn. */
export const isBareNote = (annotation) =>
  annotation.annotationType === NOTE_TYPE &&
  !annotation.hasAppearance &&
  !annotation.hidden &&
  Array.isArray(annotation.rect);

/** The text a note shows on hover: its author's name, if any, over its contents. */
export function noteText(annotation) {
  const author = annotation.titleObj?.str?.trim() ?? '';
  const contents = annotation.contentsObj?.str ?? '';
  return author && contents ? `${author}\n${contents}` : author || contents;
}

const colourOf = (annotation) => {
  const colour = annotation.color?.length === 3 ? [...annotation.color] : DEFAULT_COLOUR;
  return `rgb(${colour.map((c) => Math.round(Number(c) || 0)).join(',')})`;
};

function noteElement(annotation, box) {
  const note = document.createElement('span');
  note.className = 'page-note';
  note.setAttribute('role', 'note');
  const text = noteText(annotation);
  // Set as text, never read as markup.
  note.title = text;
  note.setAttribute('aria-label', text);
  Object.assign(note.style, {
    left: `${box.left}px`,
    top: `${box.top}px`,
    width: `${box.width}px`,
    height: `${box.height}px`,
    backgroundColor: colourOf(annotation),
  });
  return note;
}

/** The layer of `page`'s bare notes, shown at `viewport`; null when it has none. */
export async function buildNoteLayer(page, viewport) {
  const annotations = await page.getAnnotations({ intent: 'display' });
  const notes = annotations.filter(isBareNote).slice(0, MAX_NOTES_PER_PAGE);
  if (!notes.length) return null;
  const layer = document.createElement('div');
  layer.className = 'note-layer';
  for (const annotation of notes) layer.append(noteElement(annotation, linkBox(viewport, annotation.rect)));
  return layer;
}

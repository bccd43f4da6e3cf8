// Which annotations the reader draws a note icon for (PDF.js leaves them
// undrawn), and the text the icon shows on hover.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { isBareNote, noteText } from '../../../ui/text/notes.js';

const note = (fields = {}) => ({
  annotationType: 1,
  hasAppearance: false,
  hidden: false,
  rect: [10, 10, 32, 32],
  ...fields,
});

describe('notes drawn by the reader', () => {
  const cases = [
    ['a note without an appearance', note(), true],
    ['a note with an appearance: PDF.js draws it', note({ hasAppearance: true }), false],
    ['a hidden note', note({ hidden: true }), false],
    ['a note without a place', note({ rect: undefined }), false],
    ['a link', note({ annotationType: 2 }), false],
    ['a form field', note({ annotationType: 20 }), false],
  ];
  for (const [name, annotation, expected] of cases) {
    test(name, () => assert.equal(isBareNote(annotation), expected));
  }
});

describe('hover text', () => {
  const cases = [
    [
      'author over contents',
      { titleObj: { str: 'Ada' }, contentsObj: { str: 'Check the figure' } },
      'Ada\nCheck the figure',
    ],
    ['contents alone', { contentsObj: { str: 'Check the figure' } }, 'Check the figure'],
    ['author alone', { titleObj: { str: ' Ada ' }, contentsObj: { str: '' } }, 'Ada'],
    ['neither', {}, ''],
  ];
  for (const [name, annotation, expected] of cases) {
    test(name, () => assert.equal(noteText(annotation), expected));
  }
});

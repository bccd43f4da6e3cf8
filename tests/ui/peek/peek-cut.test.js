import { test } from 'node:test';
import assert from 'node:assert/strict';
import { peekCut } from '../../../ui/peek/peek-cut.js';
import { textBlocks, textLines } from '../../../ui/peek/text-lines.js';
import { column, item } from './layout-items.mjs';

const PAGE = { left: 0, bottom: 0, right: 595, top: 842 };

// A page of references in the left column, a figure's caption low in the right one.
const page = textBlocks(
  textLines([
    item('References', 72, 760, 16),
    ...column(['[1] A. Author. A title', 'of a book, 2001.', '[2] B. Writer. Another', 'paper, 2019.'], { top: 730 }),
    ...column(['Figure 3: A picture of', 'the results.'], { x: 320, top: 400 }),
    ...column(['Text under the caption', 'goes on.'], { x: 320, top: 360 }),
  ]),
);

test('a peek shows from its place to the end of that block', () => {
  const cases = [
    ['an entry named by its top', { left: null, top: 739 }, '[1] A. Author. A title\nof a book, 2001.'],
    ['the next entry, from a place a little above it', { left: 72, top: 718 }, '[2] B. Writer. Another\npaper, 2019.'],
    ['the whole page: its first block', null, 'References'],
    ['a place in the right column', { left: 320, top: 409 }, 'Figure 3: A picture of\nthe results.'],
    ['a figure above its caption', { left: 320, top: 600 }, 'Figure 3: A picture of\nthe results.'],
  ];
  for (const [what, place, text] of cases) assert.equal(peekCut(page, place, PAGE)?.text, text, what);
});

test("a cut's box holds its lines, starts at the figure's place above a caption, and stays within the page", () => {
  const entry = peekCut(page, { left: null, top: 739 }, PAGE);
  assert.ok(entry.top >= 730 + 8 && entry.top < 745, `top ${entry.top}`);
  assert.ok(entry.bottom <= 718 - 2.5 && entry.bottom >= 711, `bottom ${entry.bottom}`);
  assert.ok(entry.left < 72 && entry.right > 72 + 22 * 5, `${entry.left}…${entry.right}`);
  const figure = peekCut(page, { left: 320, top: 600 }, PAGE);
  assert.equal(figure.top, 600, "the figure's top");
  assert.ok(figure.bottom < 388 && figure.bottom > 380);
  assert.equal(peekCut(page, { left: null, top: 100 }, PAGE), null, 'no text below the place');
  const edge = peekCut(textBlocks(textLines([item('At the very top', 2, 836)])), null, PAGE);
  assert.deepEqual([edge.left, edge.top], [0, 842]);
});

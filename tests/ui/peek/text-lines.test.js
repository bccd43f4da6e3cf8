import { test } from 'node:test';
import assert from 'node:assert/strict';
import { textBlocks, textLines } from '../../../ui/peek/text-lines.js';
import { column, item } from './layout-items.mjs';

test('items on one baseline make a line; a smaller raised number in it is a superscript; another column is another line', () => {
  const lines = textLines([
    item('The claim', 72, 700),
    item('12', 118, 704, 6),
    item('holds.', 126, 700),
    item('Right column', 320, 700),
    item('   ', 72, 688),
    item('next line', 72, 688),
    { type: 'beginMarkedContent' },
    { ...item('turned', 72, 600), transform: [0, 10, -10, 0, 72, 600] },
  ]);
  assert.deepEqual(
    lines.map((line) => line.text),
    ['The claim 12 holds.', 'Right column', 'next line'],
  );
  assert.deepEqual(
    lines[0].pieces.map((p) => [p.str, p.raised]),
    [
      ['The claim', false],
      ['12', true],
      ['holds.', false],
    ],
  );
  assert.equal(lines[0].baseline, 700);
  assert.equal(lines[0].size, 10);
  assert.ok(lines[0].top >= 704 + 0.8 * 6, 'the raised number lifts the top');
});

test('lines make blocks: paragraphs, entries, headings and columns each their own', () => {
  const cases = [
    [
      'a gap between paragraphs',
      column(['One line of it,', 'its second.', 'A new paragraph', 'goes on here.'], { step: 12 }).map((it, i) =>
        i >= 2 ? item(it.str, 72, it.transform[5] - 8) : it,
      ),
      [
        ['One line of it,', 'its second.'],
        ['A new paragraph', 'goes on here.'],
      ],
    ],
    [
      'bibliography entries without gaps, each under its label',
      column(['[1] A. Author. A title', 'of a book, 2001.', '[2] B. Writer. Another', 'paper, 2019.']),
      [
        ['[1] A. Author. A title', 'of a book, 2001.'],
        ['[2] B. Writer. Another', 'paper, 2019.'],
      ],
    ],
    [
      'notes numbered "1 The …", evenly spaced',
      column(['1 The first note,', 'its end.', '2 The second note.', '3 A third one.']),
      [['1 The first note,', 'its end.'], ['2 The second note.'], ['3 A third one.']],
    ],
    [
      'hanging indents',
      [
        item('Smith, J. A long title that', 72, 700),
        item('runs on. 2019.', 84, 688),
        item('goes further.', 84, 676),
        item('Young, K. The next one.', 72, 664),
      ],
      [['Smith, J. A long title that', 'runs on. 2019.', 'goes further.'], ['Young, K. The next one.']],
    ],
    [
      'a heading over its text',
      [item('Notes', 72, 720, 18), ...column(['1 The first note,', 'its end.'], { top: 696 })],
      [['Notes'], ['1 The first note,', 'its end.']],
    ],
    [
      'a double-spaced paragraph stays one',
      column(['Double spaced', 'text keeps', 'together', 'over lines.'], { step: 24 }),
      [['Double spaced', 'text keeps', 'together', 'over lines.']],
    ],
    [
      'a line of the other column is no continuation',
      [item('Left column text', 72, 700), item('right column', 330, 688)],
      [['Left column text'], ['right column']],
    ],
  ];
  for (const [what, items, expected] of cases) {
    assert.deepEqual(
      textBlocks(textLines(items)).map((block) => block.map((line) => line.text)),
      expected,
      what,
    );
  }
});

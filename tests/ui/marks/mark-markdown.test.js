import { test } from 'node:test';
import assert from 'node:assert/strict';
import { exportName, marksMarkdown } from '../../../ui/marks/mark-markdown.js';

const mark = (page, quote, note = '') => ({ page, quote, note });
const write = (groups, title = 'A Book') =>
  marksMarkdown({
    title,
    groups,
    labelOf: (n) => ['i', 'ii', '1', '2'][n - 1] ?? String(n),
    pageText: (label) => `page ${label}`,
    lostTitle: 'Not found in this version',
  });

test('the Markdown of a book: title, chapters, each quote with its printed page and its note', () => {
  const cases = [
    ['no highlights', [], '# A Book\n'],
    [
      'before the first chapter, then under one; a note of two lines',
      [
        { title: null, marks: [mark(1, 'Opening  words\nof the book')] },
        { title: 'The First Chapter', marks: [mark(3, 'A line.', 'Think\r\nagain'), mark(4, 'Another')] },
      ],
      '# A Book\n\n> Opening words of the book\n>\n> — page i\n\n## The First Chapter\n\n> A line.\n>\n> — page 1\n\nThink\nagain\n\n> Another\n>\n> — page 2\n',
    ],
    [
      'not found in this version, last',
      [{ title: null, lost: true, marks: [mark(9, 'Gone')] }],
      '# A Book\n\n## Not found in this version\n\n> Gone\n>\n> — page 9\n',
    ],
    [
      'a quote that would start a list or a heading is escaped',
      [{ title: null, marks: [mark(2, '- item'), mark(2, '# not a title'), mark(2, '12. twelve')] }],
      '# A Book\n\n> \\- item\n>\n> — page ii\n\n> \\# not a title\n>\n> — page ii\n\n> 12\\. twelve\n>\n> — page ii\n',
    ],
  ];
  for (const [what, groups, expected] of cases) assert.equal(write(groups), expected, what);
});

test('an export is named after its book', () => {
  const cases = [
    ['book.pdf', ' - highlights.md', 'book - highlights.md'],
    ['Paper.PDF', '.pdf', 'Paper.pdf'],
    ['.pdf', '.md', 'highlights.md'],
  ];
  for (const [name, suffix, expected] of cases) assert.equal(exportName(name, suffix), expected);
});

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { hasDocumentSigns } from '../../../ui/document/document-signs.js';

const bytes = (text) => Buffer.from(text, 'latin1');
const zeros = (n) => new Uint8Array(n);
const asBytes = (part) => (typeof part === 'string' ? bytes(part) : part);
const join = (...parts) => Buffer.concat(parts.map(asBytes));

test('a file is taken for a document when either end shows a cross-reference pointer or an object', () => {
  const table = [
    // [what, head, tail, may be a document]
    ['a whole document', '%PDF-1.7\n1 0 obj\n<< >>\nendobj\n', 'trailer\n<< >>\nstartxref\n9\n%%EOF\n', true],
    ['the header and zeros', join('%PDF-1.7\n', zeros(4096)), zeros(4096), false],
    ['zeros only', zeros(4096), zeros(4096), false],
    ['a startxref at the end, nothing else', zeros(4096), join(zeros(4096), 'startxref\n0\n%%EOF'), true],
    [
      'cut short: objects at the start, no startxref',
      join('%PDF-1.4\n3 0 obj\n<< /Type /Page >>\n', zeros(100)),
      zeros(4096),
      true,
    ],
    ['a table lost, objects at the end', zeros(4096), join(zeros(10), '\r\n12 0 obj<</Length 3>>stream'), true],
    ['object headers need no room before a number at the very start', '7 0 obj', zeros(10), true],
    ['blanks of every kind in a header', join('x\f4\t0\r\nobj'), zeros(10), true],
    ['an object header without its generation', '%PDF-1.7\n12 obj\n', zeros(10), false],
    ['a number with a fraction is no object number', '%PDF-1.7 0 obj', zeros(10), false],
    ['an object after a delimiter', '>>2 0 obj', zeros(10), true],
    ['an object run into the end of the one before', 'endobj3 0 obj', zeros(10), true],
    ['a negative object number is none', '-3 0 obj', zeros(10), false],
    ['a word ending in obj is no header', '%PDF-1.7\n/Subj (x) endobj\n', zeros(10), false],
    ['obj with no number before it', '%PDF-1.7\n obj obj obj', 'obj', false],
    ['the word startxref spelt in the head only', 'startxref', zeros(10), false],
    [
      'a long run of digits and blanks is looked at only near obj',
      join('1 '.repeat(200_000), 'xobj'),
      zeros(10),
      false,
    ],
  ];
  for (const [what, head, tail, expected] of table) {
    assert.equal(hasDocumentSigns(asBytes(head), asBytes(tail)), expected, what);
  }
});

test('a megabyte of digits at each end is looked at in linear time', () => {
  const digits = bytes(`${'9'.repeat(1024 * 1024 - 3)}obj`);
  const started = performance.now();
  assert.equal(hasDocumentSigns(digits, digits), false);
  assert.ok(performance.now() - started < 1000);
});

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { chosenFileRefusal, fileNameOf, MAX_BYTES, megabytes } from '../../../ui/document/file-read.js';

const R = '\uFFFD';

test('file names and sizes', () => {
  const cases = [
    ['/books/a.pdf', 'a.pdf'],
    ['C:\\Books\\b.pdf', 'b.pdf'],
    ['/books/dir/', 'document.pdf'],
    ['C:\\Books\\', 'document.pdf'],
    ['plain.pdf', 'plain.pdf'],
  ];
  for (const [path, name] of cases) assert.equal(fileNameOf(path), name, path);
  assert.equal(megabytes(1.5 * 1024 * 1024), 2);
  assert.equal(megabytes(315 * 1024 * 1024 + 100), 315);
});

test('a chosen file is judged by its name, type and size before it is read', () => {
  const cases = [
    [{ name: 'a.pdf', type: '', size: 10 }, null],
    [{ name: 'scan', type: 'application/pdf', size: 10 }, null],
    [{ name: 'A.PDF', type: '', size: MAX_BYTES }, null],
    [{ name: 'huge.pdf', type: 'application/pdf', size: MAX_BYTES + 1 }, 'tooLarge'],
    [{ name: 'notes.txt', type: 'text/plain', size: MAX_BYTES + 1 }, 'pdfOnly'],
  ];
  for (const [file, refusal] of cases) assert.equal(chosenFileRefusal(file), refusal, JSON.stringify(file));
});

test('the file name of a file URL is its readable last component', () => {
  const cases = [
    ['file:///books/caf%E9.pdf', `caf${R}.pdf`],
    ['file:///books/%E9t%E9/r%E9sum%E9.PDF', `r${R}sum${R}.PDF`],
    ['file:///books/dir%E9/', 'document.pdf'],
  ];
  for (const [text, name] of cases) assert.equal(fileNameOf(text), name, text);
});

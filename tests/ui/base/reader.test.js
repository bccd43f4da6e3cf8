import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  enterDocument,
  reader,
  restoreState,
  setBookFacts,
  setCurrentPage,
  snapshotState,
} from '../../../ui/base/reader.js';

test('the reader state is read freely and changed only through its functions', () => {
  assert.throws(() => {
    reader.currentPage = 3;
  }, /reader\.currentPage changes through/);
  assert.throws(() => delete reader.crop, TypeError);
  setCurrentPage(3);
  assert.equal(reader.currentPage, 3);
});

test('a failed open returns to the state taken before it, every field', () => {
  enterDocument({ numPages: 9 }, 'a.pdf|1', { page: 4, zoom: 2 });
  setBookFacts({ pageLabels: ['i'], rtl: true, crop: null });
  const before = snapshotState();
  enterDocument({ numPages: 2 }, 'b.pdf|2', { page: 1, zoom: 1 });
  setBookFacts({ pageLabels: null, rtl: false, crop: { odd: {}, even: {} } });
  restoreState(before);
  assert.deepEqual({ ...reader }, before);
  assert.equal(reader.docId, 'a.pdf|1');
  assert.equal(reader.pdfPreSpread, false);
});

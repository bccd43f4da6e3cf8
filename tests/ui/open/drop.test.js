import { test } from 'node:test';
import assert from 'node:assert/strict';
import { droppedPaths, firstPdfPath } from '../../../ui/open/drop.js';

test('dropped paths and the first PDF among them', () => {
  assert.deepEqual(droppedPaths(['/a']), ['/a']);
  assert.deepEqual(droppedPaths({ paths: ['/b'] }), ['/b']);
  assert.deepEqual(droppedPaths(null), []);
  assert.deepEqual(droppedPaths({ other: 1 }), []);
  assert.equal(firstPdfPath(['/notes.txt', '/Book.PDF', '/b.pdf']), '/Book.PDF');
  assert.equal(firstPdfPath(['/notes.txt']), null);
});

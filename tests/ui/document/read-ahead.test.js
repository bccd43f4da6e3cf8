import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createReadAhead } from '../../../ui/document/read-ahead.js';

const CHUNK = 64 * 1024;

test('one-chunk requests that each start where the last read ended read further each time', () => {
  const readAhead = createReadAhead({ size: 200 * CHUNK, chunkSize: CHUNK, maxSpan: 8 * CHUNK });
  // [request begin, request end, read end], in chunks
  const table = [
    [0, 1, 1, 'a first request: what it asks'],
    [1, 2, 3, 'walking on: twice as far'],
    [3, 4, 7, 'and again'],
    [7, 8, 15, 'at most maxSpan'],
    [15, 16, 23, 'staying there'],
    [50, 51, 51, 'elsewhere: what it asks'],
    [51, 52, 53, 'walking from there starts small'],
    [53, 63, 63, 'a longer request: what it asks, however far'],
    [63, 80, 80, 'even when it starts where the last ended'],
    [80, 81, 82, 'a walk after it starts small'],
    [197, 198, 198, 'elsewhere again'],
    [198, 199, 200, 'never past the file'],
  ];
  for (const [begin, end, stop, what] of table) {
    assert.equal(readAhead(begin * CHUNK, end * CHUNK) / CHUNK, stop, what);
  }
});

test('a read ends on a chunk or at the file, whatever the request', () => {
  const size = 10 * CHUNK + 123;
  const readAhead = createReadAhead({ size, chunkSize: CHUNK, maxSpan: 4 * CHUNK });
  assert.equal(readAhead(0, 100), CHUNK);
  assert.equal(readAhead(CHUNK, CHUNK + 1), 3 * CHUNK);
  assert.equal(readAhead(8 * CHUNK, size), size);
});

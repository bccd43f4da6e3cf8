import { test } from 'node:test';
import assert from 'node:assert/strict';
import { chunkedFileBytes } from '../../../ui/document/file-memory.js';

test("a file's bytes are a zeroed array of its exact length on a WebAssembly memory", () => {
  for (const length of [1, 65535, 65536, 65537, 10 * 1024 * 1024 + 3]) {
    const bytes = chunkedFileBytes(length);
    assert.equal(bytes.length, length);
    assert.ok(!(bytes.buffer instanceof SharedArrayBuffer) && bytes.buffer.byteLength >= length);
    assert.equal(bytes.buffer.byteLength % 65536, 0, 'whole WebAssembly pages');
    bytes[length - 1] = 7;
    assert.equal(
      bytes.reduce((sum, byte) => sum + byte, 0),
      7,
      `zeroed (${length})`,
    );
  }
  assert.equal(chunkedFileBytes(0).length, 0);
});

test('without a WebAssembly memory to be had, the bytes are a plain array', () => {
  const refusing = function Memory() {
    throw new RangeError('out of memory');
  };
  for (const Memory of [refusing, null]) {
    const bytes = chunkedFileBytes(100_000, Memory);
    assert.equal(bytes.length, 100_000);
    assert.equal(bytes.buffer.byteLength, 100_000);
  }
});

test('the worker finds it where the build points PDF.js', () => {
  assert.equal(globalThis.lirrowChunkedFileBytes, chunkedFileBytes);
});

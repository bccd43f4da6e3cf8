import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fileNameOf, loadPdfBytes, megabytes, readPdfBytesChunked, PDF_CHUNK_SIZE } from '../../ui/file-read.js';
import { createLaunchQueue } from '../../ui/launch-queue.js';
import { droppedPaths, firstPdfPath } from '../../ui/drop.js';
import { restoredPosition } from '../../ui/resume.js';

// A host that serves `size` bytes of a pattern, recording each call.
function fakeHost(size, { shortBy = 0, emptyAt = -1 } = {}) {
  const calls = [];
  const readChunk = async (path, offset, len) => {
    calls.push([offset, len]);
    if (offset === emptyAt) return new ArrayBuffer(0);
    const n = Math.max(1, Math.min(len - shortBy, size - offset));
    const bytes = new Uint8Array(n);
    for (let i = 0; i < n; i++) bytes[i] = (offset + i) % 251;
    return bytes.buffer;
  };
  return { calls, readChunk };
}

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

test('a file one byte above 64 MiB reads in five chunks', async () => {
  const size = 64 * 1024 * 1024 + 1;
  const host = fakeHost(size);
  const bytes = await readPdfBytesChunked('/x.pdf', size, host.readChunk);
  assert.deepEqual(host.calls, [
    [0, PDF_CHUNK_SIZE],
    [PDF_CHUNK_SIZE, PDF_CHUNK_SIZE],
    [2 * PDF_CHUNK_SIZE, PDF_CHUNK_SIZE],
    [3 * PDF_CHUNK_SIZE, PDF_CHUNK_SIZE],
    [4 * PDF_CHUNK_SIZE, 1],
  ]);
  assert.equal(bytes.length, size);
  assert.equal(bytes[size - 1], (size - 1) % 251);
  assert.equal(bytes[PDF_CHUNK_SIZE + 7], (PDF_CHUNK_SIZE + 7) % 251);
});

test('short chunks are followed by a call for the rest', async () => {
  const host = fakeHost(100, { shortBy: 30 });
  const bytes = await readPdfBytesChunked('/x.pdf', 100, host.readChunk);
  assert.ok(host.calls.length > 1);
  assert.deepEqual([...bytes], Array.from({ length: 100 }, (_, i) => i % 251));
});

test('an empty chunk fails with its offset; an empty file makes no call', async () => {
  const size = 3 * PDF_CHUNK_SIZE;
  const host = fakeHost(size, { emptyAt: 2 * PDF_CHUNK_SIZE });
  await assert.rejects(readPdfBytesChunked('/x.pdf', size, host.readChunk), {
    message: 'read_pdf_chunk: empty read at 33554432',
  });
  const none = fakeHost(0);
  assert.equal((await readPdfBytesChunked('/x.pdf', 0, none.readChunk)).length, 0);
  assert.equal(none.calls.length, 0);
});

test('a failed fetch of a small file falls back to chunked reads; large files never fetch', async (t) => {
  t.mock.method(console, 'warn', () => {});
  const host = fakeHost(10);
  let fetched = 0;
  const failingFetch = async () => {
    fetched++;
    throw new Error('fetch pdf failed: 404');
  };
  const bytes = await loadPdfBytes('/x.pdf', 10, { fetchFile: failingFetch, readChunk: host.readChunk });
  assert.equal(bytes.length, 10);
  assert.equal(fetched, 1);
  assert.equal(console.warn.mock.calls[0].arguments[0], 'asset fetch failed, fallback to chunked read');

  const inline = await loadPdfBytes('/x.pdf', 64 * 1024 * 1024, {
    fetchFile: async () => new Uint8Array([1, 2, 3]),
    readChunk: () => assert.fail('no chunk read for an inline file'),
  });
  assert.deepEqual([...inline], [1, 2, 3]);

  const big = fakeHost(64 * 1024 * 1024 + 1);
  await loadPdfBytes('/x.pdf', 64 * 1024 * 1024 + 1, {
    fetchFile: () => assert.fail('no fetch above the inline limit'),
    readChunk: big.readChunk,
  });
  assert.equal(big.calls.length, 5);
});

test('launch paths wait for the start sequence, then open one after another', async () => {
  const log = [];
  const open = async (path) => {
    log.push(`start ${path}`);
    await new Promise((done) => setTimeout(done, 5));
    log.push(`end ${path}`);
  };
  const queue = createLaunchQueue(open);
  queue.queue('/event.pdf');
  queue.queue('');
  queue.queue(null);
  queue.queue('/launch.pdf');
  assert.deepEqual(log, []);
  await queue.flush();
  assert.deepEqual(log, ['start /event.pdf', 'end /event.pdf', 'start /launch.pdf', 'end /launch.pdf']);
  queue.queue('/later.pdf');
  assert.equal(log.at(-1), 'start /later.pdf');
});

test('dropped paths and the first PDF among them', () => {
  assert.deepEqual(droppedPaths(['/a']), ['/a']);
  assert.deepEqual(droppedPaths({ paths: ['/b'] }), ['/b']);
  assert.deepEqual(droppedPaths(null), []);
  assert.deepEqual(droppedPaths({ other: 1 }), []);
  assert.equal(firstPdfPath(['/notes.txt', '/Book.PDF', '/b.pdf']), '/Book.PDF');
  assert.equal(firstPdfPath(['/notes.txt']), null);
});

test('resumed position', () => {
  const cases = [
    [{ page: 7, zoom: 1.5 }, 10, { page: 7, zoom: 1.5 }],
    [{ page: 11, zoom: 2 }, 10, { page: 1, zoom: 2 }],
    [{ page: 0 }, 10, { page: 1, zoom: 1 }],
    [{ page: -3, zoom: 0 }, 10, { page: 1, zoom: 1 }],
    [{ page: '3', zoom: '2' }, 10, { page: 1, zoom: 1 }],
    [{ page: 2.5 }, 10, { page: 1, zoom: 1 }],
    [null, 10, { page: 1, zoom: 1 }],
    // A damaged or hand-edited zoom is brought within the zoom limits.
    [{ page: 10, zoom: 9 }, 10, { page: 10, zoom: 4 }],
    [{ page: 2, zoom: 1e300 }, 10, { page: 2, zoom: 4 }],
    [{ page: 2, zoom: 0.001 }, 10, { page: 2, zoom: 0.5 }],
    [{ page: 2, zoom: -3 }, 10, { page: 2, zoom: 0.5 }],
  ];
  for (const [saved, numPages, expected] of cases) {
    assert.deepEqual(restoredPosition(saved, numPages), expected, JSON.stringify(saved));
  }
});

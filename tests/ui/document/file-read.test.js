import { test } from 'node:test';
import assert from 'node:assert/strict';
import { chosenFileRefusal, fileNameOf, MAX_BYTES, megabytes } from '../../../ui/document/file-read.js';
import { createLaunchQueue } from '../../../ui/open/launch-queue.js';
import { droppedPaths, firstPdfPath } from '../../../ui/open/drop.js';
import { restoredPosition } from '../../../ui/surface/resume.js';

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

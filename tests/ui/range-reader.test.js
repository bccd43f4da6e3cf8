import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createRangeReader } from '../../ui/open/range-reader.js';

const FILE = Uint8Array.from({ length: 1000 }, (_, i) => i % 251);

// A host whose replies come back when the test says so, in any order.
function host({ shortBy = 0, failAt = -1 } = {}) {
  const pending = [];
  return {
    pending,
    readChunk: (offset, len) => new Promise((resolve, reject) => {
      pending.push({ offset, len, reply: () => (offset === failAt
        ? reject(new Error('file changed'))
        : resolve(FILE.slice(offset, Math.min(offset + Math.max(1, len - shortBy), FILE.length)).buffer)) });
    }),
    async answer(i) {
      pending.splice(i, 1)[0].reply();
      await new Promise((done) => setImmediate(done));
    },
    async answerAll() {
      while (pending.length) await this.answer(0);
    },
  };
}

function reader(h, size = FILE.length) {
  const delivered = [];
  const failures = [];
  const r = createRangeReader({
    size, readChunk: h.readChunk, maxChunk: 300,
    onData: (begin, bytes) => delivered.push([begin, [...bytes]]), onFailure: (e) => failures.push(e.message),
  });
  return { r, delivered, failures };
}

test('ranges arrive whole, in the order their reads finish', async () => {
  const h = host();
  const { r, delivered } = reader(h);
  r.request(0, 100);
  r.request(500, 600);
  await h.answer(1);
  await h.answer(0);
  assert.deepEqual(delivered.map(([begin]) => begin), [500, 0]);
  assert.deepEqual(delivered[0][1], [...FILE.slice(500, 600)]);
});

test('a long range is read in pieces; short replies are followed by reads for the rest', async () => {
  const h = host({ shortBy: 50 });
  const { r, delivered } = reader(h);
  r.request(100, 800);
  await h.answerAll();
  assert.deepEqual(delivered, [[100, [...FILE.slice(100, 800)]]]);
});

test('the last range stops at the end of the file', async () => {
  const h = host();
  const { r, delivered } = reader(h);
  r.request(900, 1024);
  r.request(1000, 1100);
  await h.answerAll();
  assert.deepEqual(delivered, [[900, [...FILE.slice(900)]]]);
});

test('a failed read is reported once and nothing is delivered after it', async () => {
  const h = host({ failAt: 300 });
  const { r, delivered, failures } = reader(h);
  r.request(0, 600);
  r.request(700, 800);
  r.request(300, 400);
  await h.answer(2); // 300: fails
  await h.answerAll();
  r.request(0, 10);
  assert.deepEqual(failures, ['file changed']);
  assert.deepEqual(delivered, []);
  assert.equal(r.failed, true);
});

test('a file that turns out shorter than its size fails instead of delivering zeros', async () => {
  const h = host();
  const { r, delivered, failures } = reader(h, 1200);
  r.request(900, 1200);
  await h.answerAll();
  assert.deepEqual(delivered, []);
  assert.match(failures[0], /file ended at 1000 of 1200/);
});

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createRangeReader } from '../../../ui/document/range-reader.js';

const FILE = Uint8Array.from({ length: 1000 }, (_, i) => i % 251);

// A host whose replies come back when the test says so, in any order; each
// read gives the bytes of its ranges one after another, cut at the file's end.
function host({ failAt = -1 } = {}) {
  const pending = [];
  const reads = [];
  return {
    pending,
    reads,
    readRanges: (ranges) =>
      new Promise((resolve, reject) => {
        reads.push(ranges.map(({ offset, len }) => [offset, len]));
        pending.push({
          reply: () =>
            ranges.some(({ offset }) => offset === failAt)
              ? reject(new Error('file changed'))
              : resolve(
                  new Uint8Array(ranges.flatMap(({ offset, len }) => [...FILE.slice(offset, offset + len)])).buffer,
                ),
        });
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

function reader(h, { size = FILE.length, maxInFlight = 2 } = {}) {
  const delivered = [];
  const failures = [];
  const r = createRangeReader({
    size,
    readRanges: h.readRanges,
    maxBatch: 300,
    maxInFlight,
    onData: (begin, bytes) => delivered.push([begin, [...bytes]]),
    onFailure: (e) => failures.push(e.message),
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
  assert.deepEqual(
    delivered.map(([begin]) => begin),
    [500, 0],
  );
  assert.deepEqual(delivered[0][1], [...FILE.slice(500, 600)]);
});

test('ranges asked for while the reads are out go out together, within the batch size', async () => {
  const h = host();
  const { r, delivered } = reader(h);
  for (const begin of [0, 100, 200, 300, 400, 500, 600, 700]) r.request(begin, begin + 60);
  assert.deepEqual(h.reads, [[[0, 60]], [[100, 60]]], 'two out at once, the rest waiting');
  await h.answer(0);
  // 300 bytes at most in one read: five of the six waiting.
  assert.deepEqual(h.reads[2], [
    [200, 60],
    [300, 60],
    [400, 60],
    [500, 60],
    [600, 60],
  ]);
  await h.answerAll();
  assert.deepEqual(h.reads[3], [[700, 60]]);
  assert.equal(h.reads.length, 4);
  assert.deepEqual(
    delivered.map(([begin]) => begin).sort((a, b) => a - b),
    [0, 100, 200, 300, 400, 500, 600, 700],
  );
  for (const [begin, bytes] of delivered) assert.deepEqual(bytes, [...FILE.slice(begin, begin + 60)]);
});

test('a range longer than a batch is read in pieces and delivered once, whole', async () => {
  const h = host();
  const { r, delivered } = reader(h, { maxInFlight: 4 });
  r.request(100, 800);
  assert.deepEqual(h.reads, [[[100, 300]], [[400, 300]], [[700, 100]]]);
  await h.answer(2);
  await h.answer(0);
  assert.deepEqual(delivered, []);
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
  const { r, delivered, failures } = reader(h, { maxInFlight: 4 });
  r.request(0, 300);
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
  const { r, delivered, failures } = reader(h, { size: 1200 });
  r.request(900, 1200);
  await h.answerAll();
  assert.deepEqual(delivered, []);
  assert.match(failures[0], /file ended: 100 of 300 bytes read/);
});

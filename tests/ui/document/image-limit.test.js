import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  createImageLimit,
  decodeSize,
  IMAGE_LIMIT_MARGIN,
  IMAGE_LIMIT_MESSAGE,
  imageLimitFor,
} from '../../../ui/document/image-limit.js';

test('an image is decoded within the limit on its longest side, in proportion, and whole when it fits', () => {
  const cases = [
    { size: { width: 2480, height: 3508 }, limit: 1504, want: { width: 1063, height: 1504 } },
    { size: { width: 3508, height: 2480 }, limit: 1504, want: { width: 1504, height: 1063 } },
    { size: { width: 4000, height: 4000 }, limit: 1000, want: { width: 1000, height: 1000 } },
    { size: { width: 20000, height: 3 }, limit: 1000, want: { width: 1000, height: 1 } },
    { size: { width: 1000, height: 800 }, limit: 1000, want: null },
    { size: { width: 640, height: 480 }, limit: 1504, want: null },
    { size: null, limit: 1504, want: null },
    { size: { width: 2480, height: 3508 }, limit: null, want: null },
    { size: { width: 2480, height: 3508 }, limit: 0, want: null },
  ];
  for (const { size, limit, want } of cases)
    assert.deepEqual(decodeSize(size, limit), want, JSON.stringify({ size, limit }));
});

test("the limit is the page's longest side in device pixels with the margin", () => {
  assert.equal(imageLimitFor({ width: 532.4, height: 752.2 }), Math.ceil(752.2 * IMAGE_LIMIT_MARGIN));
  assert.equal(imageLimitFor({ width: 1190, height: 842 }), 1190 * IMAGE_LIMIT_MARGIN);
});

test("a document's limit only grows, and the worker hears each rise once", () => {
  const posted = [];
  const limit = createImageLimit((message) => posted.push(message));
  assert.deepEqual(
    [1504, 1200, 1504, 3000, 2000].map((value) => limit.raise(value)),
    [1504, 1504, 1504, 3000, 3000],
  );
  assert.deepEqual(posted, [{ [IMAGE_LIMIT_MESSAGE]: 1504 }, { [IMAGE_LIMIT_MESSAGE]: 3000 }]);
  assert.equal(limit.current, 3000);
});

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { addStreamIteration } from '../../../ui/document/stream-iteration.js';

test('a stream without async iteration gains it', async () => {
  class Stream {
    constructor(chunks) {
      this.chunks = chunks;
      this.cancelled = false;
      this.locked = false;
    }
    getReader() {
      this.locked = true;
      return {
        read: async () =>
          this.chunks.length ? { value: this.chunks.shift(), done: false } : { value: undefined, done: true },
        cancel: async () => {
          this.cancelled = true;
        },
        releaseLock: () => {
          this.locked = false;
        },
      };
    }
  }
  assert.equal(addStreamIteration(Stream), true);
  assert.equal(addStreamIteration(Stream), false, 'added once');
  const whole = new Stream([1, 2, 3]);
  const seen = [];
  for await (const chunk of whole) seen.push(chunk);
  assert.deepEqual(seen, [1, 2, 3]);
  assert.equal(whole.locked, false);
  assert.equal(whole.cancelled, false);
  const early = new Stream([1, 2, 3]);
  for await (const chunk of early) if (chunk === 1) break;
  assert.equal(early.cancelled, true, 'leaving the loop early cancels');
});

import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { parseDurationMs } from '../../../ui/turn/turn-style.js';

describe('turn length from the style sheet', () => {
  for (const [text, expected] of [
    ['300ms', 300],
    [' 250ms ', 250],
    ['0.4s', 400],
    ['120', 120],
    ['fast', 300],
    ['', 300],
    [undefined, 300],
  ]) {
    test(JSON.stringify(text), () => assert.equal(parseDurationMs(text), expected));
  }
});

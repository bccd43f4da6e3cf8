import { test } from 'node:test';
import assert from 'node:assert/strict';
import { HELPER_BYTES_MAX, HELPER_MIN_PAGES, textHelperCount } from '../../../ui/document/text-helper-count.js';

const MiB = 1024 * 1024;

test('companions read a long book where processors and memory allow', () => {
  const cases = [
    ['a short document gets none', { cores: 8, pages: HELPER_MIN_PAGES - 1, bytes: MiB }, 0],
    ['enough pages left', { cores: 8, pages: HELPER_MIN_PAGES, bytes: MiB }, 2],
    ['one processor gets none', { cores: 1, pages: 1000, bytes: MiB }, 0],
    ['two processors: the interface’s and the document’s own worker', { cores: 2, pages: 1000, bytes: MiB }, 0],
    ['three processors, one companion', { cores: 3, pages: 1000, bytes: MiB }, 1],
    ['many processors are held to a few companions', { cores: 64, pages: 1000, bytes: MiB }, 2],
    ['a large file, as many as its bytes allow', { cores: 8, pages: 1000, bytes: HELPER_BYTES_MAX / 1.5 }, 1],
    ['a file larger than all may hold, none', { cores: 8, pages: 1000, bytes: HELPER_BYTES_MAX + 1 }, 0],
  ];
  for (const [what, facts, expected] of cases) assert.equal(textHelperCount(facts), expected, what);
});

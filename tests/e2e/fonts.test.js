// Embedded fonts as real files carry them, broken ones among them: their
// glyphs reach the screen.
import { test } from 'node:test';
import { join } from 'node:path';
import { startReader } from './harness.mjs';
import { waitForView, withTempDir } from './reader-helpers.mjs';
import { waitForInkOnScreen } from './screen.mjs';
import { brokenHintingPdf } from '../fixtures/fonts.mjs';

test('a TrueType font whose hinting program is cut short still draws its glyphs', () =>
  withTempDir(async (dir) => {
    const path = brokenHintingPdf(join(dir, 'broken-hinting.pdf'));
    const reader = await startReader({ args: [path] });
    try {
      await waitForView(reader, 'broken-hinting.pdf', '1 / 1');
      // One line of 36 pt text: thousands of dark pixels; a blank page has none.
      await waitForInkOnScreen(reader, '#pageHost canvas.page-layer.base', { min: 1500 });
    } finally {
      await reader.quit();
    }
  }));

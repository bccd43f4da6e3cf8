// What web views once drew wrong reaches the screen as the document has it:
// an embedded font broken the way real files' fonts are, a soft mask smaller
// than its page.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { startReader } from './harness.mjs';
import { waitForView, withTempDir } from './reader-helpers.mjs';
import { captureProgramWindow, elementRect, parsePpm, waitForInkOnScreen } from './screen.mjs';
import { brokenHintingPdf, SOFT_MASK, softMaskPdf } from '../fixtures/drawing.mjs';

const PAGE = '#pageHost canvas.page-layer.base';

test('a TrueType font whose hinting program is cut short still draws its glyphs', () =>
  withTempDir(async (dir) => {
    const path = brokenHintingPdf(join(dir, 'broken-hinting.pdf'));
    const reader = await startReader({ args: [path] });
    try {
      await waitForView(reader, 'broken-hinting.pdf', '1 / 1');
      // One line of 36 pt text: thousands of dark pixels; a blank page has none.
      await waitForInkOnScreen(reader, PAGE, { min: 1500 });
    } finally {
      await reader.quit();
    }
  }));

test('a soft mask smaller than its page leaves the page clear outside it, as poppler draws it', () =>
  withTempDir(async (dir) => {
    const path = await softMaskPdf(join(dir, 'soft-mask.pdf'));
    // poppler's drawing of the same page, 100 pixels to its side.
    const reference = parsePpm(execFileSync('pdftoppm', ['-r', String(7200 / SOFT_MASK.page), '-singlefile', path]));
    const reader = await startReader({ args: [path] });
    try {
      await waitForView(reader, 'soft-mask.pdf', '1 / 1');
      const page = await elementRect(reader, PAGE);
      const screen = await captureProgramWindow(reader.env, { save: join(dir, 'soft-mask.png') });
      const colour = (picture, x, y) => [
        ...picture.rgb.subarray((y * picture.width + x) * 3, (y * picture.width + x) * 3 + 3),
      ];
      // Outside the mask's box, in it, and at the page's corners.
      for (const [fx, fy] of [
        [0.1, 0.1],
        [0.9, 0.9],
        [0.5, 0.5],
        [0.35, 0.65],
        [0.15, 0.5],
      ]) {
        const seen = colour(screen, Math.round(page.x + fx * page.w), Math.round(page.y + fy * page.h));
        const expected = colour(reference, Math.round(fx * reference.width), Math.round(fy * reference.height));
        assert.ok(
          seen.every((value, c) => Math.abs(value - expected[c]) <= 12),
          `at ${fx}, ${fy} of the page: ${seen} on the screen, ${expected} in poppler's drawing`,
        );
      }
    } finally {
      await reader.quit();
    }
  }));

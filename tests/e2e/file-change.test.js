// A document whose file changes under the open reader, on the real program:
// replaced by a rename or rewritten in place, the new version shows at the
// same page within two seconds; a half-written file keeps the old page until
// the writer is done; a removed file keeps the document open and is reported once.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { open } from 'node:fs/promises';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { makeLargePdf } from '../fixtures/large.mjs';
import { startReader } from './harness.mjs';
import { pressKeys } from './input.mjs';
import {
  fixture,
  keyOf,
  recordToasts,
  toasts,
  view,
  waitForStoreFile,
  waitForToast,
  waitForView,
  withTempDir,
} from './reader-helpers.mjs';
import { captureProgramWindow, elementRect, inkPixels } from './screen.mjs';

const RELOADED = 'doc.pdf changed on disk: reloaded';
const REMOVED = 'doc.pdf was removed from disk; the open copy stays';

// Waits for the view and says how long it took from `since`.
async function timedView(reader, indicator, since) {
  await waitForView(reader, 'doc.pdf', indicator, 5000);
  return Date.now() - since;
}

async function pageInkOnScreen(reader) {
  const picture = await captureProgramWindow(reader.env);
  return inkPixels(picture, await elementRect(reader, '#pageHost canvas.page-layer.base'));
}

test('a replaced or rewritten file shows at the same page; a half-written one keeps the old page', async (t) => {
  await withTempDir(async (dir) => {
    const doc = join(dir, 'doc.pdf');
    copyFileSync(fixture('text.pdf'), doc);
    const reader = await startReader({ args: [doc] });
    try {
      await waitForView(reader, 'doc.pdf', '1 / 12');
      await pressKeys(reader, ['Right', 'Right', 'Right', 'Right'], { delay: 400 });
      await waitForView(reader, 'doc.pdf', '5 / 12');
      await pressKeys(reader, ['b']);
      await recordToasts(reader);

      // Replaced by a rename, as most writers save.
      const temp = join(dir, '.doc.pdf.part');
      copyFileSync(fixture('seven.pdf'), temp);
      let since = Date.now();
      renameSync(temp, doc);
      const renameMs = await timedView(reader, '5 / 7', since);
      assert.ok(renameMs < 2000, `shown ${renameMs} ms after the rename`);
      await waitForToast(reader, RELOADED, 5000);
      assert.ok((await pageInkOnScreen(reader)) > 500, "the new version's page is on screen");
      const secondKey = keyOf(doc);
      await waitForStoreFile(
        reader,
        (data) =>
          data.progress?.[secondKey]?.page === 5 &&
          data.progress[secondKey].bookmarks?.includes(5) &&
          Object.keys(data.progress).length === 1,
        "progress and bookmark under the new key, the old key's entry gone",
      );

      // Rewritten in place, a while later as a writer's next save comes.
      await sleep(2500);
      since = Date.now();
      writeFileSync(doc, readFileSync(fixture('text.pdf')));
      const rewriteMs = await timedView(reader, '5 / 12', since);
      assert.ok(rewriteMs < 2000, `shown ${rewriteMs} ms after the rewrite`);
      t.diagnostic(`new version shown ${renameMs} ms after a rename, ${rewriteMs} ms after a rewrite`);

      // Half written: truncated, then the first half of the new version, for a while.
      await reader.run('window.__toasts.length = 0;');
      const next = readFileSync(fixture('seven.pdf'));
      const writer = await open(doc, 'w');
      try {
        await writer.write(next.subarray(0, Math.floor(next.length / 2)));
        await sleep(1500);
        const v = await view(reader);
        assert.deepEqual(
          [v.title, v.indicator],
          ['doc.pdf', '5 / 12'],
          'the old page stays while the file is half written',
        );
        assert.ok((await pageInkOnScreen(reader)) > 500, 'the old page is still drawn');
        assert.deepEqual(await toasts(reader), [], 'a file being written is no failure to report');
        await writer.write(next.subarray(Math.floor(next.length / 2)));
      } finally {
        await writer.close();
      }
      await waitForView(reader, 'doc.pdf', '5 / 7', 5000);

      // Removed: the document stays, and the reader says so once.
      await reader.run('window.__toasts.length = 0;');
      rmSync(doc);
      await waitForToast(reader, REMOVED, 5000);
      await sleep(1000);
      const v = await view(reader);
      assert.deepEqual([v.title, v.indicator], ['doc.pdf', '5 / 7']);
      await pressKeys(reader, ['Left']);
      await waitForView(reader, 'doc.pdf', '4 / 7');
      assert.equal((await toasts(reader)).filter((text) => text === REMOVED).length, 1);

      // Back again: followed as before.
      copyFileSync(fixture('text.pdf'), doc);
      await waitForView(reader, 'doc.pdf', '4 / 12', 5000);
      // Five versions read, one entry left: the one on screen, with the bookmark.
      const lastKey = keyOf(doc);
      await waitForStoreFile(
        reader,
        (data) => Object.keys(data.progress ?? {}).join() === lastKey && data.progress[lastKey].bookmarks?.includes(5),
        "only the last version's entry, with the bookmark",
      );
    } finally {
      await reader.quit();
    }
  });
});

test('a large file read range by range and replaced meanwhile shows its new version without an unreadable message', async () => {
  await withTempDir(async (dir) => {
    const doc = join(dir, 'doc.pdf');
    makeLargePdf(doc, 3 * 1024 * 1024);
    const reader = await startReader({ args: [doc] });
    try {
      await waitForView(reader, 'doc.pdf', '1 / 4');
      await recordToasts(reader);
      const temp = join(dir, '.doc.pdf.part');
      makeLargePdf(temp, 4 * 1024 * 1024);
      renameSync(temp, doc);
      // Page 4 has not been read yet: the old version asks for it from a file that is gone.
      await pressKeys(reader, ['End']);
      await waitForToast(reader, RELOADED, 5000);
      await sleep(2000);
      assert.deepEqual(
        (await toasts(reader)).filter((text) => text.startsWith('Cannot open')),
        [],
        "the old version's failed read is not reported once the new one is on screen",
      );
      assert.equal((await view(reader)).title, 'doc.pdf');
    } finally {
      await reader.quit();
    }
  });
});

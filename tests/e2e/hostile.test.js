// Documents built to hurt: a page that would take minutes to draw neither
// holds the reader nor the documents opened after it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { startReader } from './harness.mjs';
import { fixture, recordToasts, view, waitForToast, waitForView } from './reader-helpers.mjs';
import { waitForInkOnScreen } from './screen.mjs';
import { makeHostile } from '../fixtures/hostile.mjs';

// Well past the reader's bound on drawing one page.
const GIVE_UP_MS = 20000;
// A good document after a hostile one shows within a few seconds.
const GOOD_AFTER_HOSTILE_MS = 5000;

test('a page of exponentially nested forms neither blocks later documents nor spins forever', async () => {
  const dir = await mkdtemp(join(tmpdir(), 'lirrow-hostile-'));
  const { 'nested-forms.pdf': nested } = await makeHostile(dir, ['nested-forms.pdf']);
  const reader = await startReader({ args: [nested] });
  try {
    await recordToasts(reader);
    // While its first page is still being drawn, another document opens at once.
    await sleep(1000);
    assert.equal(await reader.launchAgain([fixture('text.pdf')]), 0);
    await waitForView(reader, 'text.pdf', '1 / 12', GOOD_AFTER_HOSTILE_MS);

    // Kept open, the page is given up with a message and shown blank.
    assert.equal(await reader.launchAgain([nested]), 0);
    await waitForToast(reader, 'Page 1 is too complex to draw', GIVE_UP_MS);
    await waitForInkOnScreen(reader, '#toast');
    const blank = await view(reader);
    assert.equal(blank.title, 'nested-forms.pdf');
    assert.equal(blank.indicator, '1 / 1');
    assert.ok(blank.bitmap, 'a blank page stands in for the page');

    assert.equal(await reader.launchAgain([fixture('outline.pdf')]), 0);
    await waitForView(reader, 'outline.pdf', '1 / 10', GOOD_AFTER_HOSTILE_MS);
  } finally {
    await reader.quit();
    await rm(dir, { recursive: true, force: true });
  }
});

// Documents built to hurt: a page that would take minutes to draw neither
// holds the reader nor the documents opened after it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { startReader } from './harness.mjs';
import { eventually, fixture, recordToasts, toasts, view, waitForToast, waitForView } from './reader-helpers.mjs';
import { waitForInkOnScreen } from './screen.mjs';
import { flateBomb, largeCatalog, makeHostile } from '../fixtures/hostile.mjs';
import { pressKeys } from './input.mjs';
import { PDFDocument } from 'pdf-lib';
import { findHostPid, statusBytes, webProcessPids } from './processes.mjs';

// Well past the reader's bound on drawing one page.
const GIVE_UP_MS = 20000;
// A good document after a hostile one shows within a few seconds.
const GOOD_AFTER_HOSTILE_MS = 5000;
// A file that cannot be a document is refused at once (about 0.2 s), where
// parsing it would take the machine's memory.
const REFUSAL_MS = 10000;
const GiB = 1024 ** 3;
// Its catalog is parsed in about 1.3 s; read a chunk at a time it took 24 s and 3.6 GB.
const LARGE_CATALOG_MS = 20000;
const CORRUPT = 'Cannot open zero-filled.pdf: the file is corrupt or not a valid PDF';

// The highest RSS of the reader's web processes while `work` runs, sampled every 20 ms.
async function webPeakDuring(reader, work) {
  const webs = webProcessPids(await findHostPid(reader.env.XDG_DATA_HOME));
  assert.ok(webs.length > 0, 'the reader has a web process');
  let peak = 0;
  const take = () => {
    for (const pid of webs) peak = Math.max(peak, statusBytes(pid, 'VmRSS') ?? 0);
  };
  const timer = setInterval(take, 20);
  try {
    await work();
  } finally {
    clearInterval(timer);
    take();
  }
  return peak;
}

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

test('a large file of zeros behind a PDF header is refused from its ends, without parsing it', async () => {
  const dir = await mkdtemp(join(tmpdir(), 'lirrow-hostile-'));
  // 290 MB, sparse: it takes no disk space.
  const { 'zero-filled.pdf': zeros } = await makeHostile(dir, ['zero-filled.pdf']);
  const reader = await startReader();
  try {
    await recordToasts(reader);
    const peak = await webPeakDuring(reader, async () => {
      assert.equal(await reader.launchAgain([zeros]), 0);
      await waitForToast(reader, CORRUPT, REFUSAL_MS);
    });
    assert.ok(peak < GiB, `the web process stays under 1 GiB (peak ${(peak / 2 ** 20).toFixed(0)} MiB)`);
    assert.equal((await view(reader)).startClosed, false, 'the start screen stays');

    assert.equal(await reader.launchAgain([fixture('text.pdf')]), 0);
    await waitForView(reader, 'text.pdf', '1 / 12', GOOD_AFTER_HOSTILE_MS);
  } finally {
    await reader.quit();
    await rm(dir, { recursive: true, force: true });
  }
});

test('a 9 MB catalog of page labels opens within a bound, and so does it without its startxref, rebuilt from its objects', async () => {
  const dir = await mkdtemp(join(tmpdir(), 'lirrow-hostile-'));
  const { 'large-catalog.pdf': catalog } = await makeHostile(dir, ['large-catalog.pdf']);
  const bytes = await readFile(catalog);
  const cut = join(dir, 'cut-catalog.pdf');
  await writeFile(cut, bytes.subarray(0, bytes.lastIndexOf('startxref')));
  const reader = await startReader();
  try {
    for (const path of [catalog, cut]) {
      const name = basename(path);
      const peak = await webPeakDuring(reader, async () => {
        assert.equal(await reader.launchAgain([path]), 0);
        await waitForView(reader, name, 'p0-1 · 1 / 1', LARGE_CATALOG_MS);
      });
      assert.ok(
        peak < 1.5 * GiB,
        `${name}: the web process stays under 1.5 GiB (peak ${(peak / 2 ** 20).toFixed(0)} MiB)`,
      );
    }
  } finally {
    await reader.quit();
    await rm(dir, { recursive: true, force: true });
  }
});

test('an opening that takes seconds says it is still at work, and the notice goes once the page shows', async () => {
  const dir = await mkdtemp(join(tmpdir(), 'lirrow-hostile-'));
  // 1,200,000 page labels in 40 MB: parsed in about 6 s.
  const slow = join(dir, 'slow-catalog.pdf');
  await writeFile(slow, largeCatalog(1_200_000));
  const reader = await startReader();
  try {
    await recordToasts(reader);
    assert.equal(await reader.launchAgain([slow]), 0);
    await waitForToast(reader, 'Still opening slow-catalog.pdf…', 10000);
    await waitForView(reader, 'slow-catalog.pdf', 'p0-1 · 1 / 1', LARGE_CATALOG_MS);
    const fading = () =>
      reader.run(
        "const t = document.getElementById('toast'); return t.textContent === 'Still opening slow-catalog.pdf…' && t.classList.contains('fade-out');",
      );
    await eventually(fading, 5000, 'the notice fading');
  } finally {
    await reader.quit();
    await rm(dir, { recursive: true, force: true });
  }
});

test('an image too large to decode is left out of its pages, and the reader is told once', async () => {
  const dir = await mkdtemp(join(tmpdir(), 'lirrow-hostile-'));
  // Two pages, each drawing a 20000 × 20000 image (400 megapixels).
  const single = await PDFDocument.load(await flateBomb());
  const book = await PDFDocument.create();
  for (const page of await book.copyPages(single, [0, 0])) book.addPage(page);
  const path = join(dir, 'huge-image.pdf');
  await writeFile(path, await book.save());
  const leftOut = 'An image in this document is too large to show and was left out';
  const reader = await startReader();
  try {
    await recordToasts(reader);
    assert.equal(await reader.launchAgain([path]), 0);
    await waitForView(reader, 'huge-image.pdf', '1 / 2');
    await waitForToast(reader, leftOut);
    await pressKeys(reader, ['Right']);
    await waitForView(reader, 'huge-image.pdf', '2 / 2');
    await sleep(1000);
    const told = (await toasts(reader)).filter((text) => text === leftOut);
    assert.equal(told.length, 1, 'told once for the document, not for each page');
  } finally {
    await reader.quit();
    await rm(dir, { recursive: true, force: true });
  }
});

// JPEG images are decoded by the web view's native decoder in PDF.js's worker
// (ui/open/native-jpeg.js): they must look as PDF.js's own decoder draws them,
// for every kind of JPEG, and the native decoder must really be the one used.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startReader } from './harness.mjs';
import { fixture, waitForView } from './reader-helpers.mjs';
import { captureProgramWindow, waitForInkOnScreen } from './screen.mjs';
import { JPEG_KINDS } from '../fixtures/make-fixtures.mjs';
import { makeScanPdf } from '../fixtures/scan.mjs';

// Opens `path` in PDF.js twice, with the reader's options and worker: with the
// native decoder and with it refused (PDF.js then decodes in JavaScript).
const OPEN_BOTH_WAYS = `
  const { getDocument } = await import('./vendor/pdfjs/pdf.min.mjs');
  const bytes = new Uint8Array(await (await fetch(window.__shell.fileUrl(args.path))).arrayBuffer());
  const open = (native) => getDocument({ data: bytes.slice(), ...lirrowTest.pdfOptions, isImageDecoderSupported: native }).promise;
  const draw = async (doc, n) => {
    const page = await doc.getPage(n);
    const viewport = page.getViewport({ scale: 1 });
    const canvas = document.createElement('canvas');
    canvas.width = viewport.width;
    canvas.height = viewport.height;
    const ctx = canvas.getContext('2d');
    await page.render({ canvasContext: ctx, viewport }).promise;
    page.cleanup();
    return ctx.getImageData(0, 0, canvas.width, canvas.height).data;
  };
  const [native, own] = [await open(true), await open(false)];`;

// Per page: the mean absolute difference of the two pictures' channels and
// the difference of each channel's mean (a colour cast), on the 0–255 scale.
const COMPARE_PAGES = `${OPEN_BOTH_WAYS}
  const results = [];
  for (let n = 1; n <= native.numPages; n++) {
    const a = await draw(native, n);
    const b = await draw(own, n);
    let absolute = 0;
    const sums = [0, 0, 0];
    for (let i = 0; i < a.length; i += 4) {
      for (let c = 0; c < 3; c++) {
        absolute += Math.abs(a[i + c] - b[i + c]);
        sums[c] += a[i + c] - b[i + c];
      }
    }
    const pixels = a.length / 4;
    results.push({ meanDiff: absolute / pixels / 3, cast: Math.max(...sums.map((s) => Math.abs(s) / pixels)) });
  }
  await Promise.all([native.loadingTask.destroy(), own.loadingTask.destroy()]);
  return results;`;

// The fastest of three preparations of page 1 in the worker (where the image
// is decoded) each way, taking turns.
const TIME_BOTH_WAYS = `${OPEN_BOTH_WAYS}
  const prepare = async (doc) => {
    const page = await doc.getPage(1);
    const start = performance.now();
    await page.getOperatorList();
    const ms = performance.now() - start;
    page.cleanup();
    return ms;
  };
  const times = { native: [], own: [] };
  for (let i = 0; i < 3; i++) {
    times.native.push(await prepare(native));
    times.own.push(await prepare(own));
  }
  await Promise.all([native.loadingTask.destroy(), own.loadingTask.destroy()]);
  return { native: Math.min(...times.native), own: Math.min(...times.own) };`;

test("every kind of JPEG looks the same through the native decoder as through PDF.js's own", async () => {
  const reader = await startReader({ args: [fixture('jpegs.pdf')] });
  try {
    await waitForView(reader, 'jpegs.pdf', `1 / ${JPEG_KINDS.length}`);
    // The first picture, natively decoded, on the X display.
    await waitForInkOnScreen(reader, '#pageHost canvas.page-layer.base', { min: 5000, timeout: 10000 });
    await captureProgramWindow(reader.env, { save: '/tmp/lirrow-jpegs.png' });
    await reader.driver.manage().setTimeouts({ script: 120000 });
    const pages = await reader.run(COMPARE_PAGES, { path: fixture('jpegs.pdf') });
    assert.equal(pages.length, JPEG_KINDS.length);
    pages.forEach(({ meanDiff, cast }, i) => {
      const kind = JPEG_KINDS[i][0];
      // Two decoders round and upsample differently by a level or two; a wrong
      // colour transform, profile or orientation differs by tens of levels.
      assert.ok(meanDiff < 4, `${kind}: mean difference ${meanDiff.toFixed(2)}`);
      assert.ok(cast < 1.5, `${kind}: colour cast ${cast.toFixed(2)}`);
    });
  } finally {
    await reader.quit();
  }
});

// Runs `work(reader, path)` with a one-page 300 dpi scan open in the reader.
async function withOnePageScan(work) {
  const dir = await mkdtemp(join(tmpdir(), 'lirrow-jpeg-'));
  const scan = join(dir, 'scan.pdf');
  await makeScanPdf(scan, 1);
  const reader = await startReader({ args: [scan] });
  try {
    await waitForView(reader, 'scan.pdf', '1 / 1');
    await reader.driver.manage().setTimeouts({ script: 120000 });
    await work(reader, scan);
  } finally {
    await reader.quit();
    await rm(dir, { recursive: true, force: true });
  }
}

test("a 300 dpi scan's page decodes natively, far faster than in JavaScript", () =>
  withOnePageScan(async (reader, scan) => {
    const { native, own } = await reader.run(TIME_BOTH_WAYS, { path: scan });
    // About a seventh of the time where it was measured.
    assert.ok(native * 3 < own, `native ${native.toFixed(0)} ms, PDF.js's own ${own.toFixed(0)} ms`);
  }));

// Page 1 as the reader draws it (its worker decodes the scan's image at
// twice the page's size, not whole) and as PDF.js draws it from the whole
// image, at the same size; per picture the mean of its channels and the mean
// absolute difference of neighbouring pixels (the grain: what a blurred
// picture loses), and the mean absolute difference of the two.
const COMPARE_WITH_WHOLE = `
  const { getDocument } = await import('./vendor/pdfjs/pdf.min.mjs');
  const { canvas: ours, scale } = await lirrowTest.drawPage(1);
  const bytes = new Uint8Array(await (await fetch(window.__shell.fileUrl(args.path))).arrayBuffer());
  const whole = await getDocument({ data: bytes, ...lirrowTest.pdfOptions }).promise;
  const page = await whole.getPage(1);
  const canvas = document.createElement('canvas');
  canvas.width = ours.width;
  canvas.height = ours.height;
  await page.render({ canvasContext: canvas.getContext('2d'), viewport: page.getViewport({ scale: scale * devicePixelRatio }) }).promise;
  await whole.loadingTask.destroy();
  const pixels = (c) => c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  const [a, b] = [pixels(ours), pixels(canvas)];
  const measure = (d) => {
    let sum = 0, grain = 0, count = 0;
    for (let i = 4; i < d.length; i += 4) {
      if ((i / 4) % canvas.width === 0) continue;
      for (let c = 0; c < 3; c++) {
        sum += d[i + c];
        grain += Math.abs(d[i + c] - d[i - 4 + c]);
      }
      count += 3;
    }
    return { mean: sum / count, grain: grain / count };
  };
  let diff = 0;
  for (let i = 0; i < a.length; i += 4) for (let c = 0; c < 3; c++) diff += Math.abs(a[i + c] - b[i + c]);
  return { size: [ours.width, ours.height], ours: measure(a), whole: measure(b), meanDiff: diff / (a.length / 4) / 3 };`;

test("a scan's page decoded at the page's size looks as sharp as from the whole image", () =>
  withOnePageScan(async (reader, scan) => {
    const { size, ours, whole, meanDiff } = await reader.run(COMPARE_WITH_WHOLE, { path: scan });
    const facts = JSON.stringify({ size, ours, whole, meanDiff });
    // The page must be small enough for the image to be decoded smaller.
    assert.ok(Math.max(...size) * 2 < 3508, facts);
    assert.ok(Math.abs(ours.mean - whole.mean) < 1.5, `colour: ${facts}`);
    // A picture drawn from a bitmap half the size it needs has lost about half its grain.
    assert.ok(ours.grain > whole.grain * 0.85, `sharpness: ${facts}`);
    assert.ok(meanDiff < 12, facts);
  }));

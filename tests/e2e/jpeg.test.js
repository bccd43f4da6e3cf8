// JPEG images are decoded by the web view's native decoder in PDF.js's worker
// (ui/open/native-jpeg.js): they must look as PDF.js's own decoder draws them,
// for every kind of JPEG, and the native decoder must really be the one used.
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { startReader } from "./harness.mjs";
import { fixture, waitForView } from "./reader-helpers.mjs";
import { captureProgramWindow, waitForInkOnScreen } from "./screen.mjs";
import { JPEG_KINDS } from "../fixtures/make-fixtures.mjs";
import { makeScanPdf } from "../fixtures/scan.mjs";

// Opens `path` in PDF.js twice, with the reader's options and worker: with the
// native decoder and with it refused (PDF.js then decodes in JavaScript).
const OPEN_BOTH_WAYS = `
  const { getDocument } = await import('./vendor/pdfjs/pdf.min.mjs');
  const { PDF_OPTIONS } = await import('./open/pdf.js');
  const { fileUrl } = await import('./base/bridge.js');
  const bytes = new Uint8Array(await (await fetch(fileUrl(args.path))).arrayBuffer());
  const open = (native) => getDocument({ data: bytes.slice(), ...PDF_OPTIONS, isImageDecoderSupported: native }).promise;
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
  const reader = await startReader({ args: [fixture("jpegs.pdf")] });
  try {
    await waitForView(reader, "jpegs.pdf", `1 / ${JPEG_KINDS.length}`);
    // The first picture, natively decoded, on the X display.
    await waitForInkOnScreen(reader, "#pageHost canvas.page-layer.base", { min: 5000, timeout: 10000 });
    await captureProgramWindow(reader.env, { save: "/tmp/lirrow-jpegs.png" });
    await reader.driver.manage().setTimeouts({ script: 120000 });
    const pages = await reader.run(COMPARE_PAGES, { path: fixture("jpegs.pdf") });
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

test("a 300 dpi scan's page decodes natively, far faster than in JavaScript", async () => {
  const dir = await mkdtemp(join(tmpdir(), "lirrow-jpeg-"));
  const scan = join(dir, "scan.pdf");
  await makeScanPdf(scan, 1);
  const reader = await startReader({ args: [scan] });
  try {
    await waitForView(reader, "scan.pdf", "1 / 1");
    await reader.driver.manage().setTimeouts({ script: 120000 });
    const { native, own } = await reader.run(TIME_BOTH_WAYS, { path: scan });
    // About a seventh of the time where it was measured.
    assert.ok(native * 3 < own, `native ${native.toFixed(0)} ms, PDF.js's own ${own.toFixed(0)} ms`);
  } finally {
    await reader.quit();
    await rm(dir, { recursive: true, force: true });
  }
});

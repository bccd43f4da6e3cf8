// Opening and showing documents in the real program: every way in, every refusal.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { truncateSync } from 'node:fs';
import { mkdir, readFile, writeFile, copyFile } from 'node:fs/promises';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { promisify } from 'node:util';
import { startReader } from './harness.mjs';
import {
  answerOpenDialog,
  dragFilesOnto,
  eventually,
  expectedSizes,
  fixture,
  keyOf,
  recordToasts,
  toasts,
  view,
  waitForIndicator,
  waitForSettledTurn,
  waitForToast,
  waitForView,
  withTempDir,
} from './reader-helpers.mjs';
import { focusProgram, pressKeys } from './input.mjs';
import { findHostPid, readProc, statusBytes, webProcessPids } from './processes.mjs';
import { captureProgramWindow, elementRect, inkPixels, waitForInkOnScreen } from './screen.mjs';
import { makeLargePdf, makeSparseFile } from '../fixtures/large.mjs';
import { makeScanPdf } from '../fixtures/scan.mjs';

const A4 = [595, 842];

async function storeDocument(reader) {
  return JSON.parse(await readFile(reader.storePath, 'utf8'));
}

for (const scale of ['1', '2']) {
  test(`the launch PDF opens fitted and sharp at GDK_SCALE=${scale}`, async () => {
    const reader = await startReader({ args: [fixture('text.pdf')], env: { GDK_SCALE: scale } });
    try {
      const v = await waitForView(reader, 'text.pdf', '1 / 12');
      assert.equal(v.dpr, Number(scale));
      const expected = expectedSizes(v, A4);
      assert.deepEqual(v.bitmap, expected.bitmap);
      assert.deepEqual(v.display, expected.display);
      assert.equal(v.pictures, 1);
      assert.ok(v.startClosed, 'the start screen closes');
      assert.ok(!v.topbarHiddenDoc, 'the top bar may hide from now on');
      assert.deepEqual(v.disabledButtons, []);
      assert.equal(await reader.invoke('take_launch_pdf', {}).then((r) => r.value), null, 'handed out once');

      const entry = await eventually(
        async () => {
          try {
            return (await storeDocument(reader)).progress?.[keyOf(fixture('text.pdf'))];
          } catch {
            return null;
          }
        },
        5000,
        'the progress entry in the store file',
      );
      assert.equal(entry.page, 1);
      assert.equal(entry.zoom, 1);
      if (scale === '1') await reader.screenshot('/tmp/lirrow-open-page.png');
    } finally {
      await reader.quit();
    }
  });
}

test('a running reader opens later launches and refuses what it cannot read', async () => {
  await withTempDir(async (dir) => {
    const big = join(dir, 'big.pdf');
    const huge = join(dir, 'huge.pdf');
    makeLargePdf(big, 65 * 1024 * 1024);
    makeSparseFile(huge, 301 * 1024 * 1024);

    const reader = await startReader({ args: [fixture('text.pdf')] });
    try {
      await waitForView(reader, 'text.pdf', '1 / 12');
      await recordToasts(reader);

      assert.equal(await reader.launchAgain([fixture('outline.pdf')]), 0);
      await waitForView(reader, 'outline.pdf', '1 / 10');
      await waitForInkOnScreen(reader, '#pageIndicator');

      const refusals = [
        ['unsupported-encryption.pdf', 'Cannot open unsupported-encryption.pdf: encrypted PDFs are not supported yet'],
        ['damaged.pdf', 'Cannot open damaged.pdf: the file is corrupt or not a valid PDF'],
        ['empty.pdf', 'Cannot open empty.pdf: the file is corrupt or not a valid PDF'],
        ['not-a-pdf.pdf', 'Cannot open not-a-pdf.pdf: the file is corrupt or not a valid PDF'],
      ];
      for (const [name, message] of refusals) {
        await reader.launchAgain([fixture(name)]);
        await waitForToast(reader, message);
        await waitForInkOnScreen(reader, '#toast');
        const v = await view(reader);
        assert.equal(v.title, 'outline.pdf', `${name} leaves the document`);
        assert.equal(v.indicator, '1 / 10');
        await reader.run('window.__toasts.length = 0;');
      }

      await reader.launchAgain([huge]);
      await waitForToast(reader, 'Cannot open: exceeds 300MB limit (current 301MB)');
      assert.equal((await view(reader)).title, 'outline.pdf');

      await reader.launchAgain([big]);
      await waitForView(reader, 'big.pdf', '1 / 4', 30000);
    } finally {
      await reader.quit();
    }
  });
});

/** Bytes the process has read through read calls so far (/proc/<pid>/io). */
const bytesRead = (pid) => Number(/rchar: (\d+)/.exec(readProc(pid, 'io').toString())[1]);

test('a 150 MB file shows page 1 having read little of it; changed underneath, it says so and keeps the page', async () => {
  await withTempDir(async (dir) => {
    const big = join(dir, 'big.pdf');
    makeLargePdf(big, 150 * 1024 * 1024);
    const reader = await startReader();
    try {
      const host = await findHostPid(reader.env.XDG_DATA_HOME);
      await recordToasts(reader);
      const before = bytesRead(host);
      await reader.launchAgain([big]);
      await waitForView(reader, 'big.pdf', '1 / 4', 30000);
      const read = bytesRead(host) - before;
      assert.ok(read < 5 * 1024 * 1024, `page 1 took ${read} bytes of the file`);

      // Page 4 lies in the middle of the file, out of the reach of the pages
      // rendered ahead: showing it needs reads, from a file that is now shorter.
      truncateSync(big, 100 * 1024 * 1024);
      await pressKeys(reader, ['End']);
      await waitForToast(reader, 'Cannot open big.pdf: missing or unreadable');
      await sleep(500);
      const v = await view(reader);
      assert.deepEqual([v.title, v.indicator], ['big.pdf', '1 / 4'], 'page 1 stays');
      assert.ok(
        inkPixels(
          await captureProgramWindow(reader.env),
          await elementRect(reader, '#pageHost canvas.page-layer.base'),
        ) > 200,
        'page 1 stays on the screen',
      );

      // A jump to a page the file no longer holds says so, in the reader's words.
      await reader.run('window.__toasts.length = 0;');
      await pressKeys(reader, ['ctrl+g']);
      await eventually(() => reader.run("return document.activeElement?.id === 'jumpInput';"), 3000, 'the jump box');
      await pressKeys(reader, ['4', 'Return']);
      await waitForToast(reader, 'Page 4 cannot be read: the file changed or was removed after it was opened');
      assert.deepEqual(
        (await toasts(reader)).filter((text) => /exception|null is not|undefined/i.test(text)),
        [],
        'no text of the library reaches the reader',
      );
    } finally {
      await reader.quit();
    }
  });
});

/** The pixels of `rect` in `picture`, row by row. */
function pixelsIn({ width, rgb }, { x, y, w, h }) {
  const rows = [];
  for (let row = Math.ceil(y); row < Math.floor(y + h); row++) {
    rows.push(rgb.subarray((row * width + Math.ceil(x)) * 3, (row * width + Math.floor(x + w)) * 3));
  }
  return Buffer.concat(rows);
}

test('far into a large scan the document is parsed again in a fresh worker: the memory read goes back, the page stays, reading goes on', async () => {
  await withTempDir(async (dir) => {
    const scan = join(dir, 'scan.pdf');
    const pages = 56; // about 80 MB, 1.5 MB a page
    await makeScanPdf(scan, pages);
    const reader = await startReader({ args: [scan] });
    try {
      await waitForView(reader, 'scan.pdf', `1 / ${pages}`, 30000);
      await recordToasts(reader);
      const refreshes = () => reader.run("return performance.getEntriesByName('document-refreshed').length;");
      const [web] = webProcessPids(await findHostPid(reader.env.XDG_DATA_HOME));
      // Each page read adds its image to what the document's worker holds,
      // until a settled page past 32 MiB read (about twenty pages) has it
      // parsed again.
      let page = 1;
      let highest = 0;
      while ((await refreshes()) === 0) {
        assert.ok(page < 40, 'parsed again within 40 pages');
        await pressKeys(reader, ['Right']);
        page += 1;
        await waitForIndicator(reader, `${page} / ${pages}`);
        await waitForSettledTurn(reader);
        highest = Math.max(highest, statusBytes(web, 'VmRSS'));
      }
      // The page above the page indicator, which fades meanwhile.
      const pageRect = await elementRect(reader, '#pageHost canvas.page-layer.base');
      pageRect.h = (await elementRect(reader, '#pageIndicator')).y - pageRect.y;
      const before = pixelsIn(await captureProgramWindow(reader.env), pageRect);
      // The old worker ends a moment later, and what it read with it.
      const after = await eventually(
        () => {
          const rss = statusBytes(web, 'VmRSS');
          return highest - rss > 16 * 1024 * 1024 ? rss : null;
        },
        15000,
        'the web process giving back the pages read',
      );
      assert.ok(after > 0);
      assert.ok(
        before.equals(
          pixelsIn(await captureProgramWindow(reader.env, { save: '/tmp/lirrow-refreshed.png' }), pageRect),
        ),
        'the page on the screen is untouched',
      );
      assert.equal((await view(reader)).indicator, `${page} / ${pages}`);

      // The fresh worker reads on: the next page, and page 1 again.
      await pressKeys(reader, ['Right']);
      await waitForIndicator(reader, `${page + 1} / ${pages}`);
      await waitForSettledTurn(reader);
      await waitForInkOnScreen(reader, '#pageHost canvas.page-layer.base', { min: 200 });
      await pressKeys(reader, ['Home']);
      await waitForIndicator(reader, `1 / ${pages}`);
      await waitForSettledTurn(reader);
      await waitForInkOnScreen(reader, '#pageHost canvas.page-layer.base', { min: 200 });
      // Before find reads the text of the pages up to 50: extracting a scan
      // page's text reads its image too, and past 32 MiB read the document
      // is rightly parsed again once more.
      assert.equal(await refreshes(), 1, 'once: the fresh parse has read little');
      // Find reads the pages' text through it.
      await pressKeys(reader, ['ctrl+f']);
      await focusProgram(reader);
      await promisify(execFile)('xdotool', ['type', '--delay', '30', 'page 50'], { env: reader.env });
      await waitForIndicator(reader, `50 / ${pages}`, 15000);
      await eventually(
        () => reader.run("return document.getElementById('findStatus').textContent === '1 of 1';"),
        15000,
        'one match',
      );
      assert.deepEqual(await toasts(reader), [], 'no message');
    } finally {
      await reader.quit();
    }
  });
});

test('a stored position resumes with its zoom, and unknown store members survive', async () => {
  await withTempDir(async (home) => {
    const text = fixture('text.pdf');
    const mixed = fixture('mixed-sizes.pdf');
    const outline = fixture('outline.pdf');
    const stored = {
      progress: {
        [keyOf(text)]: { page: 5, zoom: 1.5, ts: 1 },
        [keyOf(mixed)]: { page: 99, zoom: 0, ts: 1 },
        [keyOf(outline)]: { page: 2, zoom: 5000, ts: 1 },
      },
      recents: [],
      settings: {},
      migrated: true,
      futureMember: { kept: ['as', 'is'] },
    };
    await mkdir(join(home, 'data/com.quenby.app'), { recursive: true });
    await writeFile(join(home, 'data/com.quenby.app/data.json'), JSON.stringify(stored));

    const reader = await startReader({ args: [text], home });
    try {
      const v = await waitForView(reader, 'text.pdf', '5 / 12');
      assert.deepEqual(v.display, expectedSizes(v, A4, 1.5).display);
      assert.equal(v.zoomLabel, 'Zoom 150%');
      await eventually(async () => (await view(reader)).toast === 'Resumed at page 5', 5000, 'the resume toast');

      await recordToasts(reader);
      await reader.launchAgain([mixed]);
      const m = await waitForView(reader, 'mixed-sizes.pdf', '1 / 5');
      assert.equal(m.zoomLabel, 'Zoom 100%');
      await sleep(500);
      assert.ok(
        !(await toasts(reader)).some((text) => text.startsWith('Resumed')),
        'a page out of range resumes nothing',
      );

      const saved = await eventually(
        async () => {
          const doc = await storeDocument(reader);
          return doc.progress[keyOf(mixed)].page === 1 ? doc : null;
        },
        5000,
        'the store write',
      );
      assert.deepEqual(saved.futureMember, stored.futureMember);
      assert.equal(saved.progress[keyOf(text)].page, 5);

      // A damaged zoom is brought within the zoom limits, shown and saved so.
      await reader.launchAgain([outline]);
      const o = await waitForView(reader, 'outline.pdf', '2 / 10');
      assert.equal(o.zoomLabel, 'Zoom 400%');
      // Four times the fitted A4 page of mixed-sizes.pdf (the stage now scrolls, so its size differs).
      o.display.forEach((length, i) =>
        assert.ok(Math.abs(length - 4 * m.display[i]) <= 4, `${o.display} ≈ 4 × ${m.display}`),
      );
      await eventually(
        async () => (await storeDocument(reader)).progress[keyOf(outline)].zoom === 4,
        5000,
        'zoom 4 saved',
      );
    } finally {
      await reader.quit();
    }
  });
});

test('a window resize re-fits the page once', async () => {
  const reader = await startReader({ args: [fixture('text.pdf')] });
  try {
    await waitForView(reader, 'text.pdf', '1 / 12');
    await sleep(500);
    await reader.run(`
      window.__mounted = 0;
      new MutationObserver((records) => {
        for (const r of records) window.__mounted += [...r.addedNodes].filter((n) => n.tagName === 'CANVAS').length;
      }).observe(document.getElementById('pageHost'), { childList: true });`);
    for (const width of [1000, 950, 900, 850]) {
      await reader.driver.manage().window().setRect({ width, height: 650 });
      await sleep(40);
    }
    const v = await eventually(
      async () => {
        const now = await view(reader);
        return now.stage[1] < 700 && now.bitmap && now.display[1] === expectedSizes(now, A4).display[1] ? now : null;
      },
      5000,
      'the re-fitted page',
    );
    await sleep(600);
    assert.equal(await reader.run('return window.__mounted;'), 1, 'one re-render after the resizing settled');
    assert.deepEqual(v.display, expectedSizes(v, A4).display);
  } finally {
    await reader.quit();
  }
});

test('two opens started together end on one consistent document', async () => {
  const reader = await startReader();
  try {
    await reader.run(`window.__errors = [];
      for (const level of ['error', 'warn']) {
        const original = console[level];
        console[level] = (...args) => { window.__errors.push(args.map(String).join(' ')); original(...args); };
      }`);
    await Promise.all([reader.launchAgain([fixture('images.pdf')]), reader.launchAgain([fixture('text.pdf')])]);
    const pages = { 'images.pdf': 8, 'text.pdf': 12 };
    const v = await eventually(
      async () => {
        const now = await view(reader);
        return now.bitmap && pages[now.title] ? now : null;
      },
      20000,
      'a document on screen',
    );
    // The later document may still be drawing its first page (in a worker just
    // started for it); the reader must end consistent, and stay so.
    const consistent = (now) => now.bitmap && now.indicator === `1 / ${pages[now.title]}`;
    await eventually(async () => consistent(await view(reader)), 10000, 'the page count of the titled document');
    await sleep(1000);
    const settled = await view(reader);
    const errors = await reader.run('return window.__errors;');
    assert.ok(
      consistent(settled),
      `the page count belongs to the titled document: ${settled.title} ${settled.indicator} ${errors}`,
    );
    assert.deepEqual(settled.display, expectedSizes(settled, A4).display);
    assert.ok(v.title in pages);
  } finally {
    await reader.quit();
  }
});

// Two opens started in the same moment, many times over, in either order: each
// time the title, the document's page count, the indicator and the store key
// belong to one document.
// 40 pairs by default; LIRROW_PAIRED_OPENS=200 for a stress run.
const PAIRS_A_ROUND = 5;
const PAIRED_ROUNDS = Math.ceil(Number(process.env.LIRROW_PAIRED_OPENS || 40) / PAIRS_A_ROUND);
test('hundreds of paired opens each end on one consistent document', async () => {
  // Both files launched, so that the host serves them to the page.
  const reader = await startReader({ args: [fixture('images.pdf')] });
  try {
    await reader.launchAgain([fixture('text.pdf')]);
    const pages = { 'images.pdf': 8, 'text.pdf': 12 };
    const results = [];
    // In rounds, each well within the driver's script timeout.
    for (let round = 0; round < PAIRED_ROUNDS; round++) {
      results.push(
        ...(await reader.run(
          `
        const text = (id) => document.getElementById(id).textContent;
        const results = [];
        for (let i = 0; i < args.pairs; i++) {
          const pair = i % 2 ? [args.a, args.b] : [args.b, args.a];
          await Promise.all(pair.map((path) => lirrowTest.openPath(path)));
          const shown = lirrowTest.shownDocument();
          results.push({ title: text('docTitle'), indicator: text('pageIndicator'), pages: shown.pages, docId: shown.key });
        }
        return results;`,
          { pairs: PAIRS_A_ROUND, a: fixture('images.pdf'), b: fixture('text.pdf') },
        )),
      );
    }
    const inconsistent = results.filter(
      ({ title, indicator, pages: count, docId }) =>
        pages[title] !== count || !indicator.endsWith(`/ ${count}`) || !docId?.startsWith(`${title}|`),
    );
    assert.equal(results.length, PAIRED_ROUNDS * PAIRS_A_ROUND);
    assert.deepEqual(inconsistent, []);
  } finally {
    await reader.quit();
  }
});

test('files dropped on the window: the mask, the first PDF, and refusals', async () => {
  await withTempDir(async (dir) => {
    const capitals = join(dir, 'Book.PDF');
    await copyFile(fixture('outline.pdf'), capitals);
    const reader = await startReader();
    try {
      await recordToasts(reader);
      let maskDuringDrag;
      await dragFilesOnto(reader, [fixture('notes.txt'), capitals, fixture('text.pdf')], async () => {
        maskDuringDrag = await eventually(async () => !(await view(reader)).dropMaskClosed, 3000, 'the drop mask');
        await waitForInkOnScreen(reader, '#dropMask span');
      });
      assert.ok(maskDuringDrag);
      const v = await waitForView(reader, 'Book.PDF', '1 / 10');
      assert.ok(v.dropMaskClosed, 'the mask hides after the drop');

      await dragFilesOnto(reader, [fixture('notes.txt')]);
      await waitForToast(reader, 'PDF files only');
      assert.ok((await view(reader)).dropMaskClosed);

      await dragFilesOnto(reader, [join(dir, 'gone.pdf')]);
      await waitForToast(reader, 'Cannot open gone.pdf: missing or unreadable');
      assert.equal((await view(reader)).title, 'Book.PDF');
    } finally {
      await reader.quit();
    }
  });
});

test('the open buttons and Ctrl+O ask the native dialog; cancelling changes nothing', async () => {
  const reader = await startReader();
  try {
    await reader.driver.findElement({ id: 'btnStartOpen' }).click();
    await answerOpenDialog(reader, null);
    await sleep(500);
    const untouched = await view(reader);
    assert.equal(untouched.title, '');
    assert.ok(!untouched.startClosed);

    await reader.driver.findElement({ id: 'btnStartOpen' }).click();
    await answerOpenDialog(reader, fixture('outline.pdf'));
    await waitForView(reader, 'outline.pdf', '1 / 10');

    await reader.driver.actions().keyDown('\uE009').sendKeys('o').keyUp('\uE009').perform();
    await answerOpenDialog(reader, fixture('text.pdf'));
    await waitForView(reader, 'text.pdf', '1 / 12');
  } finally {
    await reader.quit();
  }
});

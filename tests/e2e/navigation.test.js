// Turning pages, zooming and the turn style in the real program, driven by
// real key presses, clicks and wheel turns on the X display.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { startReader } from './harness.mjs';
import {
  eventually,
  expectedSizes,
  fixture,
  keyOf,
  recordToasts,
  view,
  waitForIndicator,
  waitForSettledTurn,
  waitForStoreFile,
  waitForToast,
  waitForView,
  withTempDir,
} from './reader-helpers.mjs';
import { captureProgramWindow, elementRect, inkPixels, waitForInkOnScreen } from './screen.mjs';
import { clickAtFraction, clickBarButton, ctrlWheel, pressKeys } from './input.mjs';

const A4 = [595, 842];
const BASE = '#pageHost canvas.page-layer.base';

const waitForStoredPage = (reader, path, page) =>
  waitForStoreFile(reader, (store) => store.progress?.[keyOf(path)]?.page === page, `page ${page} in the store file`);

/** Pixels of `rect` in the brownish shades of the curl's paper roll (the page itself is white, black and blue). */
function rollPixels(picture, rect) {
  let count = 0;
  for (let y = Math.floor(rect.y); y < rect.y + rect.h; y++) {
    for (let x = Math.floor(rect.x); x < rect.x + rect.w; x++) {
      const i = (y * picture.width + x) * 3;
      const [r, g, b] = [picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]];
      if (r - b >= 15 && 0.299 * r + 0.587 * g + 0.114 * b < 230) count++;
    }
  }
  return count;
}

test('keys and edge clicks turn pages; the indicator, the store and the screen follow', async () => {
  const path = fixture('text.pdf');
  const reader = await startReader({ args: [path] });
  try {
    await waitForView(reader, 'text.pdf', '1 / 12');
    for (const [key, indicator] of [
      ['Right', '2 / 12'],
      ['Next', '3 / 12'],
      ['Down', '4 / 12'],
      ['Left', '3 / 12'],
      ['Prior', '2 / 12'],
      ['Up', '1 / 12'],
      ['shift+Right', '2 / 12'],
      ['End', '12 / 12'],
      ['Home', '1 / 12'],
    ]) {
      await pressKeys(reader, [key]);
      await waitForIndicator(reader, indicator);
      await waitForSettledTurn(reader);
    }
    await pressKeys(reader, ['ctrl+Right']);
    await sleep(600);
    assert.equal((await view(reader)).indicator, '1 / 12', 'Ctrl+Right does not turn');

    await pressKeys(reader, ['Right']);
    await waitForIndicator(reader, '2 / 12');
    await waitForStoredPage(reader, path, 2);
    await waitForSettledTurn(reader);
    const shot = await waitForInkOnScreen(reader, BASE, { min: 500 });
    const v = await view(reader);
    assert.equal(v.pictures, 1, 'one page layer after the slide');
    assert.deepEqual(v.bitmap, expectedSizes(v, A4).bitmap);
    assert.ok(inkPixels(shot, await elementRect(reader, BASE)) > 500, 'page 2 is on the screen');

    // One turn runs, the next three presses leave one waiting turn. The turn
    // is made long (the code reads its length from the style sheet), so that
    // every press lands within it however slowly a busy machine delivers them.
    await reader.run("document.documentElement.style.setProperty('--turn-ms', '1500ms');");
    await pressKeys(reader, ['Right', 'Right', 'Right', 'Right'], { delay: 40 });
    await waitForIndicator(reader, '4 / 12');
    await waitForSettledTurn(reader);
    await sleep(800);
    assert.equal((await view(reader)).indicator, '4 / 12', 'exactly one more turn after the first');

    // Right then Left during a turn: one turn back after it.
    await pressKeys(reader, ['Right', 'Right', 'Left'], { delay: 40 });
    await waitForSettledTurn(reader);
    await sleep(800);
    assert.equal((await view(reader)).indicator, '4 / 12');
    await reader.run("document.documentElement.style.removeProperty('--turn-ms');");

    await clickAtFraction(reader, 0.95, 0.5);
    await waitForIndicator(reader, '5 / 12');
    await waitForSettledTurn(reader);
    await clickAtFraction(reader, 0.05, 0.5);
    await waitForIndicator(reader, '4 / 12');
    await waitForSettledTurn(reader);
    await clickAtFraction(reader, 0.1, 0.5);
    await sleep(700);
    const after = await view(reader);
    assert.equal(after.indicator, '4 / 12', 'a click at 10 % of the width does not turn');
    assert.equal(
      await reader.run("return !!document.querySelector('.part-zoom-wrap');"),
      false,
      'off the page: no zone zoom',
    );
    await waitForStoredPage(reader, path, 4);
  } finally {
    await reader.quit();
  }
});

test('Ctrl+wheel shows each step at once and re-renders once; Ctrl+0 resets', async () => {
  const reader = await startReader({ args: [fixture('text.pdf')] });
  try {
    await waitForView(reader, 'text.pdf', '1 / 12');
    await reader.run(`
      window.__labels = [];
      window.__mounts = 0;
      const label = document.getElementById('btnZoomReset');
      new MutationObserver(() => window.__labels.push(label.textContent))
        .observe(label, { childList: true, characterData: true, subtree: true });
      new MutationObserver((records) => {
        for (const r of records) for (const n of r.addedNodes) if (n.tagName === 'CANVAS') window.__mounts++;
      }).observe(document.getElementById('pageHost'), { childList: true });`);
    await ctrlWheel(reader, 3, { up: true });
    const labels = await eventually(
      async () => {
        const seen = await reader.run('return window.__labels;');
        return seen.length >= 3 ? seen : null;
      },
      5000,
      'three zoom labels',
    );
    assert.deepEqual(labels, ['Zoom 110%', 'Zoom 121%', 'Zoom 133%']);
    await eventually(() => reader.run('return window.__mounts >= 1;'), 5000, 'the settled re-render');
    await sleep(600);
    assert.equal(await reader.run('return window.__mounts;'), 1, 'one re-render after the run of steps');
    const zoomed = await view(reader);
    assert.deepEqual(zoomed.bitmap, expectedSizes(zoomed, A4, 1.1 ** 3).bitmap);

    await pressKeys(reader, ['ctrl+0']);
    const reset = await eventually(
      async () => {
        const v = await view(reader);
        return v.zoomLabel === 'Zoom 100%' && v.bitmap?.[0] === expectedSizes(v, A4).bitmap[0] ? v : null;
      },
      5000,
      'zoom back to 100 %',
    );
    assert.deepEqual(reset.bitmap, expectedSizes(reset, A4).bitmap);

    await ctrlWheel(reader, 8, { up: false });
    await eventually(async () => (await view(reader)).zoomLabel === 'Zoom 50%', 5000, 'zoom stops at 50 %');
  } finally {
    await reader.quit();
  }
});

test('the curl runs to its end with one base layer left, and the turn style survives a restart', async () => {
  await withTempDir(async (home) => {
    let reader = await startReader({ home });
    try {
      await recordToasts(reader);
      await clickBarButton(reader, 'btnTurnStyle');
      await waitForToast(reader, 'Switched to curl page turn');
      assert.equal(await reader.run("return document.getElementById('btnTurnStyle').textContent;"), 'Turn · Curl');
      await waitForStoreFile(
        reader,
        (store) => store.settings?.turnStyle === 'curl',
        'the turn style in the store file',
      );
    } finally {
      await reader.quit();
    }

    reader = await startReader({ home, args: [fixture('text.pdf')] });
    try {
      await waitForView(reader, 'text.pdf', '1 / 12');
      assert.equal(await reader.run("return document.getElementById('btnTurnStyle').textContent;"), 'Turn · Curl');
      // Let the neighbours render ahead, so that the curl starts at once.
      await sleep(800);
      await reader.run(`
        window.__curlSeen = 0;
        new MutationObserver(() => {
          if (document.querySelector('#pageHost .curl-layer')) window.__curlSeen++;
        }).observe(document.getElementById('pageHost'), { childList: true });`);
      // A slow curl, so that the capture catches it halfway.
      await reader.run("document.documentElement.style.setProperty('--turn-ms', '3000ms');");
      const page = await elementRect(reader, BASE);
      await pressKeys(reader, ['Right']);
      await eventually(
        () => reader.run("return !!document.querySelector('#pageHost .curl-layer');"),
        3000,
        'the curl overlay',
      );
      await sleep(1000);
      const mid = await captureProgramWindow(reader.env, { save: '/tmp/lirrow-curl-mid.png' });
      assert.ok(rollPixels(mid, page) > page.h * 5, 'the paper roll is on the screen mid-curl');
      await waitForSettledTurn(reader);
      await reader.run("document.documentElement.style.removeProperty('--turn-ms');");
      await waitForSettledTurn(reader);
      const v = await view(reader);
      assert.equal(v.indicator, '2 / 12');
      assert.equal(await reader.run("return document.querySelectorAll('#pageHost .page-layer.base').length;"), 1);
      assert.equal(v.pictures, 1, 'the overlay is gone');
      assert.deepEqual(v.bitmap, expectedSizes(v, A4).bitmap);
      assert.ok((await reader.run('return window.__curlSeen;')) >= 1);
      await waitForInkOnScreen(reader, BASE, { min: 500 });

      // Back: the previous page unrolls over the current one.
      await pressKeys(reader, ['Left']);
      await waitForIndicator(reader, '1 / 12');
      await waitForSettledTurn(reader);
      await captureProgramWindow(reader.env, { save: '/tmp/lirrow-curl-end.png' });
    } finally {
      await reader.quit();
    }
  });
});

/** Mean difference in luma between two captures over `rect`. */
function meanDifference(a, b, rect) {
  let sum = 0;
  let n = 0;
  for (let y = Math.floor(rect.y); y < rect.y + rect.h; y++) {
    for (let x = Math.floor(rect.x); x < rect.x + rect.w; x++) {
      const i = (y * a.width + x) * 3;
      sum += Math.abs(
        0.299 * (a.rgb[i] - b.rgb[i]) + 0.587 * (a.rgb[i + 1] - b.rgb[i + 1]) + 0.114 * (a.rgb[i + 2] - b.rgb[i + 2]),
      );
      n++;
    }
  }
  return sum / n;
}

for (const style of ['slide', 'curl']) {
  test(`Home during a ${style}: the screen ends showing page 1`, async () => {
    await withTempDir(async (home) => {
      const storeDir = join(home, 'data', 'com.quenby.app');
      await mkdir(storeDir, { recursive: true });
      await writeFile(join(storeDir, 'data.json'), JSON.stringify({ migrated: true, settings: { turnStyle: style } }));
      const reader = await startReader({ home, args: [fixture('text.pdf')] });
      try {
        await waitForView(reader, 'text.pdf', '1 / 12');
        const page = await elementRect(reader, BASE);
        await waitForInkOnScreen(reader, BASE, { min: 500 });
        // The reference once the start screen has faded out over the page.
        await sleep(800);
        const first = await captureProgramWindow(reader.env);
        await reader.run("document.documentElement.style.setProperty('--turn-ms', '3000ms');");
        await pressKeys(reader, ['Right']);
        await waitForIndicator(reader, '2 / 12');
        await sleep(500);
        await pressKeys(reader, ['Home']);
        await waitForIndicator(reader, '1 / 12');
        await sleep(3200); // past the end of the turn
        await waitForSettledTurn(reader);
        const v = await view(reader);
        assert.equal(v.indicator, '1 / 12');
        assert.equal(v.pictures, 1);
        const last = await captureProgramWindow(reader.env);
        // Above the page indicator, which fades in and out over the page's foot.
        const aboveIndicator = { ...page, h: page.h * 0.85 };
        const difference = meanDifference(first, last, aboveIndicator);
        assert.ok(difference < 2, `page 1 is on the screen again (mean difference ${difference.toFixed(2)})`);
      } finally {
        await reader.quit();
      }
    });
  });
}

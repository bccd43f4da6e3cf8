// Books as they were printed, in the real program with real keys: printed
// page numbers, right-to-left books, one margin crop for the whole book.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startReader } from './harness.mjs';
import {
  eventually,
  fixture,
  recordToasts,
  view,
  waitForIndicator,
  waitForSettledTurn,
  waitForStoreFile,
  waitForToast,
  waitForView,
} from './reader-helpers.mjs';
import { captureProgramWindow, elementRect, inkPixels, waitForInkOnScreen } from './screen.mjs';
import { clickAt, clickBarButton, pointAt, pressKeys } from './input.mjs';
import { MARGINS_BLOCK, pageColour } from '../fixtures/make-fixtures.mjs';

const BASE = '#pageHost canvas.page-layer.base';

const text = (reader, id) => reader.run('return document.getElementById(args.id).textContent;', { id });

/** What an icon switch of the top bar tells: its accessible name, whether it is on, its tooltip. */
const iconSwitch = (reader, id) =>
  reader.run(
    `const button = document.getElementById(args.id);
  return { name: button.getAttribute('aria-label'), on: button.getAttribute('aria-pressed') === 'true', tooltip: button.title };`,
    { id },
  );
const DIRECTION = {
  rtl: { name: 'Right → left', on: true, tooltip: 'Reading direction (T)\nRight → left' },
  ltr: { name: 'Left → right', on: false, tooltip: 'Reading direction (T)\nLeft → right' },
};

test('printed page numbers: the indicator, the jump box, the bookmark panel', async () => {
  const reader = await startReader({ args: [fixture('labels.pdf')] });
  try {
    await waitForView(reader, 'labels.pdf', 'i · 1 / 20');
    await recordToasts(reader);
    await pressKeys(reader, ['Right', 'Right']);
    await waitForIndicator(reader, 'iii · 3 / 20');
    // The indicator is on the screen, not only in the page.
    const indicatorShot = await waitForInkOnScreen(reader, '#pageIndicator', { min: 30 });
    await captureProgramWindow(reader.env, { save: '/tmp/lirrow-labels-indicator.png' });
    assert.ok(inkPixels(indicatorShot, await elementRect(reader, '#pageIndicator')) >= 30);

    await pressKeys(reader, ['ctrl+g']);
    await eventually(
      () => reader.run("return document.activeElement?.id === 'jumpInput';"),
      5000,
      'the jump box focused',
    );
    assert.equal(await text(reader, 'jumpHint'), 'A printed page number or a position');
    await pressKeys(reader, ['7']);
    await eventually(
      async () => (await text(reader, 'jumpHint')) === 'Printed page 7 · position 11',
      5000,
      'the hint names the label',
    );
    await captureProgramWindow(reader.env, { save: '/tmp/lirrow-labels-jump.png' });
    await pressKeys(reader, ['Return']);
    await waitForIndicator(reader, '7 · 11 / 20');

    // A number that is no label is a position; letters find a roman number.
    await pressKeys(reader, ['ctrl+g', '1', '9']);
    await eventually(async () => (await text(reader, 'jumpHint')) === 'Position 19', 5000, 'the hint names a position');
    await pressKeys(reader, ['Return']);
    await waitForIndicator(reader, '15 · 19 / 20');
    await pressKeys(reader, ['ctrl+g', 'i', 'v', 'Return']);
    await waitForIndicator(reader, 'iv · 4 / 20');

    await pressKeys(reader, ['b']);
    await waitForToast(reader, 'Bookmark added: page iv');
    await clickBarButton(reader, 'btnBookmarks');
    await eventually(
      async () =>
        (
          await reader.run(
            "return [...document.querySelectorAll('#bookmarkList .outline-item')].map((b) => b.textContent);",
          )
        ).join() === 'Page iv (4)',
      5000,
      'the bookmark row with its label',
    );
    await captureProgramWindow(reader.env, { save: '/tmp/lirrow-labels-bookmarks.png' });

    // The outline names each entry's printed page.
    await pressKeys(reader, ['Escape']);
    await clickBarButton(reader, 'btnOutline');
    await eventually(
      () => reader.run("return !document.getElementById('outlinePanel').classList.contains('closed');"),
      5000,
      'the outline open',
    );
    await waitForInkOnScreen(reader, '#outlineList', { min: 100 });
    await eventually(
      async () =>
        (
          await reader.run(
            "return [...document.querySelectorAll('#outlineList .outline-item')].map((b) => [...b.children].map((c) => c.textContent).join(' '));",
          )
        ).join() === 'Preface ii,Chapter 1 1,Chapter 2 7',
      5000,
      'the outline with printed pages',
    );
    await captureProgramWindow(reader.env, { save: '/tmp/lirrow-labels-outline.png' });
  } finally {
    await reader.quit();
  }
});

/** The colour of the screen at a fraction of a rectangle: [r, g, b]. */
function colourAt(shot, rect, fx, fy) {
  const x = Math.round(rect.x + rect.w * fx);
  const y = Math.round(rect.y + rect.h * fy);
  const i = (y * shot.width + x) * 3;
  return [shot.rgb[i], shot.rgb[i + 1], shot.rgb[i + 2]];
}

/** Whether a screen colour is page n's square (rtl.pdf), within a tolerance. */
const isPageColour = (colour, n) => pageColour(n).every((c, i) => Math.abs(colour[i] - c * 255) < 40);

// rtl.pdf's square lies across the middle of the page, 28 % of the way down its height.
const SQUARE_Y = 1 - 650 / 842;

/** The two pages of the spread on screen, by their colours: [left page, right page]. */
async function spreadOnScreen(reader, pages) {
  await waitForSettledTurn(reader);
  const rect = await elementRect(reader, BASE);
  const shot = await captureProgramWindow(reader.env);
  const left = colourAt(shot, rect, 0.25, SQUARE_Y);
  const right = colourAt(shot, rect, 0.75, SQUARE_Y);
  return [pages.find((n) => isPageColour(left, n)) ?? null, pages.find((n) => isPageColour(right, n)) ?? null];
}

test('a right-to-left book: 3 | 2 in spread view, → goes back, the cover on the right; the choice survives a restart', async () => {
  const home = await mkdtemp(join(tmpdir(), 'lirrow-rtl-'));
  try {
    let reader = await startReader({ home, args: [fixture('rtl.pdf')] });
    try {
      await waitForView(reader, 'rtl.pdf', '1 / 8');
      assert.deepEqual(await iconSwitch(reader, 'btnDirection'), DIRECTION.rtl, 'taken from the document');
      await recordToasts(reader);
      await pressKeys(reader, ['d']);
      await waitForToast(reader, 'Switched to spread (cover alone, then pairs)');

      // The cover stands alone on the right half of the stage.
      const cover = await elementRect(reader, BASE);
      const stage = await elementRect(reader, '#stage');
      assert.ok(
        cover.x >= stage.x + stage.w / 2 - 30,
        `the cover starts right of the middle (${cover.x} of ${stage.w})`,
      );
      await captureProgramWindow(reader.env, { save: '/tmp/lirrow-rtl-cover.png' });

      await pressKeys(reader, ['Left']);
      await waitForIndicator(reader, '2-3 / 8');
      assert.deepEqual(await spreadOnScreen(reader, [2, 3]), [3, 2], 'the later page on the left');
      await captureProgramWindow(reader.env, { save: '/tmp/lirrow-rtl-spread.png' });

      // B marks page 2, which lies on the right: its ribbon goes there.
      await pressKeys(reader, ['b']);
      await waitForToast(reader, 'Bookmark added: page 2');
      assert.deepEqual(
        await reader.run(
          "return [...document.querySelectorAll('#pageHost .bookmark-ribbon')].map((r) => r.style.right);",
        ),
        ['3.5%'],
      );

      await pressKeys(reader, ['Right']);
      await waitForIndicator(reader, '1 / 8');
      await pressKeys(reader, ['Left']);
      await waitForIndicator(reader, '2-3 / 8');
      await waitForSettledTurn(reader);
      await pressKeys(reader, ['Left']);
      await waitForIndicator(reader, '4-5 / 8');
      assert.deepEqual(await spreadOnScreen(reader, [4, 5]), [5, 4]);

      // The edge hints say so: the left side turns forward, with ←.
      const [w, h] = await reader.run('return [innerWidth, innerHeight];');
      await pointAt(reader, 20, h / 2);
      await eventually(
        () => reader.run("return document.getElementById('edgeHintLeft').classList.contains('visible');"),
        5000,
        'the left hint',
      );
      assert.equal(
        await reader.run("return document.querySelector('#edgeHintLeft .edge-hint-title').textContent;"),
        'Next page',
      );
      assert.match(await text(reader, 'edgeHintLeft'), /←.*↓.*PgDn.*Left 10% of screen/);
      await waitForInkOnScreen(reader, '#edgeHintLeft', { min: 100 });
      await captureProgramWindow(reader.env, { save: '/tmp/lirrow-rtl-hint.png' });

      // A click on the right tenth goes back.
      await clickAt(reader, w * 0.97, h / 2);
      await waitForIndicator(reader, '2-3 / 8');
      await waitForSettledTurn(reader);
      await pressKeys(reader, ['Left']);
      await waitForIndicator(reader, '4-5 / 8');

      await pressKeys(reader, ['t']);
      await waitForToast(reader, 'Reading left to right');
      assert.deepEqual(await spreadOnScreen(reader, [4, 5]), [4, 5]);
      assert.deepEqual(await iconSwitch(reader, 'btnDirection'), DIRECTION.ltr);
      await waitForStoreFile(
        reader,
        ({ progress }) =>
          Object.entries(progress).some(([key, entry]) => key.startsWith('rtl.pdf|') && entry.direction === 'ltr'),
        'the direction stored',
      );
    } finally {
      await reader.quit();
    }

    reader = await startReader({ home, args: [fixture('rtl.pdf')] });
    try {
      await waitForView(reader, 'rtl.pdf', '4-5 / 8');
      assert.deepEqual(
        await iconSwitch(reader, 'btnDirection'),
        DIRECTION.ltr,
        "the reader's choice outlives the document's",
      );
      assert.deepEqual(await spreadOnScreen(reader, [4, 5]), [4, 5]);
      await pressKeys(reader, ['Right']);
      await waitForIndicator(reader, '6-7 / 8');
      await clickBarButton(reader, 'btnDirection');
      await eventually(async () => (await iconSwitch(reader, 'btnDirection')).on, 5000, 'the button switched back');
      assert.deepEqual(await iconSwitch(reader, 'btnDirection'), DIRECTION.rtl);
      assert.deepEqual(await spreadOnScreen(reader, [6, 7]), [7, 6]);
      await pressKeys(reader, ['Right']);
      await waitForIndicator(reader, '4-5 / 8');
    } finally {
      await reader.quit();
    }
  } finally {
    await rm(home, { recursive: true, force: true });
  }
});

/** The rows and columns of `rect` that hold dark print on the screen: { top, bottom, left, right } in window pixels. */
function printBox(shot, rect) {
  let top = Infinity;
  let bottom = -Infinity;
  let left = Infinity;
  let right = -Infinity;
  for (let y = Math.ceil(rect.y) + 2; y < Math.floor(rect.y + rect.h) - 2; y++) {
    for (let x = Math.ceil(rect.x) + 2; x < Math.floor(rect.x + rect.w) - 2; x++) {
      const i = (y * shot.width + x) * 3;
      if (0.299 * shot.rgb[i] + 0.587 * shot.rgb[i + 1] + 0.114 * shot.rgb[i + 2] < 128) {
        top = Math.min(top, y);
        bottom = Math.max(bottom, y);
        left = Math.min(left, x);
        right = Math.max(right, x);
      }
    }
  }
  return { top, bottom, left, right };
}

/** The shown page's print, measured from the page's own corner. */
async function printOnScreen(reader) {
  await waitForSettledTurn(reader);
  const rect = await elementRect(reader, BASE);
  const shot = await waitForInkOnScreen(reader, BASE, { min: 500 });
  const box = printBox(shot, rect);
  return {
    size: [Math.round(rect.w), Math.round(rect.h)],
    height: box.bottom - box.top,
    at: [box.left - rect.x, box.top - rect.y].map(Math.round),
  };
}

test('one margin crop: the print grows, odd pages share one box, spreads and zone zoom work on the cropped pages', async () => {
  const reader = await startReader({ args: [fixture('margins.pdf')] });
  try {
    await waitForView(reader, 'margins.pdf', '1 / 10');
    await recordToasts(reader);
    await pressKeys(reader, ['Right', 'Right']);
    await waitForIndicator(reader, '3 / 10');
    const full = await printOnScreen(reader);
    await captureProgramWindow(reader.env, { save: '/tmp/lirrow-crop-off.png' });

    await pressKeys(reader, ['c']);
    await waitForToast(reader, 'Measuring the margins…');
    await waitForToast(reader, 'Margins trimmed: one box for odd pages, one for even pages');
    assert.deepEqual(await iconSwitch(reader, 'btnCrop'), {
      name: 'Margins · Trimmed',
      on: true,
      tooltip: 'Trim the white margins of every page (C)\nMargins · Trimmed',
    });
    const cropped = await eventually(
      async () => {
        const now = await printOnScreen(reader);
        return now.size[1] !== full.size[1] || now.size[0] !== full.size[0] ? now : null;
      },
      8000,
      'the cropped page',
    );
    await captureProgramWindow(reader.env, { save: '/tmp/lirrow-crop-on.png' });
    const growth = cropped.height / full.height;
    assert.ok(growth >= 1.3, `the print is ${growth.toFixed(2)}× as tall`);
    // The print block is 330 of 842 units tall; the page is cut to about that plus the kept margin.
    assert.ok(
      cropped.size[1] > cropped.height && cropped.size[1] < cropped.height * (842 / MARGINS_BLOCK.height) * 0.8,
    );

    const odd = [cropped];
    for (const indicator of ['4 / 10', '5 / 10', '6 / 10', '7 / 10']) {
      await pressKeys(reader, ['Right']);
      await waitForIndicator(reader, indicator);
      if (indicator.startsWith('5') || indicator.startsWith('7')) odd.push(await printOnScreen(reader));
    }
    for (const page of odd.slice(1)) {
      assert.deepEqual(page.size, odd[0].size, 'every odd page is cut to one size');
      for (const i of [0, 1])
        assert.ok(
          Math.abs(page.at[i] - odd[0].at[i]) <= 2,
          `and its print sits at one place: ${page.at} vs ${odd[0].at}`,
        );
    }

    const store = await waitForStoreFile(
      reader,
      ({ progress }) =>
        Object.entries(progress).some(
          ([key, entry]) => key.startsWith('margins.pdf|') && entry.crop === true && entry.cropBox,
        ),
      'the crop stored',
    );
    const { cropBox } = Object.entries(store.progress).find(([key]) => key.startsWith('margins.pdf|'))[1];
    assert.ok(cropBox.odd.left > cropBox.even.left, 'odd pages are cut further in from the left, as their print sits');

    // Zone zoom enlarges a third of the cropped page.
    await pressKeys(reader, ['u']);
    await waitForToast(reader, 'Top zoom · tap same zone or U to restore');
    await waitForInkOnScreen(reader, '#pageHost .part-zoom-wrap canvas', { min: 500 });
    await captureProgramWindow(reader.env, { save: '/tmp/lirrow-crop-zone.png' });
    await pressKeys(reader, ['Escape']);

    // A spread of two cropped pages: both halves hold print, side by side at the gutter.
    await pressKeys(reader, ['d']);
    await waitForIndicator(reader, '6-7 / 10');
    await waitForSettledTurn(reader);
    const rect = await elementRect(reader, BASE);
    const shot = await waitForInkOnScreen(reader, BASE, { min: 1000 });
    await captureProgramWindow(reader.env, { save: '/tmp/lirrow-crop-spread.png' });
    const half = { ...rect, w: rect.w / 2 };
    const leftPrint = printBox(shot, half);
    const rightPrint = printBox(shot, { ...half, x: rect.x + rect.w / 2 });
    assert.ok(
      Math.abs(leftPrint.top - rightPrint.top) <= 3,
      `the halves are aligned (${leftPrint.top}, ${rightPrint.top})`,
    );

    await pressKeys(reader, ['d', 'c']);
    await waitForToast(reader, 'Margins shown in full');
    await eventually(async () => (await view(reader)).display[1] === full.size[1], 8000, 'the whole page again');

    // Print framed up to the page's edges leaves nothing to trim.
    assert.equal(await reader.launchAgain([fixture('text.pdf')]), 0);
    await waitForView(reader, 'text.pdf', '1 / 12');
    const before = await view(reader);
    await pressKeys(reader, ['c']);
    await waitForToast(reader, 'No white margins to trim');
    assert.deepEqual(await iconSwitch(reader, 'btnCrop'), {
      name: 'Margins · Full',
      on: false,
      tooltip: 'Trim the white margins of every page (C)\nMargins · Full',
    });
    assert.deepEqual((await view(reader)).display, before.display);
  } finally {
    await reader.quit();
  }
});

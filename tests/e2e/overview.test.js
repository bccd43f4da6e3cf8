// The page overview in the real program, driven with real keys and clicks:
// O opens a grid of the book's pages with the current one framed, a click or
// Enter shows another page as a jump (Alt+Left comes back), Escape returns to
// the very place and zoom; the pictures follow spreads, the reading
// direction, bookmarks, printed labels and night reading.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startReader } from './harness.mjs';
import { eventually, fixture, view, waitForIndicator, waitForView } from './reader-helpers.mjs';
import { captureProgramWindow, elementRect, luma } from './screen.mjs';
import { clickAt, clickBarButton, ctrlWheel, jumpToPage, pressKeys, wheelAt } from './input.mjs';
import { HUNDRED_FRONT_MATTER, HUNDRED_PAGE_COUNT } from '../fixtures/make-fixtures.mjs';

const CAPTURES = process.env.LIRROW_CAPTURE_DIR ?? tmpdir();
const BOOK = 'hundred.pdf';

/** The printed label of page n of the hundred-page book: roman front matter, then 1, 2, … */
const labelOf = (n) => (n <= HUNDRED_FRONT_MATTER ? ['i', 'ii', 'iii', 'iv'][n - 1] : String(n - HUNDRED_FRONT_MATTER));
// The jump box takes a printed number first: pages are reached by their labels.
const indicatorAt = (n) => `${labelOf(n)} · ${n} / ${HUNDRED_PAGE_COUNT}`;

async function capture(reader, name) {
  await mkdir(CAPTURES, { recursive: true });
  return captureProgramWindow(reader.env, { save: join(CAPTURES, `overview-${name}.png`) });
}

/** What the overview shows now: its cells as built, and which are framed and selected. */
const grid = (reader) =>
  reader.run(`
    const overview = document.getElementById('overview');
    const cells = [...document.querySelectorAll('#overviewGrid .ov-cell')];
    const describe = (cell) => cell && {
      pages: [...cell.querySelectorAll('.ov-page')].map((slot) => Number(slot.dataset.page)),
      label: cell.querySelector('.ov-label').textContent,
      name: cell.getAttribute('aria-label'),
      drawn: [...cell.querySelectorAll('.ov-page')].every((slot) => !!slot.querySelector('canvas.ov-picture')),
      ribbons: [...cell.querySelectorAll('.ov-page')].filter((slot) => slot.querySelector('.ov-ribbon')).map((slot) => Number(slot.dataset.page)),
      lone: [...cell.querySelector('.ov-pictures').classList].find((c) => c.startsWith('lone-')) ?? null,
    };
    return {
      open: !overview.classList.contains('closed'),
      cells: cells.length,
      current: cells.filter((cell) => cell.classList.contains('current')).map(describe),
      selected: describe(cells.find((cell) => cell.classList.contains('selected'))),
      focused: document.activeElement?.id,
    };`);

/** Where the reader is: the page, the zoom and the stage's scroll. */
const place = (reader) =>
  reader.run(`const stage = document.getElementById('stage');
    return { indicator: document.getElementById('pageIndicator').textContent,
      zoom: document.getElementById('btnZoomReset').textContent, top: stage.scrollTop, left: stage.scrollLeft };`);

const waitForOverview = (reader, what = 'the overview with the current page drawn') =>
  eventually(
    async () => {
      const now = await grid(reader);
      return now.open && now.current.length === 1 && now.current[0].drawn ? now : null;
    },
    10000,
    what,
  );

const waitForClosed = (reader) => eventually(async () => !(await grid(reader)).open, 5000, 'the overview closed');

/** The share of the ring just outside `rect` (layout pixels) drawn in a colour near `rgb`. */
function ringShare(shot, rect, dpr, rgb, inset = 2) {
  let near = 0;
  let all = 0;
  const count = (x, y) => {
    const i = (Math.round(y * dpr) * shot.width + Math.round(x * dpr)) * 3;
    all++;
    if (rgb.every((c, k) => Math.abs(shot.rgb[i + k] - c) < 40)) near++;
  };
  for (let x = rect.x; x < rect.x + rect.w; x += 2) {
    count(x, rect.y - inset);
    count(x, rect.y + rect.h + inset - 1);
  }
  for (let y = rect.y; y < rect.y + rect.h; y += 2) {
    count(rect.x - inset, y);
    count(rect.x + rect.w + inset - 1, y);
  }
  return near / all;
}

test('the overview: the current page framed on screen, a click shows another page, Alt+Left returns, Escape returns to the place and zoom', async () => {
  const reader = await startReader({ args: [fixture(BOOK)] });
  try {
    await waitForView(reader, BOOK, indicatorAt(1));
    await jumpToPage(reader, labelOf(20));
    await waitForIndicator(reader, indicatorAt(20));
    // A zoom that makes the page larger than the window, scrolled down a little.
    await ctrlWheel(reader, 3);
    await eventually(async () => (await place(reader)).zoom !== 'Zoom 100%', 5000, 'the zoom changed');
    await eventually(
      () => reader.run("return document.getElementById('stage').scrollHeight > innerHeight + 100;"),
      5000,
      'a page taller than the window',
    );
    await reader.run("document.getElementById('stage').scrollTop = 120;");
    const left = await place(reader);
    assert.equal(left.top, 120);

    await pressKeys(reader, ['o']);
    const opened = await waitForOverview(reader);
    assert.deepEqual(opened.current[0].pages, [20]);
    assert.equal(opened.current[0].label, labelOf(20), 'the printed label under the picture');
    assert.equal(opened.current[0].name, `Page ${labelOf(20)} (20)`);
    assert.deepEqual(opened.selected?.pages, [20], 'the keys start from the current page');
    assert.equal(opened.focused, 'overviewScroller');
    assert.ok(opened.cells < HUNDRED_PAGE_COUNT, `only rows near the visible ones are built (${opened.cells} cells)`);

    // On the X server's picture: the current page's picture is there, framed in the accent colour.
    const dpr = await reader.run('return devicePixelRatio;');
    const frameRect = await elementRect(reader, '#overviewGrid .ov-cell.current .ov-pictures');
    const shot = await capture(reader, 'current');
    const accent = [0x8c, 0x6f, 0x46];
    assert.ok(ringShare(shot, frameRect, dpr, accent) > 0.8, 'the frame around the current page');
    const otherRect = await elementRect(reader, '#overviewGrid .ov-cell:not(.current) .ov-pictures');
    assert.ok(ringShare(shot, otherRect, dpr, accent) < 0.2, 'no frame around another page');
    // The picture shows the page: its big dark number in the middle, white paper around.
    const centre = (rect) => {
      const i = (Math.round((rect.y + rect.h / 2) * dpr) * shot.width + Math.round((rect.x + rect.w / 2) * dpr)) * 3;
      return luma(shot.rgb, i);
    };
    const pictureRect = await elementRect(reader, '#overviewGrid .ov-cell.current canvas.ov-picture');
    const corner = (Math.round((pictureRect.y + 4) * dpr) * shot.width + Math.round((pictureRect.x + 12) * dpr)) * 3;
    assert.ok(luma(shot.rgb, corner) > 200, 'white paper in the picture');
    assert.ok(pictureRect.w > 60 && pictureRect.w <= 120, `a small picture (${pictureRect.w} px wide)`);
    assert.ok(centre(pictureRect) < 250, 'the page drawn inside it');

    // The wheel scrolls the grid, and the rows it comes to are built and drawn once it rests;
    // with Ctrl held it zooms nothing beneath.
    const [w, h] = await reader.run('return [innerWidth, innerHeight];');
    const scrolled = () => reader.run("return document.getElementById('overviewScroller').scrollTop;");
    const before = await scrolled();
    await wheelAt(reader, w / 2, h / 2, 8);
    await eventually(async () => (await scrolled()) > before + 200, 5000, 'the grid scrolled by the wheel');
    const lowest = await eventually(
      () =>
        reader.run(`const scroller = document.getElementById('overviewScroller').getBoundingClientRect();
        const slots = [...document.querySelectorAll('#overviewGrid .ov-page')]
          .filter((slot) => { const box = slot.getBoundingClientRect(); return box.top < scroller.bottom && box.bottom > scroller.top; });
        return slots.every((slot) => slot.querySelector('canvas')) && Math.max(...slots.map((slot) => Number(slot.dataset.page)));`),
      10000,
      'the rows scrolled to drawn',
    );
    assert.ok(lowest > 35, `pages further on in view (up to ${lowest})`);
    await wheelAt(reader, w / 2, h / 2, 2, { ctrl: true, up: true });
    await wheelAt(reader, w / 2, h / 2, 8, { up: true });
    await eventually(async () => (await scrolled()) <= before, 5000, 'the grid back up');

    // The arrows move through the grid, the page beneath stays; Escape returns to the very place.
    await pressKeys(reader, ['Right', 'Right', 'Down', 'Left']);
    // The selection starts from the current page (the wheel left it in place).
    const moved = await grid(reader);
    assert.ok(moved.selected.pages[0] > 21, `the selection moved down a row (${moved.selected.pages})`);
    assert.deepEqual((await place(reader)).indicator, indicatorAt(20), 'no turn beneath');
    await pressKeys(reader, ['Escape']);
    await waitForClosed(reader);
    assert.deepEqual(await place(reader), left, 'the same page, zoom and scroll');

    // The bar's button opens it too; a click on another page shows that page as a jump.
    await clickBarButton(reader, 'btnOverview');
    await waitForOverview(reader, 'the overview opened by its button');
    assert.equal(
      await reader.run("return document.getElementById('btnOverview').getAttribute('aria-pressed');"),
      'true',
    );
    await capture(reader, 'button');
    await eventually(
      () => reader.run('return !!document.querySelector(\'#overviewGrid .ov-page[data-page="23"] canvas\');'),
      5000,
      "page 23's picture",
    );
    const target = await elementRect(reader, '#overviewGrid .ov-page[data-page="23"]');
    await clickAt(reader, target.x + target.w / 2, target.y + target.h / 2);
    await waitForClosed(reader);
    await waitForIndicator(reader, indicatorAt(23));
    await pressKeys(reader, ['alt+Left']);
    await waitForIndicator(reader, indicatorAt(20));
    await eventually(
      async () => JSON.stringify(await place(reader)) === JSON.stringify(left),
      5000,
      'the place left, scroll and zoom, after going back',
    );

    // Enter shows the selected page; End reaches the last one, whose row only is built then.
    await pressKeys(reader, ['o']);
    await waitForOverview(reader);
    await pressKeys(reader, ['End']);
    const atEnd = await eventually(
      async () => {
        const now = await grid(reader);
        return now.selected?.pages[0] === HUNDRED_PAGE_COUNT && now.selected.drawn ? now : null;
      },
      10000,
      'the last page selected and drawn',
    );
    assert.equal(
      await reader.run('return document.querySelector(\'#overviewGrid .ov-page[data-page="1"]\');'),
      null,
      'the first rows are dropped far away',
    );
    assert.ok(atEnd.cells < HUNDRED_PAGE_COUNT);
    await pressKeys(reader, ['Return']);
    await waitForClosed(reader);
    await waitForIndicator(reader, indicatorAt(HUNDRED_PAGE_COUNT));
    assert.ok((await view(reader)).bitmap, 'the page drawn');
  } finally {
    await reader.quit();
  }
});

test('the overview follows the view: spreads as pairs in right-to-left order, bookmark ribbons, night pictures', async () => {
  const reader = await startReader({ args: [fixture(BOOK)] });
  try {
    await waitForView(reader, BOOK, indicatorAt(1));
    await jumpToPage(reader, labelOf(7));
    await waitForIndicator(reader, indicatorAt(7));
    await pressKeys(reader, ['b']);
    // Spread view, right to left, by night.
    await pressKeys(reader, ['d']);
    await waitForIndicator(reader, `${labelOf(6)}-${labelOf(7)} · 6-7 / ${HUNDRED_PAGE_COUNT}`);
    await pressKeys(reader, ['t', 'n']);
    await eventually(
      () => reader.run("return document.documentElement.classList.contains('night');"),
      5000,
      'night reading',
    );

    await pressKeys(reader, ['o']);
    const opened = await waitForOverview(reader, 'the overview of spreads');
    const [current] = opened.current;
    assert.deepEqual(current.pages, [7, 6], 'the pair framed, its later page on the left');
    assert.equal(current.label, `${labelOf(6)}-${labelOf(7)}`);
    assert.deepEqual(current.ribbons, [7], 'the bookmarked page carries its ribbon');

    const cover =
      await reader.run(`const cell = document.querySelector('#overviewGrid .ov-page[data-page="1"]').closest('.ov-cell');
      const next = document.querySelector('#overviewGrid .ov-page[data-page="2"]').closest('.ov-cell');
      return { lone: [...cell.firstElementChild.classList].find((c) => c.startsWith('lone-')),
        coverX: cell.getBoundingClientRect().x, nextX: next.getBoundingClientRect().x };`);
    assert.equal(cover.lone, 'lone-start', 'the cover lies on the left half of its place in a right-to-left book');
    assert.ok(cover.coverX > cover.nextX, 'the grid runs from the right');

    // Screen left is forward in a right-to-left grid.
    await pressKeys(reader, ['Left']);
    assert.deepEqual((await grid(reader)).selected.pages, [9, 8]);

    // Night: the pictures are dark paper with light ink, on the X server's picture.
    const dpr = await reader.run('return devicePixelRatio;');
    const rect = await elementRect(reader, '#overviewGrid .ov-cell.current canvas.ov-picture');
    const shot = await capture(reader, 'spreads-night');
    const corner = (Math.round((rect.y + 4) * dpr) * shot.width + Math.round((rect.x + 12) * dpr)) * 3;
    assert.ok(luma(shot.rgb, corner) < 60, `dark paper in the picture (luma ${luma(shot.rgb, corner)})`);

    // Turning spreads off while it is open: the grid follows with single pages.
    await pressKeys(reader, ['d']);
    await eventually(
      async () => {
        const now = await grid(reader);
        return now.open && now.current.length === 1 && now.current[0].pages.length === 1 ? now : null;
      },
      10000,
      'single pages in the overview',
    );
    await pressKeys(reader, ['Escape']);
    await waitForClosed(reader);
    assert.equal((await view(reader)).indicator, indicatorAt(6));
  } finally {
    await reader.quit();
  }
});

test('the pictures follow the margin crop', async () => {
  const reader = await startReader({ args: [fixture('margins.pdf')] });
  try {
    await waitForView(reader, 'margins.pdf', '1 / 10');
    const aspect = (selector) =>
      reader.run('const c = document.querySelector(args.selector); return c.width / c.height;', { selector });
    await pressKeys(reader, ['o']);
    await waitForOverview(reader);
    const whole = await aspect('#overviewGrid .ov-cell.current canvas.ov-picture');
    assert.ok(Math.abs(whole - 595 / 842) < 0.02, `the whole page (${whole})`);
    await pressKeys(reader, ['Escape']);
    await waitForClosed(reader);

    await pressKeys(reader, ['c']);
    await eventually(
      () => reader.run("return document.getElementById('btnCrop').getAttribute('aria-pressed') === 'true';"),
      10000,
      'the crop on',
    );
    const page = await eventually(
      async () => {
        const now = await aspect('#pageHost canvas.page-layer.base');
        return Math.abs(now - whole) > 0.05 ? now : null;
      },
      10000,
      'the cropped page on screen',
    );
    await pressKeys(reader, ['o']);
    await waitForOverview(reader, 'the overview of cropped pages');
    const picture = await aspect('#overviewGrid .ov-cell.current canvas.ov-picture');
    assert.ok(Math.abs(picture - page) < 0.03, `the picture is cut as the page is (${picture} against ${page})`);
    await capture(reader, 'crop');
  } finally {
    await reader.quit();
  }
});

// The screen's layout in the real program: which region lies above which, the
// top bar with a long file name and in a narrow window, the side panels in a
// right-to-left document, hover on disabled buttons, and the start screen with
// a full grid of recent documents in a low window. Captures of the X display
// go to /work/captures/theme-*.png for a person to look at.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { copyFile, mkdir, writeFile } from 'node:fs/promises';
import { statSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { setTimeout as sleep } from 'node:timers/promises';
import { clickBarButton, pointAt, pressKeys, resizeProgram } from './input.mjs';
import { eventually, fixture, waitForView, withReader, withTempDir } from './reader-helpers.mjs';
import { captureProgramWindow, darkPixels, elementRect, inkPixels } from './screen.mjs';

const CAPTURES = '/work/captures';

async function capture(reader, name) {
  await mkdir(CAPTURES, { recursive: true });
  return captureProgramWindow(reader.env, { save: join(CAPTURES, `theme-${name}.png`) });
}

/** Resizes the window and waits until the page has taken the new size. */
async function resizeTo(reader, width, height) {
  await resizeProgram(reader, width, height);
  await eventually(
    async () => (await reader.run('return [innerWidth, innerHeight];')).join() === `${width},${height}`,
    5000,
    `a ${width} × ${height} window`,
  );
}

/** Waits for the CSS transitions of the regions to end (the longest takes 500 ms). */
const settle = () => sleep(600);

/** Layout rectangle of an element, rounded, in layout pixels. */
const rectOf = (reader, selector) =>
  reader.run(
    `const r = document.querySelector(args.selector).getBoundingClientRect();
   return { left: Math.round(r.left), right: Math.round(r.right), top: Math.round(r.top),
            bottom: Math.round(r.bottom), width: Math.round(r.width), height: Math.round(r.height) };`,
    { selector },
  );

/** Shows the hidden top bar as a user does: the pointer goes to the top edge. */
async function showTopbar(reader) {
  await pointAt(reader, 200, 3);
  await eventually(
    () => reader.run("return document.getElementById('topbar').classList.contains('show');"),
    3000,
    'the top bar shown',
  );
  await settle();
}

const REGIONS = [
  'stage',
  'startScreen',
  'hintOverlay',
  'topbar',
  'outlinePanel',
  'bookmarkPanel',
  'jumpBox',
  'langRequestBox',
  'toast',
  'dropMask',
];

/** Which region is on top at each point (x, y) of the window, in layout pixels. */
const regionsOnTop = (reader, points) =>
  reader.run(
    `
  return args.points.map(([x, y]) => {
    let node = document.elementFromPoint(x, y);
    while (node && !args.regions.includes(node.id)) node = node.parentElement;
    return node?.id ?? null;
  });`,
    { points, regions: REGIONS },
  );

/**
 * How the toast shows on the X display: "on top" when its dark ground and its
 * light text both reach the screen undimmed, "covered" when neither does.
 */
async function toastOnScreen(reader, name) {
  const rect = await elementRect(reader, '#toast');
  const picture = await capture(reader, name);
  const area = darkPixels(picture, rect, 256); // every pixel is darker than 256
  const ground = darkPixels(picture, rect, 100) / area;
  // The text is #f6f1e4; under the request panel's backdrop it would be dimmed below this.
  const text = area - darkPixels(picture, rect, 225);
  if (ground > 0.5 && text > 20) return 'on top';
  if (ground < 0.05) return 'covered';
  return `unclear: ${Math.round(ground * 100)} % dark ground, ${text} light pixels`;
}

test('the regions stack in their fixed order: the bar over the overlay, a toast over the request backdrop, the drop mask over all', async () => {
  await withReader({}, async (reader) => {
    const levels = await reader.run(`
      const ids = ['stage', 'pageIndicator', 'shortcutHints', 'startScreen', 'hintOverlay', 'topbar',
                   'outlinePanel', 'bookmarkPanel', 'jumpBox', 'langRequestBox', 'toast', 'dropMask'];
      return Object.fromEntries(ids.map((id) => [id, getComputedStyle(document.getElementById(id)).zIndex]));`);
    assert.deepEqual(levels, {
      stage: 'auto',
      pageIndicator: '30',
      shortcutHints: '35',
      startScreen: '40',
      hintOverlay: '45',
      topbar: '50',
      outlinePanel: '60',
      bookmarkPanel: '60',
      jumpBox: '70',
      langRequestBox: '80',
      toast: '80',
      dropMask: '90',
    });

    // The regions open one after the other, through their state classes, over
    // the start screen; after each step, what is on top at the window's middle,
    // the top bar's right end, a point near the left edge, and the place of the
    // jump box and the toast (both hang centred below the bar).
    const [width, height] = await reader.run('return [innerWidth, innerHeight];');
    const points = [
      [width / 2, height / 2],
      [width - 20, 23],
      [40, height * 0.3],
      [width / 2, 80],
    ];
    // The toast lets the pointer through, so where it lies above the others is seen on the screen.
    const steps = [
      { open: 'startScreen', top: ['startScreen', 'topbar', 'startScreen', 'startScreen'] },
      { open: 'hintOverlay', top: ['hintOverlay', 'topbar', 'hintOverlay', 'hintOverlay'] },
      { open: 'outlinePanel', top: ['hintOverlay', 'topbar', 'outlinePanel', 'hintOverlay'] },
      { open: 'jumpBox', top: ['hintOverlay', 'topbar', 'outlinePanel', 'jumpBox'] },
      { open: 'langRequestBox', top: ['langRequestBox', 'langRequestBox', 'langRequestBox', 'langRequestBox'] },
      { open: 'toast', top: ['langRequestBox', 'langRequestBox', 'langRequestBox', 'langRequestBox'], toast: 'on top' },
      { open: 'dropMask', top: ['dropMask', 'dropMask', 'dropMask', 'dropMask'], toast: 'covered' },
    ];
    await reader.run("document.getElementById('toast').textContent = 'A message above the panels';");
    for (const step of steps) {
      await reader.run(
        "document.getElementById(args.open).classList.remove(args.open === 'toast' ? 'fade-out' : 'closed');",
        { open: step.open },
      );
      await settle(); // the side panel slides in, the toast fades in
      assert.deepEqual(await regionsOnTop(reader, points), step.top, `on top with ${step.open} open`);
      if (step.toast) assert.equal(await toastOnScreen(reader, `stack-${step.open}`), step.toast);
    }
  });
});

/** Moves the pointer down to the page and waits until the bar has slid away. */
async function hideTopbar(reader) {
  await pointAt(reader, 300, 300);
  await eventually(
    () => reader.run("return !document.getElementById('topbar').classList.contains('show');"),
    3000,
    'the top bar hidden',
  );
  await settle();
}

/** Whether the top bar takes the pointer at each point [x, y]. */
const barAt = (reader, points) =>
  reader.run("return args.points.map(([x, y]) => !!document.elementFromPoint(x, y)?.closest('#topbar'));", { points });

/** The top bar's controls that are shown, each with its rectangle. */
const barControls = (reader) =>
  reader.run(`
  return [...document.querySelectorAll('.topbar-right > *')]
    .filter((node) => getComputedStyle(node).display !== 'none')
    .map((node) => {
      const r = node.getBoundingClientRect();
      return { id: node.id, left: r.left, right: r.right, top: r.top, bottom: r.bottom };
    });`);

test('the top bar cuts a long file name at 40vw and, in a narrow window, wraps its buttons below a 46 px bar', async () => {
  await withTempDir(async (dir) => {
    const name = `${'The collected letters of a very patient reader, volume '.repeat(4)}one.pdf`;
    const path = join(dir, name);
    await copyFile(fixture('text.pdf'), path);
    // Wide enough for every button on one line beside a title of 40vw.
    await withReader({ args: [path], screen: [3000, 1000] }, async (reader) => {
      await waitForView(reader, name, '1 / 12');
      await resizeTo(reader, 2800, 800);
      await showTopbar(reader);
      const title = await reader.run(`
        const title = document.getElementById('docTitle');
        const style = getComputedStyle(title);
        return { width: title.getBoundingClientRect().width, full: title.scrollWidth,
                 overflow: style.textOverflow, text: title.textContent };`);
      assert.equal(title.text, name);
      assert.equal(title.overflow, 'ellipsis');
      assert.ok(Math.abs(title.width - 0.4 * 2800) < 1, `the title is cut at 40vw (${title.width} px)`);
      assert.ok(title.full > title.width + 100, 'the name is longer than what is shown');
      const [app, shownTitle] = [await rectOf(reader, '.app-name'), await rectOf(reader, '#docTitle')];
      assert.ok(app.right <= shownTitle.left, 'the product name comes before the file name');
      assert.ok(
        shownTitle.right < (await rectOf(reader, '#langSelect')).left,
        'the file name stops before the controls',
      );
      // The strip below the bar takes the pointer as part of it: 8 px under the shown bar,
      // along the top edge under the hidden one.
      const middleColumn = (heights) => heights.map((y) => [950, y]);
      assert.deepEqual(
        await barAt(reader, middleColumn([46, 53, 55])),
        [true, true, false],
        'the strip under the shown bar',
      );
      await hideTopbar(reader);
      assert.deepEqual(
        await barAt(reader, middleColumn([0, 7, 9])),
        [true, true, false],
        'the strip under the hidden bar',
      );

      await resizeTo(reader, 700, 600);
      await showTopbar(reader);
      const bar = await rectOf(reader, '#topbar');
      assert.deepEqual([bar.top, bar.height, bar.width], [0, 46, 700], 'the bar stays 46 px tall across the window');
      const controls = await barControls(reader);
      const rows = [...new Set(controls.map((control) => Math.round(control.top)))];
      assert.ok(rows.length >= 2, `the buttons wrap onto further lines (line tops: ${rows})`);
      for (const control of controls) {
        assert.ok(
          control.left >= 0 && control.right <= 700 && control.top >= 0,
          `${control.id} lies inside the window (${JSON.stringify(control)})`,
        );
      }
      const firstLine = controls.filter((control) => Math.round(control.top) === Math.min(...rows));
      assert.ok(
        firstLine.every((control) => control.bottom <= 46),
        'the first line of buttons lies within the bar',
      );
      assert.ok((await rectOf(reader, '#docTitle')).width <= 0.4 * 700, 'the title stays within 40vw');

      // On the screen: the last wrapped button (Open, in the accent colour) and the first line show.
      const picture = await capture(reader, 'topbar-narrow');
      for (const selector of ['#btnOpen', '#btnMore', '.app-name']) {
        assert.ok(inkPixels(picture, await elementRect(reader, selector), 30) > 20, `${selector} is on the screen`);
      }
      // Hidden, the bar takes its wrapped lines along: none hangs into the window.
      const openShown = await elementRect(reader, '#btnOpen');
      await hideTopbar(reader);
      const hanging = (await barControls(reader)).filter((control) => control.bottom > 0);
      assert.ok(hanging.length > 0, 'wrapped lines would reach into the window');
      const lowPoints = hanging.map((control) => [(control.left + control.right) / 2, control.bottom - 1]);
      assert.deepEqual(
        await barAt(reader, lowPoints),
        lowPoints.map(([, y]) => y < 8),
        'only the strip takes the pointer',
      );
      const hiddenPicture = await capture(reader, 'topbar-narrow-hidden');
      assert.ok(inkPixels(hiddenPicture, { ...openShown, y: openShown.y - 46 }, 30) < 5, 'no trace of the Open button');
    });
  });
});

/** Whether the bar's shown controls take more than one line. */
const barWraps = (reader) =>
  reader.run(`
  const boxes = [...document.querySelector('.topbar-right').children]
    .filter((node) => node.getClientRects().length > 0).map((node) => node.getBoundingClientRect());
  const firstLineEnd = Math.min(...boxes.map((box) => box.bottom));
  return boxes.some((box) => box.top >= firstLineEnd);`);

const menuItems = (reader) =>
  reader.run("return [...document.getElementById('moreMenu').children].map((node) => node.id);");

test('at 1100 px the bar keeps one line in every language, its least used controls in its menu; at 1600 px all stand in the bar', async () => {
  const languages = ['en', 'zh', 'hi', 'es', 'ar', 'bn', 'fr', 'ru', 'pt', 'ur'];
  await withReader({ args: [fixture('outline.pdf')], screen: [1700, 1000] }, async (reader) => {
    await waitForView(reader, 'outline.pdf', '1 / 10');
    await resizeTo(reader, 1100, 760);
    await showTopbar(reader);
    for (const lang of languages) {
      await reader.run(
        `const select = document.getElementById('langSelect');
        select.value = args.lang; select.dispatchEvent(new Event('change'));`,
        { lang },
      );
      await eventually(
        async () => (await reader.run('return document.documentElement.lang;')).startsWith(lang),
        5000,
        lang,
      );
      await sleep(100); // the bar fits itself to its new labels at the next frame
      assert.equal(await barWraps(reader), false, `${lang}: one line at 1100 px`);
      for (const control of await barControls(reader)) {
        assert.ok(
          control.top >= 0 && control.bottom <= 46 && control.left >= 0 && control.right <= 1100,
          `${lang}: ${control.id || 'the menu'} lies in the bar (${JSON.stringify(control)})`,
        );
      }
      const moved = await menuItems(reader);
      assert.ok(
        moved.length > 0 &&
          moved.every((id) =>
            ['btnSupport', 'btnLangRequest', 'btnPrint', 'langSelect', 'btnTurnStyle', 'btnRotate'].includes(id),
          ),
        `${lang}: only the least used controls wait in the menu (${moved})`,
      );
      assert.equal(
        await reader.run("return document.getElementById('barMore').hidden;"),
        false,
        `${lang}: the menu's button shows`,
      );
    }

    // Urdu, right to left: the menu opens under its button, its controls on the screen and usable.
    await clickBarButton(reader, 'btnMore');
    assert.equal(await reader.run("return document.getElementById('btnMore').getAttribute('aria-expanded');"), 'true');
    const menu = await rectOf(reader, '#moreMenu');
    const button = await rectOf(reader, '#btnMore');
    assert.ok(
      menu.top >= 46 && Math.abs(menu.left - button.left) < 1,
      `the menu hangs below its button, from its start edge (${JSON.stringify(menu)})`,
    );
    const picture = await capture(reader, 'bar-menu-ur');
    for (const id of await menuItems(reader)) {
      assert.ok(
        inkPixels(picture, await elementRect(reader, `#${id}`), 30) > 20,
        `#${id} is on the screen in the menu`,
      );
    }
    // The menu holds the bar while the pointer goes down into it; Escape closes the menu before a panel.
    await clickBarButton(reader, 'btnOutline');
    await eventually(
      () => reader.run("return !document.getElementById('outlinePanel').classList.contains('closed');"),
      3000,
      'the outline panel open',
    );
    await clickBarButton(reader, 'btnMore');
    const openState = () =>
      reader.run(`return [!document.getElementById('moreMenu').classList.contains('closed'),
      !document.getElementById('outlinePanel').classList.contains('closed')];`);
    // The open panel moved the bar's controls over: the menu hangs at its new place.
    await settle();
    const shiftedMenu = await rectOf(reader, '#moreMenu');
    await pointAt(reader, shiftedMenu.left + 20, shiftedMenu.bottom - 10);
    await settle();
    assert.deepEqual(await openState(), [true, true], 'the menu and the outline panel open');
    assert.ok(
      await reader.run("return document.getElementById('topbar').classList.contains('show');"),
      'the open menu holds the bar',
    );
    await pressKeys(reader, ['Escape']);
    assert.deepEqual(await openState(), [false, true], 'Escape closed the menu only');
    await pressKeys(reader, ['Escape']);

    await reader.run(`const select = document.getElementById('langSelect');
      select.value = 'en'; select.dispatchEvent(new Event('change'));`);
    await resizeTo(reader, 1600, 900);
    await showTopbar(reader);
    assert.equal(await barWraps(reader), false, 'one line at 1600 px');
    assert.deepEqual(await menuItems(reader), [], 'every control stands in the bar at 1600 px');
    assert.equal(
      await reader.run("return document.getElementById('barMore').hidden;"),
      true,
      'no menu button without a menu',
    );
  });
});

test("the side panels open at their edges, mirrored in a right-to-left document; the bar's rows keep their order", async () => {
  await withReader({ args: [fixture('outline.pdf')] }, async (reader) => {
    await waitForView(reader, 'outline.pdf', '1 / 10');
    const width = await reader.run('return innerWidth;');
    const atLeft = (rect) => rect.left === 0;
    const atRight = (rect) => rect.right === width;
    const offLeft = (rect) => rect.right <= 0;
    const offRight = (rect) => rect.left >= width;
    const cases = [
      { dir: 'ltr', outline: [atLeft, offLeft], bookmarks: [atRight, offRight] },
      { dir: 'rtl', outline: [atRight, offRight], bookmarks: [atLeft, offLeft] },
    ];
    for (const { dir, outline, bookmarks } of cases) {
      await reader.run('document.documentElement.dir = args.dir;', { dir });
      await settle();
      const closed = [await rectOf(reader, '#outlinePanel'), await rectOf(reader, '#bookmarkPanel')];
      assert.ok(
        outline[1](closed[0]),
        `${dir}: the closed outline panel waits off its edge (${JSON.stringify(closed[0])})`,
      );
      assert.ok(
        bookmarks[1](closed[1]),
        `${dir}: the closed bookmark panel waits off its edge (${JSON.stringify(closed[1])})`,
      );

      await clickBarButton(reader, 'btnOutline');
      await clickBarButton(reader, 'btnBookmarks');
      await settle();
      const open = [await rectOf(reader, '#outlinePanel'), await rectOf(reader, '#bookmarkPanel')];
      assert.deepEqual([open[0].width, open[1].width], [300, 260], `${dir}: panel widths`);
      assert.ok(outline[0](open[0]), `${dir}: the outline panel opens at its edge (${JSON.stringify(open[0])})`);
      assert.ok(bookmarks[0](open[1]), `${dir}: the bookmark panel opens at its edge (${JSON.stringify(open[1])})`);

      // The product name stays before the file name and each panel's title before its
      // close button; the buttons' row follows the document's direction.
      const leftOf = async (first, second) =>
        (await rectOf(reader, first)).right <= (await rectOf(reader, second)).left;
      assert.ok(await leftOf('.app-name', '#docTitle'), `${dir}: product name, then file name`);
      assert.ok(
        await leftOf('#outlinePanel .outline-header > span', '#btnOutlineClose'),
        `${dir}: outline title, then Close`,
      );
      assert.ok(
        await leftOf('#bookmarkPanel .outline-header > span', '#btnBookmarkClose'),
        `${dir}: bookmark title, then Close`,
      );
      assert.equal(await leftOf('#btnSpread', '#btnOpen'), dir === 'ltr', `${dir}: the order of the bar's buttons`);
      // The bar's controls keep clear of both open panels, which lie above the bar's ends.
      await showTopbar(reader);
      for (const control of await barControls(reader)) {
        for (const panel of open) {
          assert.ok(
            control.right <= panel.left || control.left >= panel.right,
            `${dir}: ${control.id || 'the menu'} clear of a panel (${JSON.stringify(control)}, ${JSON.stringify(panel)})`,
          );
        }
      }

      if (dir === 'rtl') {
        const picture = await capture(reader, 'rtl-panels');
        assert.ok(
          inkPixels(picture, await elementRect(reader, '#outlineList')) > 200,
          "the outline's entries on the right",
        );
        assert.ok(
          inkPixels(picture, await elementRect(reader, '#bookmarkList')) > 50,
          "the bookmark panel's note on the left",
        );
      }
      // Escape closes both.
      await pressKeys(reader, ['Escape']);
    }
  });
});

/** How many pixels of `rect` differ, by more than a few levels in some channel, between two captures. */
function changedPixels(before, after, rect) {
  let count = 0;
  for (let y = Math.ceil(rect.y); y < Math.floor(rect.y + rect.h); y++) {
    for (let x = Math.ceil(rect.x); x < Math.floor(rect.x + rect.w); x++) {
      const i = (y * before.width + x) * 3;
      if ([0, 1, 2].some((c) => Math.abs(before.rgb[i + c] - after.rgb[i + c]) > 4)) count++;
    }
  }
  return count;
}

test('the start screen reaches the screen; a disabled top-bar button shows no highlight under the pointer, enabled ones do', async () => {
  await withReader({}, async (reader) => {
    // The start screen: the document buttons are disabled.
    const cases = [
      { id: 'btnJump', disabled: true, background: 'rgba(0, 0, 0, 0)', cursor: 'default', highlighted: false },
      { id: 'btnOutline', disabled: true, background: 'rgba(0, 0, 0, 0)', cursor: 'default', highlighted: false },
      {
        id: 'btnSpread',
        disabled: false,
        background: 'rgba(140, 111, 70, 0.12)',
        cursor: 'pointer',
        highlighted: true,
      },
      { id: 'btnOpen', disabled: false, background: 'rgb(122, 95, 58)', cursor: 'pointer', highlighted: true },
    ];
    const [width, height] = await reader.run('return [innerWidth, innerHeight];');
    const start = await capture(reader, 'start');
    for (const selector of ['.start-title', '#btnStartOpen', '.start-hint', '#btnSupportStart', '.start-credit']) {
      assert.ok(inkPixels(start, await elementRect(reader, selector), 30) > 20, `${selector} is on the screen`);
    }
    for (const { id, ...expected } of cases) {
      const rect = await elementRect(reader, `#${id}`);
      await pointAt(reader, width / 2, height - 4);
      await sleep(250);
      const before = await captureProgramWindow(reader.env);
      const layout = await rectOf(reader, `#${id}`);
      await pointAt(reader, (layout.left + layout.right) / 2, (layout.top + layout.bottom) / 2);
      await sleep(250); // the background changes over 120 ms
      const after = await captureProgramWindow(reader.env);
      const seen = await reader.run(
        `
        const button = document.getElementById(args.id);
        const style = getComputedStyle(button);
        return { disabled: button.disabled, background: style.backgroundColor, cursor: style.cursor };`,
        { id },
      );
      const changed = changedPixels(before, after, rect);
      assert.deepEqual(
        { ...seen, highlighted: changed > (rect.w * rect.h) / 2 },
        expected,
        `${id} under the pointer (${changed} of ${Math.round(rect.w * rect.h)} pixels changed on the screen)`,
      );
    }
  });
});

/** A 140 × 187 JPEG thumbnail with a dark block of "text", as a data URL. */
async function thumbnailDataUrl() {
  const { stdout } = await promisify(execFile)(
    'convert',
    [
      '-size',
      '140x187',
      'xc:#fffefb',
      '-fill',
      '#3f3a30',
      '-draw',
      'rectangle 20,30 120,60',
      '-draw',
      'rectangle 20,80 100,90',
      'jpeg:-',
    ],
    { encoding: 'buffer' },
  );
  return `data:image/jpeg;base64,${stdout.toString('base64')}`;
}

/** Writes a store with `count` recent documents, copies of text.pdf in `dir`, into the data folder `home`. */
async function seedRecents(dir, home, count) {
  const storeDir = join(home, 'data/com.quenby.app');
  await mkdir(storeDir, { recursive: true });
  const thumb = await thumbnailDataUrl();
  const recents = [];
  for (let i = 1; i <= count; i++) {
    const path = join(dir, `book ${i}.pdf`);
    await copyFile(fixture('text.pdf'), path);
    recents.push({ path, name: `book ${i}.pdf`, ts: count - i, size: statSync(path).size, thumb });
  }
  await writeFile(join(storeDir, 'data.json'), JSON.stringify({ migrated: true, progress: {}, recents, settings: {} }));
}

test('the start screen with twelve recent cards in a low window scrolls as a whole, and the card grid within', async () => {
  await withTempDir(async (dir) => {
    const home = join(dir, 'home');
    await seedRecents(dir, home, 12);
    await withReader({ home }, async (reader) => {
      await eventually(
        () =>
          reader.run(
            "return [...document.querySelectorAll('#recentList img.recent-thumb')].filter((img) => img.naturalWidth).length === 12;",
          ),
        10000,
        'twelve cards with their thumbnails',
      );
      const full = await capture(reader, 'start-recents');
      assert.ok(inkPixels(full, await elementRect(reader, '#recentList')) > 2000, 'the cards are on the screen');

      await resizeTo(reader, 1100, 500);
      await settle();
      const scroll = (id) =>
        reader.run(
          `const node = document.getElementById(args.id);
         return { client: node.clientHeight, content: node.scrollHeight, top: node.scrollTop };`,
          { id },
        );
      const screen = await scroll('startScreen');
      assert.ok(screen.content > screen.client, `the start screen scrolls (${screen.content} in ${screen.client} px)`);
      assert.ok(
        (await rectOf(reader, '.start-title')).top >= 0,
        'scrolled to its top, the title is whole: nothing lies above the top edge',
      );

      const grid = await scroll('recentList');
      const gridHeight = await reader.run(`
        const grid = document.getElementById('recentList');
        return grid.getBoundingClientRect().height;`);
      assert.ok(Math.abs(gridHeight - 0.42 * 500) <= 1, `the grid is min(42vh, 360 px) tall (${gridHeight} px)`);
      assert.ok(grid.content > grid.client + 100, `the grid scrolls (${grid.content} in ${grid.client} px)`);

      const low = await capture(reader, 'start-recents-low');
      assert.ok(inkPixels(low, await elementRect(reader, '.start-title'), 30) > 200, 'the title is on the screen');

      // Scrolled to their ends: the last card inside the grid, the last line inside the window.
      await reader.run(`
        for (const id of ['recentList', 'startScreen']) {
          const node = document.getElementById(id);
          node.scrollTop = node.scrollHeight;
        }`);
      const [lastCard, gridBox, note] = [
        await rectOf(reader, '#recentList .recent-card:last-child'),
        await rectOf(reader, '#recentList'),
        await rectOf(reader, '.support-note'),
      ];
      assert.ok(
        lastCard.bottom <= gridBox.bottom && lastCard.top >= gridBox.top,
        'the last card is reached inside the grid',
      );
      assert.ok(note.bottom <= 500 && note.top >= 0, 'the last line is reached inside the window');
      await capture(reader, 'start-recents-low-scrolled');
    });
  });
});

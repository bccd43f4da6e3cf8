// Bookmarks, the outline, the jump box, the shortcut overlay, the edge hints,
// the top bar and the Escape cascade in the real program, driven by real key
// presses, pointer moves and clicks on the X display.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { startReader } from './harness.mjs';
import {
  answerOpenDialog,
  eventually,
  fixture,
  keyOf,
  recordToasts,
  toasts,
  view,
  waitForIndicator,
  waitForSettledTurn,
  waitForStoreFile,
  waitForToast,
  waitForView,
} from './reader-helpers.mjs';
import { captureProgramWindow, elementRect, inkPixels } from './screen.mjs';
import { clickAtFraction, clickBarButton, clickElement, pointAt, pressKeys } from './input.mjs';

const ribbons = (reader) =>
  reader.run(`
  const host = document.getElementById('pageHost');
  const hostRect = host.getBoundingClientRect();
  return [...host.querySelectorAll('.bookmark-ribbon')].map((r) => {
    const box = r.getBoundingClientRect();
    return Math.round(((hostRect.right - box.right) / hostRect.width) * 1000) / 10;
  });`);

const isClosed = (reader, id) =>
  reader.run("return document.getElementById(args.id).classList.contains('closed');", { id });

const listRows = (reader, id) =>
  reader.run(
    `
  return [...document.getElementById(args.id).children].map((row) => {
    const button = row.querySelector('.outline-item') ?? row;
    return [button.textContent, parseFloat(button.style.paddingLeft) || null];
  });`,
    { id },
  );

async function clickOutlineItem(reader, title) {
  const at = (await listRows(reader, 'outlineList')).findIndex(([text]) => text === title);
  await clickElement(reader, `#outlineList .outline-item:nth-child(${at + 1})`);
}

// Pixels of the ribbon's red in a box of the screen capture.
function ribbonPixels(shot, box) {
  let count = 0;
  for (let y = Math.max(0, Math.floor(box.y)); y < Math.min(shot.height, box.y + box.h); y++) {
    for (let x = Math.max(0, Math.floor(box.x)); x < Math.min(shot.width, box.x + box.w); x++) {
      const i = (y * shot.width + x) * 3;
      const [r, g, b] = [shot.rgb[i], shot.rgb[i + 1], shot.rgb[i + 2]];
      if (r > 130 && r - g > 60 && r - b > 70) count++;
    }
  }
  return count;
}

test('B marks pages with ribbons, in spread view the left page; the bookmark panel lists and removes them', async () => {
  const reader = await startReader({ args: [fixture('seven.pdf')] });
  try {
    await waitForView(reader, 'seven.pdf', '1 / 7');
    await recordToasts(reader);
    await pressKeys(reader, ['Right']);
    await waitForSettledTurn(reader);
    await pressKeys(reader, ['b']);
    await waitForToast(reader, 'Bookmark added: page 2');
    assert.deepEqual(await ribbons(reader), [7]);
    const ribbonBox = await elementRect(reader, '#pageHost .bookmark-ribbon');
    const shot = await captureProgramWindow(reader.env, { save: '/tmp/lirrow-ribbon.png' });
    assert.ok(ribbonPixels(shot, ribbonBox) > ribbonBox.w * ribbonBox.h * 0.5, 'the ribbon is on the screen');
    await waitForStoreFile(
      reader,
      (s) => s.progress?.[keyOf(fixture('seven.pdf'))]?.bookmarks?.join() === '2',
      'the bookmark stored',
    );

    // Turning off the page takes the ribbon away, turning back brings it.
    await pressKeys(reader, ['Right']);
    await waitForSettledTurn(reader);
    await waitForIndicator(reader, '3 / 7');
    assert.deepEqual(await ribbons(reader), []);
    await pressKeys(reader, ['Left']);
    await waitForSettledTurn(reader);
    assert.deepEqual(await ribbons(reader), [7]);

    // Page 5 marked in single view, then the spread 4-5: B marks its left page.
    await pressKeys(reader, ['End', 'Left', 'Left']);
    await waitForIndicator(reader, '5 / 7');
    await waitForSettledTurn(reader);
    await pressKeys(reader, ['b']);
    await waitForToast(reader, 'Bookmark added: page 5');
    await pressKeys(reader, ['d']);
    await waitForIndicator(reader, '4-5 / 7');
    await eventually(async () => (await ribbons(reader)).join() === '3.5', 5000, "the right page's ribbon at 3.5 %");
    await pressKeys(reader, ['b']);
    await waitForToast(reader, 'Bookmark added: page 4');
    assert.deepEqual(await ribbons(reader), [53.5, 3.5]);

    await clickBarButton(reader, 'btnBookmarks');
    await eventually(async () => !(await isClosed(reader, 'bookmarkPanel')), 3000, 'the bookmark panel');
    assert.deepEqual(await listRows(reader, 'bookmarkList'), [
      ['Page 2', null],
      ['Page 4', null],
      ['Page 5', null],
    ]);
    await sleep(300);
    const panelShot = await captureProgramWindow(reader.env, { save: '/tmp/lirrow-bookmark-panel.png' });
    assert.ok(
      inkPixels(panelShot, await elementRect(reader, '#bookmarkList')) > 200,
      "the panel's rows are on the screen",
    );

    await clickElement(reader, '#bookmarkList .bm-row:nth-child(2) .bm-del');
    await eventually(async () => (await listRows(reader, 'bookmarkList')).length === 2, 3000, 'page 4 removed');
    assert.deepEqual(await ribbons(reader), [3.5]);
    await waitForStoreFile(
      reader,
      (s) => s.progress?.[keyOf(fixture('seven.pdf'))]?.bookmarks?.join() === '2,5',
      'the removal stored',
    );

    await clickElement(reader, '#bookmarkList .bm-row:first-child .outline-item');
    await waitForIndicator(reader, '2-3 / 7');
    assert.ok(await isClosed(reader, 'bookmarkPanel'), 'a page row closes the panel');
    assert.deepEqual(await ribbons(reader), [53.5]);
    assert.ok(!(await toasts(reader)).includes('Bookmark removed: page 4'), 'the panel removes without a toast');
    assert.deepEqual(await listRows(reader, 'outlineList'), [['This PDF has no built-in outline', null]]);
  } finally {
    await reader.quit();
  }
});

test('without a document B, Space and Ctrl+G do nothing; the outline lists the nested outline and leads to its pages', async () => {
  const reader = await startReader();
  try {
    await recordToasts(reader);
    await pressKeys(reader, ['b', 'space', 'ctrl+g', 'Escape']);
    await sleep(500);
    assert.deepEqual(await toasts(reader), []);
    assert.ok(await isClosed(reader, 'hintOverlay'));
    assert.ok(await isClosed(reader, 'jumpBox'));

    await pressKeys(reader, ['ctrl+shift+o']);
    await answerOpenDialog(reader, fixture('outline.pdf'));
    await waitForView(reader, 'outline.pdf', '1 / 10');
    await clickBarButton(reader, 'btnOutline');
    await eventually(async () => !(await isClosed(reader, 'outlinePanel')), 3000, 'the outline panel');
    assert.deepEqual(await listRows(reader, 'outlineList'), [
      ['第一章', 14],
      ['1.1 Background', 30],
      ['1.2 Scope', 30],
      ['1.2.1 Details', 46],
      ['1.2.1.1 Notes', 62],
      ['Chapter 2', 14],
      ['2.1 Methods', 30],
      ['2.2 Results', 30],
      ['Chapter 3', 14],
      ['(untitled)', 14],
      ['Lost section', 14],
      ['Résumé', 14],
      ['Project website', 14],
    ]);

    // A named destination (name tree), a legacy named one, and one through a GoTo action.
    for (const [title, indicator] of [
      ['1.1 Background', '2 / 10'],
      ['1.2.1 Details', '4 / 10'],
      ['Chapter 2', '5 / 10'],
    ]) {
      await clickOutlineItem(reader, title);
      await waitForIndicator(reader, indicator);
      assert.ok(await isClosed(reader, 'outlinePanel'), `${title} closes the panel`);
      await clickBarButton(reader, 'btnOutline');
      await eventually(async () => !(await isClosed(reader, 'outlinePanel')), 3000, 'the outline panel again');
    }
    // A name the document does not hold, and a link out: the panel stays, the page too.
    await clickOutlineItem(reader, 'Lost section');
    await clickOutlineItem(reader, 'Project website');
    await sleep(500);
    assert.ok(!(await isClosed(reader, 'outlinePanel')));
    assert.equal((await view(reader)).indicator, '5 / 10');

    // Both panels at once, on the screen.
    await clickBarButton(reader, 'btnBookmarks');
    await eventually(async () => !(await isClosed(reader, 'bookmarkPanel')), 3000, 'the bookmark panel');
    await sleep(400);
    const shot = await captureProgramWindow(reader.env, { save: '/tmp/lirrow-panels.png' });
    assert.ok(
      inkPixels(shot, await elementRect(reader, '#outlineList')) > 1000,
      "the outline's rows are on the screen",
    );
    assert.ok(
      inkPixels(shot, await elementRect(reader, '#bookmarkList')) > 100,
      "the bookmark panel's line is on the screen",
    );
    await pressKeys(reader, ['Escape']);
    await eventually(
      async () => (await isClosed(reader, 'outlinePanel')) && (await isClosed(reader, 'bookmarkPanel')),
      3000,
      'Escape closing both panels',
    );
  } finally {
    await reader.quit();
  }
});

test('Ctrl+G jumps; Space shows the shortcuts over the page; Escape closes one thing at a time', async () => {
  const reader = await startReader({ args: [fixture('text.pdf')] });
  try {
    await waitForView(reader, 'text.pdf', '1 / 12');
    await recordToasts(reader);
    await pressKeys(reader, ['ctrl+g']);
    await eventually(async () => !(await isClosed(reader, 'jumpBox')), 3000, 'the jump box');
    assert.equal(await reader.run("return document.getElementById('jumpTotal').textContent;"), '/ 12 pages');
    await pressKeys(reader, ['1', '2', 'period', '7', 'space', 'Return']);
    await waitForIndicator(reader, '12 / 12');
    assert.ok(await isClosed(reader, 'jumpBox'));
    assert.ok(await isClosed(reader, 'hintOverlay'), 'Space typed into the box opens nothing');
    for (const typed of [['0'], ['1', '3']]) {
      await pressKeys(reader, ['ctrl+g', ...typed, 'Return']);
      await eventually(
        async () => (await toasts(reader)).filter((t) => t === 'Page number out of range').length === typed.length,
        3000,
        `out of range for ${typed.join('')}`,
      );
    }
    await pressKeys(reader, ['ctrl+g', 'Return']);
    await sleep(300);
    assert.ok(await isClosed(reader, 'jumpBox'), 'an empty box just closes');
    assert.equal((await toasts(reader)).filter((t) => t === 'Page number out of range').length, 2);
    await pressKeys(reader, ['ctrl+g', '3', 'Return']);
    await waitForIndicator(reader, '3 / 12');

    // The top bar follows the pointer; the open jump box holds it.
    const [w, h] = await reader.run('return [innerWidth, innerHeight];');
    const barShown = () => reader.run("return document.getElementById('topbar').classList.contains('show');");
    await pointAt(reader, w / 2, 30);
    await eventually(barShown, 3000, 'the bar at 30 px');
    await pointAt(reader, w / 2, 70);
    await sleep(300);
    assert.ok(await barShown(), 'between 56 and 90 px the bar stays');
    const barShot = await captureProgramWindow(reader.env);
    assert.ok(inkPixels(barShot, { x: 0, y: 0, w, h: 40 }) > 500, "the bar's texts are on the screen");
    await pointAt(reader, w / 2, h / 2);
    await eventually(async () => !(await barShown()), 3000, 'the bar hiding');
    await pressKeys(reader, ['ctrl+g']);
    await eventually(async () => !(await isClosed(reader, 'jumpBox')), 3000, 'the jump box open');
    await pointAt(reader, w / 2, 30);
    await eventually(barShown, 3000, 'the bar at 30 px with the jump box open');
    await pointAt(reader, w / 2, h / 2);
    await sleep(300);
    assert.ok(await barShown(), 'the bar stays while the jump box is open');
    await pressKeys(reader, ['Escape']);

    // The edge hints light on the side the pointer nears.
    await pointAt(reader, 20, h / 2);
    await eventually(
      async () => reader.run("return document.getElementById('edgeHintLeft').classList.contains('visible');"),
      3000,
      'the left hint',
    );
    await sleep(300);
    const hintShot = await captureProgramWindow(reader.env, { save: '/tmp/lirrow-edge-hint.png' });
    assert.ok(inkPixels(hintShot, await elementRect(reader, '#edgeHintLeft')) > 200, 'the left hint is on the screen');
    await pointAt(reader, w / 2, h / 2);
    await eventually(async () => isClosed(reader, 'shortcutHints'), 3000, 'the hints going');

    // The overlay: clicks on the page do nothing, keys still turn.
    await pressKeys(reader, ['space']);
    await eventually(async () => !(await isClosed(reader, 'hintOverlay')), 3000, 'the overlay');
    await sleep(400);
    const overlayShot = await captureProgramWindow(reader.env, { save: '/tmp/lirrow-overlay.png' });
    assert.ok(
      inkPixels(overlayShot, await elementRect(reader, '.hint-overlay-list')) > 1000,
      'the shortcut rows are on the screen',
    );
    await clickAtFraction(reader, 0.97, 0.5);
    await sleep(700);
    assert.equal((await view(reader)).indicator, '3 / 12', 'a click under the overlay turns nothing');
    await pressKeys(reader, ['Right']);
    await waitForIndicator(reader, '4 / 12');
    await waitForSettledTurn(reader);

    // Escape cascade: the overlay, then zone zoom (silently), then the panels and the box.
    await pressKeys(reader, ['space']);
    await eventually(async () => isClosed(reader, 'hintOverlay'), 3000, 'the overlay closing on Space');
    await pressKeys(reader, ['u']);
    await waitForToast(reader, 'Top zoom · tap same zone or U to restore');
    await clickBarButton(reader, 'btnOutline');
    await pressKeys(reader, ['ctrl+g']);
    await clickElement(reader, '#jumpTotal');
    await pressKeys(reader, ['space']);
    await eventually(async () => !(await isClosed(reader, 'hintOverlay')), 3000, 'the overlay again');
    const before = (await toasts(reader)).length;
    await pressKeys(reader, ['Escape']);
    await eventually(async () => isClosed(reader, 'hintOverlay'), 3000, 'Escape closing the overlay');
    assert.ok(
      await reader.run("return document.getElementById('pageHost').classList.contains('part-top');"),
      'zone zoom stays',
    );
    await pressKeys(reader, ['Escape']);
    await eventually(
      async () => !(await reader.run("return document.getElementById('pageHost').classList.contains('part-top');")),
      3000,
      'zone zoom ending',
    );
    assert.ok(!(await isClosed(reader, 'outlinePanel')) && !(await isClosed(reader, 'jumpBox')), 'the panels stay');
    await pressKeys(reader, ['Escape']);
    await eventually(
      async () => (await isClosed(reader, 'outlinePanel')) && (await isClosed(reader, 'jumpBox')),
      3000,
      'the panels closing',
    );
    assert.equal((await toasts(reader)).length, before, 'no toast on the way');
  } finally {
    await reader.quit();
  }
});

// Spread view, scanned-spread detection and zone zoom in the real program,
// driven by real key presses and clicks on the X display.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { startReader } from './harness.mjs';
import {
  eventually,
  expectedSizes,
  fixture,
  recordToasts,
  toasts,
  view,
  waitForIndicator,
  waitForSettledTurn,
  waitForStoreFile,
  waitForToast,
  waitForView,
} from './reader-helpers.mjs';
import { captureProgramWindow, elementRect, inkPixels, lumaAt, waitForInkOnScreen } from './screen.mjs';
import { clickAt, pressKeys, resizeProgram } from './input.mjs';

const A4 = [595, 842];
const BASE = '#pageHost canvas.page-layer.base';

const spreadButton = (reader) =>
  reader.run(`
  const b = document.getElementById('btnSpread');
  return { text: b.textContent, disabled: b.disabled, title: b.title };`);

/** Bitmap width of a two-page spread of A4 pages fitted into the stage. */
function spreadBitmapWidth({ stage: [sw, sh], dpr }) {
  const scale = Math.min((sh - 48) / A4[1], (sw - 48) / (2 * A4[0]));
  return 2 * Math.floor(A4[0] * scale * dpr);
}

test('D pairs the pages with the cover alone; the setting survives a restart; scanned spreads stay single', async () => {
  const home = await mkdtemp(join(tmpdir(), 'lirrow-spread-'));
  try {
    let reader = await startReader({ home, args: [fixture('seven.pdf')] });
    try {
      await waitForView(reader, 'seven.pdf', '1 / 7');
      await recordToasts(reader);
      await pressKeys(reader, ['d']);
      await waitForToast(reader, 'Switched to spread (cover alone, then pairs)');
      assert.equal((await spreadButton(reader)).text, 'Spread');
      await waitForIndicator(reader, '1 / 7');
      for (const indicator of ['2-3 / 7', '4-5 / 7', '6-7 / 7']) {
        await pressKeys(reader, ['Right']);
        await waitForIndicator(reader, indicator);
        await waitForSettledTurn(reader);
        const v = await view(reader);
        assert.equal(v.bitmap[0], spreadBitmapWidth(v), `${indicator} is one composite of two pages`);
      }
      await pressKeys(reader, ['Right']);
      await sleep(700);
      assert.equal((await view(reader)).indicator, '6-7 / 7', 'no view after 6-7');

      // The screen shows both pages and the shadow at the seam.
      const rect = await elementRect(reader, BASE);
      const shot = await waitForInkOnScreen(reader, BASE, { min: 1000 });
      await captureProgramWindow(reader.env, { save: '/tmp/lirrow-spread.png' });
      const half = { ...rect, w: rect.w / 2 };
      assert.ok(inkPixels(shot, half) > 500, "the left page's ink is on the screen");
      assert.ok(inkPixels(shot, { ...half, x: rect.x + rect.w / 2 }) > 500, "the right page's ink is on the screen");
      const y = rect.y + rect.h * 0.4;
      const seam = lumaAt(shot, rect.x + rect.w / 2 - 1, y);
      const inside = lumaAt(shot, rect.x + rect.w / 4, y);
      assert.ok(seam < inside - 10, `the gutter is shaded (seam ${seam}, page ${inside})`);

      await pressKeys(reader, ['u']);
      await waitForToast(reader, 'Partial zoom is not available in spread mode');
      await waitForStoreFile(reader, (store) => store.settings?.spread === true, 'the spread setting stored');
    } finally {
      await reader.quit();
    }

    reader = await startReader({ home, args: [fixture('seven.pdf')] });
    try {
      await waitForView(reader, 'seven.pdf', '6-7 / 7');
      assert.equal((await spreadButton(reader)).text, 'Spread');
      await recordToasts(reader);

      assert.equal(await reader.launchAgain([fixture('scanned-spreads.pdf')]), 0);
      await waitForToast(reader, 'Scanned spread PDF detected — kept single-page view');
      await waitForView(reader, 'scanned-spreads.pdf', '1 / 6');
      const button = await spreadButton(reader);
      assert.deepEqual(button, {
        text: 'Single',
        disabled: true,
        title: 'Scanned spread PDF — each page already shows two pages',
      });
      await pressKeys(reader, ['Right']);
      await waitForIndicator(reader, '2 / 6');
      await pressKeys(reader, ['d']);
      await waitForToast(reader, 'Each page is already a scanned spread; pairing is disabled');
      await sleep(600); // past the store's write delay
      await waitForStoreFile(reader, (store) => store.settings?.spread === true, 'the setting still on');
      const v = await view(reader);
      assert.deepEqual(v.bitmap, expectedSizes(v, [1190, 842]).bitmap, 'fitted as a single page');
      await pressKeys(reader, ['Right']);
      await waitForIndicator(reader, '3 / 6');
      await waitForStoreFile(
        reader,
        ({ progress }) =>
          Object.entries(progress).some(([key, entry]) => key.startsWith('scanned-spreads.pdf|') && entry.page === 3),
        'page 3 stored',
      );
    } finally {
      await reader.quit();
    }

    // Resumed with the spread setting on: shown as the spread 2-3 first, then,
    // once recognised, at the saved odd page.
    reader = await startReader({ home, args: [fixture('scanned-spreads.pdf')] });
    try {
      await waitForView(reader, 'scanned-spreads.pdf', '3 / 6');
      await sleep(1000);
      const v = await view(reader);
      assert.equal(v.indicator, '3 / 6');
      assert.deepEqual(v.bitmap, expectedSizes(v, [1190, 842]).bitmap, 'fitted as a single page');
    } finally {
      await reader.quit();
    }
  } finally {
    await rm(home, { recursive: true, force: true });
  }
});

const zoneState = (reader) =>
  reader.run(`
  const host = document.getElementById('pageHost');
  const wrap = host.querySelector('.part-zoom-wrap');
  const section = wrap?.querySelector('canvas.page-layer.base');
  const stage = document.getElementById('stage');
  return {
    zone: ['part-top', 'part-middle', 'part-bottom'].find((c) => host.classList.contains(c)) ?? null,
    layers: host.querySelectorAll('.page-layer').length,
    bitmap: section ? [section.width, section.height] : null,
    display: section ? [parseFloat(section.style.width), parseFloat(section.style.height)] : null,
    area: [stage.clientWidth - 48, stage.clientHeight - 48],
    dpr: devicePixelRatio,
  };`);

async function zoneIs(reader, zone) {
  return eventually(
    async () => {
      const state = await zoneState(reader);
      return state.zone === zone && (zone === null ? state.layers === 1 : state.bitmap) ? state : null;
    },
    8000,
    `zone ${zone}`,
  );
}

function assertSharpBand(state) {
  assert.equal(state.display[0], state.area[0], 'the band fills the available width');
  assert.deepEqual(
    state.bitmap,
    state.display.map((d) => Math.floor(d * state.dpr)),
    'bitmap = display size × device pixel ratio',
  );
}

test('U, M and L enter, switch and leave zone zoom, sharp; a resize keeps it, a turn ends it', async () => {
  // At scale 2 the window (1,100 × 800 layout pixels) needs a display of more than 2,200 pixels.
  const reader = await startReader({ args: [fixture('text.pdf')], env: { GDK_SCALE: '2' }, screen: [2400, 1800] });
  try {
    await waitForView(reader, 'text.pdf', '1 / 12');
    await recordToasts(reader);
    await pressKeys(reader, ['u']);
    await waitForToast(reader, 'Top zoom · tap same zone or U to restore');
    const top = await zoneIs(reader, 'part-top');
    assertSharpBand(top);
    const shot = await waitForInkOnScreen(reader, '.part-zoom-wrap', { min: 300 });
    await captureProgramWindow(reader.env, { save: '/tmp/lirrow-zone-top.png' });
    assert.ok(inkPixels(shot, await elementRect(reader, '.part-zoom-wrap')) > 300, 'the band is on the screen');

    await pressKeys(reader, ['m']);
    await waitForToast(reader, 'Middle zoom · tap same zone or M to restore');
    assertSharpBand(await zoneIs(reader, 'part-middle'));
    await pressKeys(reader, ['M']);
    await waitForToast(reader, 'Full page restored');
    await zoneIs(reader, null);
    const whole = await view(reader);
    assert.deepEqual(whole.bitmap, expectedSizes(whole, A4).bitmap, 'the whole page is back');

    await pressKeys(reader, ['l']);
    await waitForToast(reader, 'Bottom zoom · tap same zone or L to restore');
    await zoneIs(reader, 'part-bottom');
    const before = (await toasts(reader)).length;
    await pressKeys(reader, ['Escape']);
    await zoneIs(reader, null);
    await sleep(300);
    assert.equal((await toasts(reader)).length, before, 'Escape leaves without a toast');

    // A click on the upper third of the page enters the top zone; a click on the band leaves.
    const page = await reader.run(
      `const r = document.querySelector(args.s).getBoundingClientRect(); return [r.x, r.y, r.width, r.height];`,
      { s: BASE },
    );
    await clickAt(reader, page[0] + page[2] / 2, page[1] + page[3] / 6);
    await waitForToast(reader, 'Top zoom · tap same zone or U to restore');
    await zoneIs(reader, 'part-top');
    await clickAt(
      reader,
      page[0] + page[2] / 2,
      await reader.run(
        `const r = document.querySelector('.part-zoom-wrap').getBoundingClientRect(); return r.y + r.height / 2;`,
      ),
    );
    await zoneIs(reader, null);

    // A resize keeps the zone, drawn for the new size.
    await pressKeys(reader, ['u']);
    const small = await zoneIs(reader, 'part-top');
    await resizeProgram(reader, 1200, 900);
    const resized = await eventually(
      async () => {
        const state = await zoneState(reader);
        return state.zone === 'part-top' && state.display?.[0] === state.area[0] && state.area[0] !== small.area[0]
          ? state
          : null;
      },
      8000,
      'the top zone at the new size',
    );
    assertSharpBand(resized);

    // A turn ends it: the next page shows whole.
    await pressKeys(reader, ['Right']);
    await waitForIndicator(reader, '2 / 12');
    await waitForSettledTurn(reader);
    const turned = await zoneState(reader);
    assert.equal(turned.zone, null);
    assert.equal(turned.layers, 1);
    const next = await view(reader);
    assert.deepEqual(next.bitmap, expectedSizes(next, A4).bitmap, 'page 2 whole');
    await waitForInkOnScreen(reader, BASE, { min: 500 });
    await captureProgramWindow(reader.env, { save: '/tmp/lirrow-zone-after-turn.png' });
  } finally {
    await reader.quit();
  }
});

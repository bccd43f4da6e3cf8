// Portrait rotation, full screen and the display commands in the real program,
// driven by real key presses and clicks on the X display. The virtual display
// has one screen and no window manager: a stand-in (state-manager) answers the
// full-screen and maximise requests as a manager would.
import { test } from 'node:test';
import assert from 'node:assert/strict';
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
import { captureProgramWindow, elementRect, inkPixels } from './screen.mjs';
import { clickAtFraction, pressKeys } from './input.mjs';
import { programWindows, startStateManager, windowGeometry } from './x11.mjs';

const SCREEN = [1600, 1000];
const WINDOW = { width: 1100, height: 800 };
const CAPTURES = '/work/captures';

const TOAST_90 = 'Portrait · top toward right · stand laptop counter-clockwise · R to cycle';
const TOAST_270 = 'Portrait · top toward left · stand laptop clockwise · R to cycle';
const TOAST_UPRIGHT = 'Back to normal orientation';
const NO_SECONDARY = 'No secondary display detected';
const MOVED_PRIMARY = 'Moved to primary display';

/** The rotation as the page holds it, the window's states as the host reports them, and the buttons. */
async function windowState(reader) {
  return reader.run(`
    const ask = (name) => window.__shell.invoke(name);
    const classes = ['rot90', 'rot270'].filter((c) => document.body.classList.contains(c));
    const monitor = document.getElementById('btnMonitor');
    return {
      classes,
      fullscreen: await ask('window_is_fullscreen'),
      maximized: await ask('window_is_maximized'),
      rotateLabel: document.getElementById('btnRotate').textContent,
      spreadLabel: document.getElementById('btnSpread').textContent,
      monitorHidden: monitor.hidden,
    };`);
}

/** Waits until the window state matches every field of `expected`. */
function waitForWindowState(reader, expected, what) {
  return eventually(
    async () => {
      const state = await windowState(reader);
      return Object.entries(expected).every(([key, value]) => JSON.stringify(state[key]) === JSON.stringify(value))
        ? state
        : null;
    },
    10000,
    what,
  );
}

async function programGeometry(reader) {
  const [id] = await programWindows(reader.env);
  return windowGeometry(reader.env, id);
}

function waitForGeometry(reader, { width, height }, what) {
  return eventually(
    async () => {
      const geometry = await programGeometry(reader);
      return geometry.width === width && geometry.height === height ? geometry : null;
    },
    10000,
    what,
  );
}

/**
 * The box of the white paper on a capture: the rows and columns that hold a
 * long run of pure white (the background, the bar and the toasts hold none).
 */
function paperBox(picture, minRun = 200) {
  const rows = new Uint32Array(picture.height);
  const columns = new Uint32Array(picture.width);
  for (let y = 0; y < picture.height; y++) {
    for (let x = 0; x < picture.width; x++) {
      const i = (y * picture.width + x) * 3;
      if (picture.rgb[i] < 250 || picture.rgb[i + 1] < 250 || picture.rgb[i + 2] < 250) continue;
      rows[y]++;
      columns[x]++;
    }
  }
  const span = (counts) => {
    const hits = [...counts.keys()].filter((i) => counts[i] >= minRun);
    return hits.length ? [hits[0], hits[hits.length - 1] + 1] : [0, 0];
  };
  const [left, right] = span(columns);
  const [top, bottom] = span(rows);
  return { x: left, y: top, w: right - left, h: bottom - top };
}

// The third of the sheet on each side of the screen, inside the page's frame line.
function sheetThird(box, side) {
  const inset = { x: box.x + box.w * 0.05, y: box.y + box.h * 0.05, w: box.w * 0.9, h: box.h * 0.9 };
  const third = { w: inset.w / 3, h: inset.h / 3 };
  if (side === 'left') return { ...inset, w: third.w };
  if (side === 'right') return { ...inset, x: inset.x + inset.w - third.w, w: third.w };
  if (side === 'top') return { ...inset, h: third.h };
  return { ...inset, y: inset.y + inset.h - third.h, h: third.h };
}

const OPPOSITE = { left: 'right', right: 'left', top: 'bottom', bottom: 'top' };

/**
 * Waits until the screen shows the page as a sheet of `width` × `height` screen
 * pixels (within 3 %) whose foot (the longer caption "1 · bottom", against
 * "1 · top") lies toward `foot`; saves the last capture to `save`.
 */
async function waitForSheet(reader, { width, height, foot, save }) {
  let last;
  try {
    return await eventually(
      async () => {
        const picture = await captureProgramWindow(reader.env);
        const box = paperBox(picture);
        const footInk = inkPixels(picture, sheetThird(box, foot));
        const headInk = inkPixels(picture, sheetThird(box, OPPOSITE[foot]));
        last = { box, footInk, headInk };
        const near = (a, b) => Math.abs(a - b) <= b * 0.03;
        return near(box.w, width) && near(box.h, height) && footInk > headInk * 1.3 ? picture : null;
      },
      10000,
      `a ${width} × ${height} sheet with its foot toward the ${foot}`,
    );
  } catch (error) {
    error.message += ` (last: ${JSON.stringify(last)})`;
    throw error;
  } finally {
    if (save) await captureProgramWindow(reader.env, { save }).catch(() => {});
  }
}

/** The display size of an A4 page fitted into a logical frame of `frameWidth` × `frameHeight` (48 px margins). */
function fittedA4(frameWidth, frameHeight) {
  const scale = Math.min((frameWidth - 48) / 595, (frameHeight - 48) / 842);
  return { width: Math.floor(595 * scale), height: Math.floor(842 * scale) };
}

async function startWithManager(args = []) {
  const reader = await startReader({ args, screen: SCREEN });
  let manager;
  try {
    manager = await startStateManager(reader.env);
  } catch (error) {
    await reader.quit();
    throw error;
  }
  return {
    reader,
    stop: async () => {
      manager.stop();
      await reader.quit();
    },
  };
}

test('R turns by 90, 270 and back with full screen on, on, off; the screen shows the page turned', async () => {
  const { reader, stop } = await startWithManager([fixture('text.pdf')]);
  try {
    await waitForView(reader, 'text.pdf', '1 / 12');
    await recordToasts(reader);
    const upright = fittedA4(WINDOW.width, WINDOW.height);
    await waitForSheet(reader, { ...upright, foot: 'bottom' });

    // Turned, the window fills the screen and the A4 page, fitted into the
    // turned frame (1000 wide, 1600 tall), lies on its side on the screen: by
    // 90 its head toward the right, by 270 toward the left. The top bar runs
    // along the window's right (90) or left (270) edge.
    const turned = fittedA4(SCREEN[1], SCREEN[0]);
    await pressKeys(reader, ['r']);
    await waitForToast(reader, TOAST_90);
    await waitForWindowState(
      reader,
      { classes: ['rot90'], fullscreen: true, rotateLabel: 'Portrait →' },
      'turned by 90',
    );
    await waitForGeometry(reader, { width: SCREEN[0], height: SCREEN[1] }, 'the window filling the screen');
    const bar90 = await elementRect(reader, '#btnOpen');
    assert.ok(bar90.x > SCREEN[0] * 0.9, `the top bar's Open button at the right edge (${JSON.stringify(bar90)})`);
    await waitForSheet(reader, {
      width: turned.height,
      height: turned.width,
      foot: 'left',
      save: `${CAPTURES}/rot90.png`,
    });

    await pressKeys(reader, ['r']);
    await waitForToast(reader, TOAST_270);
    await waitForWindowState(
      reader,
      { classes: ['rot270'], fullscreen: true, rotateLabel: 'Portrait ←' },
      'turned by 270',
    );
    const bar270 = await elementRect(reader, '#btnOpen');
    assert.ok(
      bar270.x + bar270.w < SCREEN[0] * 0.1,
      `the top bar's Open button at the left edge (${JSON.stringify(bar270)})`,
    );
    await waitForSheet(reader, {
      width: turned.height,
      height: turned.width,
      foot: 'right',
      save: `${CAPTURES}/rot270.png`,
    });

    await pressKeys(reader, ['r']);
    await waitForToast(reader, TOAST_UPRIGHT);
    await waitForWindowState(reader, { classes: [], fullscreen: false, rotateLabel: 'Portrait' }, 'upright again');
    await waitForGeometry(reader, WINDOW, 'the window back at its size');
    await waitForSheet(reader, { ...upright, foot: 'bottom' });
    assert.equal((await view(reader)).indicator, '1 / 12');
  } finally {
    await stop();
  }
});

test('without a document: R turns the start screen; F11 leaves the rotation alone; the display commands with one display', async () => {
  const { reader, stop } = await startWithManager();
  try {
    await recordToasts(reader);
    await waitForWindowState(
      reader,
      { classes: [], fullscreen: false, rotateLabel: 'Portrait', monitorHidden: true },
      'the start',
    );

    await pressKeys(reader, ['r']);
    await waitForToast(reader, TOAST_90);
    await waitForWindowState(reader, { classes: ['rot90'], fullscreen: true }, 'the start screen turned');
    // The start screen's Open button, its text now running down the screen, where the page lays it out.
    const button = await elementRect(reader, '#btnStartOpen');
    assert.ok(button.h > button.w, `the start screen's Open button stands upright (${JSON.stringify(button)})`);
    await eventually(
      async () => inkPixels(await captureProgramWindow(reader.env), button) > 100,
      10000,
      "the turned start screen's Open button on the screen",
    );

    await pressKeys(reader, ['F11']);
    await waitForWindowState(
      reader,
      { classes: ['rot90'], fullscreen: false },
      'F11 while turned: out of full screen, still turned',
    );
    await waitForGeometry(reader, WINDOW, 'the window back at its size, still turned');
    await pressKeys(reader, ['F11']);
    await waitForWindowState(reader, { classes: ['rot90'], fullscreen: true }, 'F11 again: full screen, still turned');

    await pressKeys(reader, ['r', 'r'], { delay: 40 });
    await waitForToast(reader, TOAST_UPRIGHT);
    await waitForWindowState(
      reader,
      { classes: [], fullscreen: false, rotateLabel: 'Portrait' },
      'upright after two quick presses',
    );
    await pressKeys(reader, ['F11']);
    await waitForWindowState(reader, { classes: [], fullscreen: true }, 'F11 upright: full screen without turning');

    // One display: no secondary display to go to, and the button stays hidden.
    await pressKeys(reader, ['ctrl+2']);
    await waitForToast(reader, NO_SECONDARY);
    await reader.run("window.__toasts.length = 0; document.getElementById('btnMonitor').click();");
    await waitForToast(reader, NO_SECONDARY);
    assert.equal((await windowState(reader)).monitorHidden, true);

    // Ctrl+1 leaves full screen and maximises the window on the primary display.
    await pressKeys(reader, ['ctrl+1']);
    await waitForToast(reader, MOVED_PRIMARY);
    await waitForWindowState(
      reader,
      { classes: [], fullscreen: false, maximized: true, monitorHidden: true },
      'maximised on the primary',
    );
    await waitForGeometry(reader, { width: SCREEN[0], height: SCREEN[1] }, 'the maximised window filling the screen');
  } finally {
    await stop();
  }
});

test("turned by 90: zone zoom ends, the window's top tenth turns back and its bottom tenth forward; spread view pauses while turned", async () => {
  const reader = await startReader({ args: [fixture('seven.pdf')] });
  try {
    await waitForView(reader, 'seven.pdf', '1 / 7');
    await recordToasts(reader);
    await pressKeys(reader, ['Right', 'Right']);
    await waitForIndicator(reader, '3 / 7');
    await waitForSettledTurn(reader);

    // Zone zoom ends with the turn: the whole page shows, turned.
    await pressKeys(reader, ['u']);
    await eventually(
      () => reader.run("return !!document.querySelector('#pageHost .part-zoom-wrap');"),
      10000,
      'zone zoom on',
    );
    await pressKeys(reader, ['r']);
    await waitForToast(reader, TOAST_90);
    await waitForWindowState(reader, { classes: ['rot90'] }, 'turned by 90');
    await eventually(
      () => reader.run("return !document.querySelector('#pageHost .part-zoom-wrap');"),
      10000,
      'zone zoom ended',
    );
    const whole = await view(reader);
    assert.ok(whole.display[0] < whole.display[1], `the whole page in the turned frame (${whole.display})`);
    await clickAtFraction(reader, 0.5, 0.05);
    await waitForIndicator(reader, '2 / 7');
    await waitForSettledTurn(reader);
    await clickAtFraction(reader, 0.5, 0.95);
    await waitForIndicator(reader, '3 / 7');
    await waitForSettledTurn(reader);
    // The window's left and right edges are the turned page's top and bottom: no turn.
    await clickAtFraction(reader, 0.05, 0.5);
    await clickAtFraction(reader, 0.95, 0.5);
    await waitForSettledTurn(reader);
    assert.equal((await view(reader)).indicator, '3 / 7');
    await pressKeys(reader, ['r', 'r'], { delay: 40 });
    await waitForToast(reader, TOAST_UPRIGHT);
    await waitForWindowState(reader, { classes: [] }, 'upright');

    // The spread setting on: pairs upright, one page turned, pairs again upright.
    await pressKeys(reader, ['d']);
    await waitForIndicator(reader, '2-3 / 7');
    await waitForStoreFile(reader, (store) => store.settings?.spread === true, 'the spread setting stored');
    await pressKeys(reader, ['r']);
    await waitForWindowState(reader, { classes: ['rot90'], spreadLabel: 'Single' }, 'turned, single page');
    await waitForIndicator(reader, '2 / 7');
    const turned = await view(reader);
    assert.ok(turned.display[0] < turned.display[1], `one portrait page in the turned frame (${turned.display})`);
    await pressKeys(reader, ['d']);
    await waitForToast(reader, 'Spread mode is unavailable in portrait (portrait is for enlarging a single page)');
    await pressKeys(reader, ['r', 'r'], { delay: 40 });
    await waitForWindowState(reader, { classes: [], spreadLabel: 'Spread' }, 'upright, the spread again');
    await waitForIndicator(reader, '2-3 / 7');
    await waitForStoreFile(reader, (store) => store.settings?.spread === true, 'the spread setting unchanged');
  } finally {
    await reader.quit();
  }
});

// What the X server shows of the program's window: the pixels a user sees.
// WebKit's own snapshots (WebDriver screenshots, canvas reads) come from the
// page and can show a full page while the window on screen stays blank, so
// every visible feature is checked on these captures at least once.
import { execFile, spawn } from 'node:child_process';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { programWindows, WINDOW_CLASS } from './x11.mjs';
import { ROOT, waitFor } from './harness.mjs';

const exec = promisify(execFile);

/** Parses a binary PPM (P6, 8 bits a sample) into { width, height, rgb }. */
export function parsePpm(buffer) {
  const header = [];
  let at = 0;
  while (header.length < 4) {
    while (/\s/.test(String.fromCharCode(buffer[at]))) at++;
    if (buffer[at] === 0x23) {
      while (buffer[at] !== 0x0a) at++; // a comment runs to the end of its line
      continue;
    }
    const start = at;
    while (!/\s/.test(String.fromCharCode(buffer[at]))) at++;
    header.push(buffer.toString('latin1', start, at));
  }
  const [magic, width, height, max] = header;
  if (magic !== 'P6' || max !== '255') throw new Error(`not an 8-bit binary PPM: ${header.join(' ')}`);
  const w = Number(width);
  const h = Number(height);
  const rgb = buffer.subarray(at + 1, at + 1 + w * h * 3);
  if (rgb.length !== w * h * 3) throw new Error('the PPM data is short');
  return { width: w, height: h, rgb };
}

/** A picture of one X window as the server shows it. */
export async function captureWindow(env, windowId) {
  const { stdout } = await exec('import', ['-silent', '-window', String(windowId), '-depth', '8', 'ppm:-'], {
    env,
    encoding: 'buffer',
    maxBuffer: 256 * 1024 * 1024,
  });
  return parsePpm(stdout);
}

/**
 * The program's top-level window as the server shows it. `save` also writes
 * the picture to a PNG file, for a person to look at.
 */
export async function captureProgramWindow(env, { save } = {}) {
  const [id] = await waitFor(() => programWindows(env).then((ids) => (ids.length ? ids : null)), {
    message: "the program's window did not appear",
  });
  if (save) await exec('import', ['-silent', '-window', String(id), save], { env });
  return captureWindow(env, id);
}

/** The luma (0–255) of the pixel whose red sample is `rgb[i]`; of an [r, g, b] triplet by default. */
export const luma = (rgb, i = 0) => 0.299 * rgb[i] + 0.587 * rgb[i + 1] + 0.114 * rgb[i + 2];

/** The luma of the pixel at (x, y) of a capture, rounded to the nearest pixel. */
export const lumaAt = (picture, x, y) => luma(picture.rgb, (Math.round(y) * picture.width + Math.round(x)) * 3);

function clampRect({ width, height }, { x = 0, y = 0, w = width, h = height } = {}) {
  const left = Math.max(0, Math.floor(x));
  const top = Math.max(0, Math.floor(y));
  return { left, top, right: Math.min(width, Math.ceil(x + w)), bottom: Math.min(height, Math.ceil(y + h)) };
}

/** How many pixels of `rect` (default: the whole picture) are dark ink (luma below `threshold`). */
export function darkPixels(picture, rect, threshold = 128) {
  const { left, top, right, bottom } = clampRect(picture, rect);
  let count = 0;
  for (let y = top; y < bottom; y++) {
    for (let x = left; x < right; x++) if (lumaAt(picture, x, y) < threshold) count++;
  }
  return count;
}

/**
 * How many pixels of `rect` stand out from its most common colour by more than
 * `contrast` in luma: the ink of text or drawing on any plain background.
 */
export function inkPixels(picture, rect, contrast = 60) {
  const { left, top, right, bottom } = clampRect(picture, rect);
  const histogram = new Uint32Array(256);
  for (let y = top; y < bottom; y++) {
    for (let x = left; x < right; x++) histogram[Math.round(lumaAt(picture, x, y))]++;
  }
  const background = histogram.indexOf(Math.max(...histogram));
  let count = 0;
  for (let level = 0; level < 256; level++) if (Math.abs(level - background) > contrast) count += histogram[level];
  return count;
}

/** The layout rectangle of the first element matching `selector`, in window pixels. */
export function elementRect(reader, selector) {
  return reader.run(
    `const r = document.querySelector(args.selector).getBoundingClientRect();
     return { x: r.x * devicePixelRatio, y: r.y * devicePixelRatio,
              w: r.width * devicePixelRatio, h: r.height * devicePixelRatio };`,
    { selector },
  );
}

/**
 * Waits until the element matching `selector` shows at least `min` pixels of
 * ink on the X display, and resolves with that capture.
 */
export async function waitForInkOnScreen(reader, selector, { min = 50, timeout = 5000 } = {}) {
  const rect = await elementRect(reader, selector);
  return waitFor(
    async () => {
      const picture = await captureProgramWindow(reader.env);
      return inkPixels(picture, rect) >= min ? picture : null;
    },
    { timeout, interval: 100, message: `${min} pixels of ${selector}'s ink on the screen` },
  );
}

/**
 * Starts timing what the X display shows of the program's window (the
 * screen-watch tool); call before the program starts. `pageShownAt(rect)`
 * then resolves with { mappedMs, pageMs }: when the window was first mapped,
 * and the first moment from which `rect` (window pixels) kept at least 90 % of
 * the dark ink it holds at the call. Times are milliseconds since 1970.
 */
export async function watchScreen(env) {
  const child = spawn(join(ROOT, 'build/tests/screen-watch'), [WINDOW_CLASS], {
    env,
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  const lines = [];
  let wake = () => {};
  let buffered = '';
  child.stdout.on('data', (chunk) => {
    buffered += chunk;
    const parts = buffered.split('\n');
    buffered = parts.pop();
    lines.push(...parts);
    wake();
  });
  const exited = new Promise((done) => child.on('exit', done));
  const nextLine = async (prefix) => {
    for (;;) {
      const index = lines.findIndex((line) => line.startsWith(prefix));
      if (index >= 0) return lines.splice(index, 1)[0].split(' ').slice(1).map(Number);
      const woken = new Promise((done) => (wake = done));
      if ((await Promise.race([woken.then(() => 'line'), exited.then(() => 'exit')])) === 'exit' && !lines.length) {
        throw new Error(`screen-watch ended without "${prefix}"`);
      }
    }
  };
  await nextLine('ready');
  return {
    async pageShownAt({ x, y, w, h }) {
      const [mappedMs] = await nextLine('mapped');
      child.stdin.end(`${x} ${y} ${w} ${h}\n`);
      const [pageMs, ink, finalInk] = await nextLine('page');
      return { mappedMs, pageMs, ink, finalInk };
    },
    stop: () => child.kill(),
  };
}

// Looks at the reader as a user sees it: the picture on screen, the top bar,
// the toasts; and drives it as a user does, down to a real file drag.
import { spawn, execFile } from 'node:child_process';
import { once } from 'node:events';
import { statSync } from 'node:fs';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { setTimeout as sleep } from 'node:timers/promises';
import { ROOT, startReader, waitFor } from './harness.mjs';

export const FIXTURES = join(ROOT, 'tests/fixtures/out');
export const fixture = (name) => join(FIXTURES, name);

/** The store's key of a document: its file name, "|", its size in bytes. */
export const keyOf = (path) => `${path.split('/').pop()}|${statSync(path).size}`;

/** Runs `work(dir)` with a fresh temporary folder, removed afterwards. */
export async function withTempDir(work) {
  const dir = await mkdtemp(join(tmpdir(), 'lirrow-test-'));
  try {
    return await work(dir);
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

/** Starts a reader with `options` (see startReader), runs `work(reader)`, then quits it. */
export async function withReader(options, work) {
  const reader = await startReader(options);
  try {
    return await work(reader);
  } finally {
    await reader.quit();
  }
}

/** Polls `check()` until it returns a truthy value, or fails after `ms`. */
export const eventually = (check, ms = 10000, what = 'condition') =>
  waitFor(check, { timeout: ms, interval: 100, message: `timed out waiting for ${what}` });

/** What the reader shows now. */
export function view(reader) {
  return reader.run(`
    const picture = document.querySelector('#pageHost canvas.page-layer.base');
    const stage = document.getElementById('stage');
    const text = (id) => document.getElementById(id).textContent;
    return {
      title: text('docTitle'),
      indicator: text('pageIndicator'),
      toast: text('toast'),
      zoomLabel: text('btnZoomReset'),
      dpr: devicePixelRatio,
      stage: [stage.clientWidth, stage.clientHeight],
      bitmap: picture ? [picture.width, picture.height] : null,
      display: picture ? [parseFloat(picture.style.width), parseFloat(picture.style.height)] : null,
      pictures: document.querySelectorAll('#pageHost canvas').length,
      startClosed: document.getElementById('startScreen').classList.contains('closed'),
      topbarHiddenDoc: document.getElementById('topbar').classList.contains('hidden-doc'),
      disabledButtons: ['btnOutline', 'btnJump', 'btnZoomReset', 'btnBookmarks']
        .filter((id) => document.getElementById(id).disabled),
      dropMaskClosed: document.getElementById('dropMask').classList.contains('closed'),
    };`);
}

/** Waits until the reader shows `title` at `indicator` (e.g. "1 / 12"). */
export function waitForView(reader, title, indicator, ms = 15000) {
  return eventually(
    async () => {
      const v = await view(reader);
      return v.title === title && v.indicator === indicator && v.bitmap ? v : null;
    },
    ms,
    `${title} at ${indicator}`,
  );
}

/** Records every toast text from now on into window.__toasts. */
export function recordToasts(reader) {
  return reader.run(`
    window.__toasts = [];
    const toast = document.getElementById('toast');
    new MutationObserver(() => window.__toasts.push(toast.textContent))
      .observe(toast, { childList: true, characterData: true, subtree: true });`);
}

export const toasts = (reader) => reader.run('return window.__toasts;');

export function waitForToast(reader, text, ms = 15000) {
  return eventually(async () => (await toasts(reader)).includes(text), ms, `toast "${text}"`);
}

/** The size a page of w × h PDF units gets when fitted into the stage at `zoom`. */
export function expectedSizes({ stage: [sw, sh], dpr }, [w, h], zoom = 1) {
  const scale = Math.min((sh - 48) / h, (sw - 48) / w) * zoom;
  const bitmap = [Math.floor(w * scale * dpr), Math.floor(h * scale * dpr)];
  const display = [Math.floor((w * scale * dpr) / dpr), Math.floor((h * scale * dpr) / dpr)];
  return { bitmap, display };
}

/**
 * Drags `paths` from a small source window onto the middle of the screen with
 * the real X11 pointer. `during` runs while the pointer is over the reader,
 * before the button is released.
 */
export async function dragFilesOnto(reader, paths, during = async () => {}) {
  // The source quits when its drag ends; one still running afterwards never
  // started its drag (the press can miss under load), so the drag is tried again.
  for (let attempt = 1; ; attempt++) {
    if ((await dragOnce(reader.env, paths, during)) || attempt === 3) return;
  }
}

async function dragOnce(env, paths, during) {
  const uris = paths.map((path) => new URL(`file://${path}`).href);
  const source = spawn(join(ROOT, 'build/tests/drag-source'), ['20', '20', ...uris], {
    env,
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const exited = once(source, 'exit').then(() => true);
  await once(source.stdout, 'data');
  await sleep(100);
  const xdotool = (...args) => promisify(execFile)('xdotool', args, { env });
  await xdotool('mousemove', '100', '100');
  await xdotool('mousedown', '1');
  for (const [x, y] of [
    [110, 110],
    [130, 130],
    [200, 200],
    [400, 300],
    [700, 450],
    [780, 500],
    [800, 500],
  ]) {
    await xdotool('mousemove', String(x), String(y));
    await sleep(80);
  }
  await during();
  await xdotool('mouseup', '1');
  const ended = await Promise.race([exited, sleep(3000).then(() => false)]);
  source.kill();
  return ended;
}

const run = (command, args, env) => promisify(execFile)(command, args, { env }).then(({ stdout }) => stdout);

/** Waits for the native open dialog, then types `path` into it (or presses Escape for null). */
export async function answerOpenDialog(reader, path) {
  const windows = await eventually(
    () => run('xdotool', ['search', '--name', '^Open PDF$'], reader.env).catch(() => ''),
    10000,
    'the open dialog',
  );
  const dialog = windows.trim().split('\n')[0];
  await run('xdotool', ['windowfocus', '--sync', dialog], reader.env);
  if (path === null) {
    await run('xdotool', ['key', 'Escape'], reader.env);
    return;
  }
  await run('xdotool', ['key', 'ctrl+l'], reader.env);
  await sleep(200);
  await run('xdotool', ['type', '--delay', '5', path], reader.env);
  await sleep(200);
  await run('xdotool', ['key', 'Return'], reader.env);
}

/** Waits until the page indicator reads `text` (e.g. "2-3 / 7"). */
export const waitForIndicator = (reader, text, ms = 8000) =>
  eventually(async () => (await view(reader)).indicator === text, ms, `indicator ${text}`);

/** Waits until no turn runs: one page layer, no curl overlay, no slide under way. */
export const waitForSettledTurn = (reader) =>
  eventually(
    () =>
      reader.run(`
    const host = document.getElementById('pageHost');
    return host.querySelectorAll('.page-layer').length === 1 && !host.querySelector('.curl-layer, .turn-active');`),
    5000,
    'the turn to settle',
  );

/** Waits until the store file, parsed, satisfies `check(store)`; resolves with the store. */
export const waitForStoreFile = (reader, check, what = 'the store file') =>
  eventually(
    async () => {
      let data;
      try {
        data = JSON.parse(await readFile(reader.storePath, 'utf8'));
      } catch {
        return null; // not written yet, or being replaced
      }
      return check(data) ? data : null;
    },
    5000,
    what,
  );

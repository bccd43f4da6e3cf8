// The book last read comes back at once: the window closes on a view at rest,
// the program keeps its picture, and the next launch with the same file shows
// that picture from the window's first frame until the live page, drawn
// beneath it, takes its place without a pixel changing. Anything that would
// make the live view differ (the file, the store, the window's size) or a
// protected document means no picture.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, execFileSync } from 'node:child_process';
import { copyFile, mkdir, readFile, stat, utimes, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { setTimeout as sleep } from 'node:timers/promises';
import { ROOT, runningPrograms, startReader, waitFor } from './harness.mjs';
import { eventually, fixture, withTempDir } from './reader-helpers.mjs';
import { captureWindow, watchScreen } from './screen.mjs';
import { ctrlWheel, pressKeys, resizeProgram } from './input.mjs';
import { programWindows } from './x11.mjs';

const exec = promisify(execFile);
const CAPTURES = process.env.LIRROW_CAPTURE_DIR;
const pictureFile = (home) => join(home, 'cache/com.quenby.app/view-picture');
const storeFile = (home) => join(home, 'data/com.quenby.app/data.json');

const samePixels = (a, b) => a.width === b.width && a.height === b.height && Buffer.compare(a.rgb, b.rgb) === 0;

/** How many pixels of two captures of one size differ. */
function differingPixels(a, b) {
  assert.deepEqual([a.width, a.height], [b.width, b.height], 'captures of one size');
  let count = 0;
  for (let i = 0; i < a.rgb.length; i += 3) {
    if (a.rgb[i] !== b.rgb[i] || a.rgb[i + 1] !== b.rgb[i + 1] || a.rgb[i + 2] !== b.rgb[i + 2]) count++;
  }
  return count;
}

const uniform = (picture) => {
  for (let i = 3; i < picture.rgb.length; i++) if (picture.rgb[i] !== picture.rgb[i % 3]) return false;
  return true;
};

/** A data folder and a copy of text.pdf in a temporary folder, for `work({ home, book })`. */
const withHomeAndBook = (work) =>
  withTempDir(async (dir) => {
    const home = join(dir, 'home');
    await mkdir(home);
    const book = join(dir, 'book.pdf');
    await copyFile(fixture('text.pdf'), book);
    return work({ home, book });
  });

async function savePng(env, picture, name) {
  if (!CAPTURES) return;
  const ppm = Buffer.concat([Buffer.from(`P6\n${picture.width} ${picture.height}\n255\n`), picture.rgb]);
  const path = join(CAPTURES, `view-picture-${name}.ppm`);
  await writeFile(path, ppm);
  await exec('convert', [path, path.replace(/\.ppm$/, '.png')], { env });
}

/**
 * Starts the reader on `path` with the data folder `home`, and captures the
 * program's window as soon as it shows anything: the first frame a user sees.
 */
async function launchWatchingFirstFrame(home, path) {
  let first = null;
  let screen = null;
  let watching = true;
  const watch = async (env) => {
    while (watching) {
      const [id] = await programWindows(env).catch(() => []);
      if (id) {
        const picture = await captureWindow(env, id).catch(() => null);
        if (picture && !uniform(picture)) {
          first = picture;
          return;
        }
      }
      await sleep(10);
    }
  };
  let watcher;
  const reader = await startReader({
    home,
    args: [path],
    beforeLaunch: async (env) => {
      screen = await watchScreen(env);
      watcher = watch(env);
    },
  });
  try {
    await waitFor(() => first, { timeout: 20000, message: 'a first frame of the window' });
  } finally {
    watching = false;
    await watcher;
  }
  return { reader, first, screen };
}

/** The window as it stands once its page is settled and nothing moves: the live view at rest. */
async function viewAtRest(reader) {
  await eventually(
    () =>
      reader.run(`
        const away = (id, name) => document.getElementById(id).classList.contains(name);
        return lirrowTest.viewLiveToldAt() !== null && away('toast', 'fade-out') && away('pageIndicator', 'fade-out') &&
          !document.getElementById('topbar').classList.contains('show') &&
          document.getAnimations().every((a) => a.playState !== 'running');`),
    15000,
    'the live view at rest',
  );
  // The picture goes on the frame after the page said its view is drawn.
  await sleep(300);
  const [id] = await programWindows(reader.env);
  return captureWindow(reader.env, id);
}

const waitForPage = (reader, n) =>
  eventually(
    () => reader.run('return document.getElementById("pageIndicator").textContent.startsWith(args.n + " /");', { n }),
    15000,
    `page ${n}`,
  );

/** Closes the window as the window manager's close button does, and waits for the program to end. */
async function closeWindow(reader) {
  const [id] = await programWindows(reader.env);
  await exec(join(ROOT, 'build/tests/close-window'), [String(id)], { env: reader.env });
  await waitFor(async () => (await runningPrograms()).length === 0, { timeout: 8000, message: 'the program to end' });
}

/**
 * First run: the book read to page 3 at a zoom, in the night theme, then
 * closed; gives the view it closed on.
 */
async function readAndClose(home, book, { beforeClose } = {}) {
  const { reader, screen } = await launchWatchingFirstFrame(home, book);
  try {
    await waitForPage(reader, 1);
    await pressKeys(reader, ['Next', 'Next', 'n']);
    await ctrlWheel(reader, 2);
    await waitForPage(reader, 3);
    await beforeClose?.(reader);
    const closedOn = await viewAtRest(reader);
    await closeWindow(reader);
    return closedOn;
  } finally {
    screen.stop();
    await reader.quit();
  }
}

test('the book last read shows its picture from the first frame, and the live view replaces it unchanged', async () => {
  await withHomeAndBook(async ({ home, book }) => {
    const closedOn = await readAndClose(home, book);
    const kept = await stat(pictureFile(home));
    assert.equal(kept.mode & 0o777, 0o600, "the picture is the user's only");
    assert.equal((await stat(join(home, 'cache/com.quenby.app'))).mode & 0o777, 0o700, 'in a private folder');

    const { reader, first, screen } = await launchWatchingFirstFrame(home, book);
    try {
      const live = await viewAtRest(reader);
      // Every frame the window showed, from the picture's to the live view's:
      // its ink stood as it stands now from before the page drew anything (its
      // first-page mark) on, through the swap, with no flash between.
      const { mappedMs, pageMs } = await screen.pageShownAt({ x: 0, y: 0, w: live.width, h: live.height });
      const [liveAt, paintedAt] = await reader.run(
        "return [lirrowTest.viewLiveToldAt(), performance.timeOrigin + performance.getEntriesByName('first-page')[0].startTime];",
      );
      assert.ok(
        pageMs < paintedAt && paintedAt < liveAt,
        `the final view stood from ${pageMs - mappedMs} ms after mapping, the page painted at ${paintedAt - mappedMs} ms, the swap at ${liveAt - mappedMs} ms`,
      );
      await savePng(reader.env, closedOn, 'closed-on');
      await savePng(reader.env, first, 'first-frame');
      await savePng(reader.env, live, 'live');
      assert.ok(samePixels(first, closedOn), 'the first frame is the view the window closed on');
      assert.ok(samePixels(live, first), 'the live view took the picture’s place without a pixel changing');
      const shown = await reader.run(
        "return [document.getElementById('pageIndicator').textContent, document.documentElement.classList.contains('night')];",
      );
      assert.match(shown[0], /^3 \//, 'the live view is page 3');
      assert.equal(shown[1], true, 'in the night theme');
    } finally {
      screen.stop();
      await reader.quit();
    }
  });
});

// Each way the live view could differ from the picture: the picture must not show.
const CHANGES = [
  {
    what: 'the file got another modification time',
    change: async ({ book }) => {
      const later = new Date(Date.now() + 60_000);
      await utimes(book, later, later);
    },
  },
  {
    what: 'the store changed',
    change: async ({ home }) => {
      const store = JSON.parse(await readFile(storeFile(home), 'utf8'));
      store.settings.night = false;
      await writeFile(storeFile(home), JSON.stringify(store));
    },
  },
];

for (const { what, change } of CHANGES) {
  test(`no picture when ${what}`, async () => {
    await withHomeAndBook(async ({ home, book }) => {
      const closedOn = await readAndClose(home, book);
      await stat(pictureFile(home));
      await change({ home, book });

      const { reader, first, screen } = await launchWatchingFirstFrame(home, book);
      try {
        await savePng(reader.env, first, `first-frame-${what.replaceAll(' ', '-')}`);
        assert.ok(
          differingPixels(first, closedOn) > (first.width * first.height) / 10,
          'the first frame is not the picture',
        );
        await assert.rejects(stat(pictureFile(home)), 'a picture that cannot fit is not kept');
      } finally {
        screen.stop();
        await reader.quit();
      }
    });
  });
}

test('no picture when the window comes at another size than it closed at', async () => {
  await withHomeAndBook(async ({ home, book }) => {
    const closedOn = await readAndClose(home, book, { beforeClose: (reader) => resizeProgram(reader, 1000, 700) });
    await stat(pictureFile(home));

    const { reader, first, screen } = await launchWatchingFirstFrame(home, book);
    try {
      assert.notDeepEqual([first.width, first.height], [closedOn.width, closedOn.height], 'another window size');
      // The window's own background, never a picture stretched or cut to the new size.
      const live = await viewAtRest(reader);
      assert.ok(differingPixels(first, live) > (first.width * first.height) / 10, 'the first frame is no page yet');
    } finally {
      screen.stop();
      await reader.quit();
    }
  });
});

test('a protected document is never pictured', async () => {
  await withTempDir(async (dir) => {
    const home = join(dir, 'home');
    await mkdir(home);
    const book = join(dir, 'locked.pdf');
    execFileSync('qpdf', ['--encrypt', 'secret', 'owner-secret', '256', '--', fixture('text.pdf'), book]);
    const reader = await startReader({ home, args: [book] });
    try {
      await eventually(
        () => reader.run("return !document.getElementById('passwordBox').classList.contains('closed');"),
        15000,
        'the password box',
      );
      await reader.run("document.getElementById('passwordInput').focus();");
      await pressKeys(reader, ['s', 'e', 'c', 'r', 'e', 't', 'Return']);
      await waitForPage(reader, 1);
      await pressKeys(reader, ['Next']);
      await viewAtRest(reader);
      await closeWindow(reader);
    } finally {
      await reader.quit();
    }
    await assert.rejects(stat(pictureFile(home)), 'no picture of a protected document');
  });
});

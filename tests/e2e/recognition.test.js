// Scanned books read as text: the words recognised on picture-only pages are
// found, marked over the words, selected and copied; they are kept, so a
// book opened again is not recognised again; a French book is read in French;
// missing recognition data is named.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, readFile, readdir, rename, stat, writeFile } from 'node:fs/promises';
import { readdirSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { startReader } from './harness.mjs';
import { findHostPid, launcherTellingTheEnd, readProc } from './processes.mjs';
import {
  eventually,
  fixture,
  keyOf,
  recordToasts,
  view,
  waitForStoreFile,
  waitForToast,
  waitForView,
  withTempDir,
} from './reader-helpers.mjs';
import { captureProgramWindow, darkPixels } from './screen.mjs';
import { dragBetween, focusProgram, pressKeys } from './input.mjs';
import { ENGLISH_PAGES, scannedBookPdf } from '../fixtures/scanned-book.mjs';

const exec = promisify(execFile);
const clipboard = async (reader) =>
  (await exec('xclip', ['-o', '-selection', 'clipboard'], { env: reader.env })).stdout;

// Recognition of a page takes a second or two here, more beside other tests on two cores.
const RECOGNITION_MS = 60000;

/** The layout boxes of the text layer's spans of `page` whose text is `words` in turn, once they are there. */
const waitForWords = (reader, page, words, ms = RECOGNITION_MS) =>
  eventually(
    () =>
      reader.run(
        `const region = document.querySelector('#pageHost .page-text[data-page="' + args.page + '"]');
        const spans = region ? [...region.querySelectorAll('.textLayer span')] : [];
        const boxes = args.words.map((word) => {
          const span = spans.find((s) => s.textContent.trim() === word);
          if (!span) return null;
          const r = span.getBoundingClientRect();
          return { x: r.x, y: r.y, w: r.width, h: r.height };
        });
        return boxes.every(Boolean) ? boxes : null;`,
        { page, words },
      ),
    ms,
    `${words.join(' ')} in the text of page ${page}`,
  );

const findState = (reader) =>
  reader.run(`
  const mark = document.querySelector('#pageHost .highlight.selected');
  const r = mark?.getBoundingClientRect();
  return {
    status: document.getElementById('findStatus').textContent,
    mark: r ? { x: r.x, y: r.y, w: r.width, h: r.height, page: mark.closest('.page-text').dataset.page } : null,
    progress: document.getElementById('readProgress').textContent,
  };`);

async function typeInFind(reader, text) {
  await pressKeys(reader, ['ctrl+f']);
  await eventually(
    () => reader.run("return !document.getElementById('findBox').classList.contains('closed');"),
    3000,
    'the find field',
  );
  await focusProgram(reader);
  await exec('xdotool', ['type', '--delay', '30', text], { env: reader.env });
}

const windowRect = async (reader, box) => {
  const dpr = await reader.run('return devicePixelRatio;');
  return { x: box.x * dpr, y: box.y * dpr, w: box.w * dpr, h: box.h * dpr };
};

/** Pixels tinted by a mark over paper: warm and darker than the paper. */
function tintedPixels(picture, { x, y, w, h }) {
  let count = 0;
  for (let row = Math.floor(y); row < y + h; row++) {
    for (let col = Math.floor(x); col < x + w; col++) {
      const i = (row * picture.width + col) * 3;
      if (picture.rgb[i] - picture.rgb[i + 2] >= 25 && picture.rgb[i] > 150) count++;
    }
  }
  return count;
}

const recognitionsRun = (reader) => reader.run('return lirrowTest.recognitionsRun();');

test('a picture-only page: find finds a recognised word and marks it over the word; a drag and Ctrl+C copy a recognised line; reopened, nothing is recognised again', async () => {
  await withTempDir(async (home) => {
    const book = fixture('scanned-book.pdf');
    let reader = await startReader({ args: [book], home });
    try {
      await waitForView(reader, 'scanned-book.pdf', '1 / 3');
      const line = ['The', 'lighthouse', 'keeper', 'counted', 'the', 'gulls'];
      const boxes = await waitForWords(reader, 1, line);
      const first = boxes[0];
      const last = boxes[boxes.length - 1];
      const middle = first.y + first.h / 2;
      await dragBetween(reader, [first.x + 1, middle], [last.x + last.w - 1, middle]);
      await pressKeys(reader, ['ctrl+c']);
      assert.equal(
        await eventually(async () => (await clipboard(reader)) || null, 5000, 'the clipboard'),
        line.join(' '),
      );

      await typeInFind(reader, 'marmalade');
      const found = await eventually(
        async () => {
          const state = await findState(reader);
          return state.mark?.page === '2' && (await view(reader)).indicator === '2 / 3' ? state : null;
        },
        RECOGNITION_MS,
        'marmalade found on page 2',
      );
      assert.match(found.status, /^1 of 1/);
      // Over the word: the mark is tinted, and the word's dark ink lies within it.
      const shot = await captureProgramWindow(reader.env, {
        save: process.env.LIRROW_CAPTURE_DIR && join(process.env.LIRROW_CAPTURE_DIR, 'recognised-find.ppm'),
      });
      const mark = await windowRect(reader, found.mark);
      assert.ok(tintedPixels(shot, mark) > mark.w * mark.h * 0.3, 'the mark shows');
      const ink = darkPixels(shot, mark, 110);
      assert.ok(ink > mark.w * mark.h * 0.04, `the word's ink lies under the mark (${ink} dark pixels)`);
      const beside = darkPixels(shot, { ...mark, y: mark.y + mark.h * 2.5 }, 110);
      assert.ok(beside < ink / 3, `less ink between the lines (${beside})`);
      await eventually(async () => (await findState(reader)).progress === '', RECOGNITION_MS, 'the book read through');
      assert.equal(await recognitionsRun(reader), 3, 'each page recognised once');
    } finally {
      await reader.quit();
    }

    const cache = join(home, 'cache', 'com.quenby.app', 'recognition');
    const pictures = await readdir(join(cache, 'pictures'));
    assert.equal(pictures.length, 3);
    assert.equal((await stat(cache)).mode & 0o777, 0o700);
    assert.equal((await stat(join(cache, 'pictures', pictures[0]))).mode & 0o777, 0o600);

    reader = await startReader({ args: [book], home });
    try {
      // It opens at page 1 or where the reader left it (the match), as the store last heard.
      await eventually(
        async () => {
          const shown = await view(reader);
          return shown.title === 'scanned-book.pdf' && shown.bitmap && /^[12] \/ 3$/.test(shown.indicator);
        },
        15000,
        'scanned-book.pdf open again',
      );
      await typeInFind(reader, 'marmalade');
      await eventually(
        async () => (await findState(reader)).mark?.page === '2',
        RECOGNITION_MS,
        'marmalade found again',
      );
      await eventually(async () => (await findState(reader)).progress === '', RECOGNITION_MS, 'read through again');
      assert.equal(await recognitionsRun(reader), 0, 'the kept words served');
    } finally {
      await reader.quit();
    }
  });
});

test('a French scan is read in French, its accents kept; find finds it without them; the menu reads it again in another language', async () => {
  const reader = await startReader({ args: [fixture('scanned-french.pdf')] });
  try {
    await waitForView(reader, 'scanned-french.pdf', '1 / 2');
    await waitForWords(reader, 1, ['lève', 'déserte.']);
    await typeInFind(reader, 'pecheurs');
    await eventually(async () => (await findState(reader)).mark?.page === '2', RECOGNITION_MS, 'pêcheurs on page 2');
    await waitForWords(reader, 2, ['pêcheurs', 'tempêtes.']);

    // Another language from the menu: the pages are read again, in it.
    const before = await recognitionsRun(reader);
    await reader.run(`const menu = document.getElementById('recognitionLang');
      menu.value = 'en';
      menu.dispatchEvent(new Event('change'));`);
    await eventually(async () => (await recognitionsRun(reader)) > before, RECOGNITION_MS, 'page 2 read again');
    await waitForWords(reader, 2, ['Chapitre', 'deux']);
  } finally {
    await reader.quit();
  }
});

test('without the recognition data, find says once which package is missing', async () => {
  await withTempDir(async (home) => {
    const empty = join(home, 'no-tessdata');
    await mkdir(empty);
    const reader = await startReader({ args: [fixture('scanned-book.pdf')], home, env: { TESSDATA_PREFIX: empty } });
    try {
      await waitForView(reader, 'scanned-book.pdf', '1 / 3');
      await recordToasts(reader);
      await typeInFind(reader, 'marmalade');
      await waitForToast(reader, 'Text recognition needs the package tesseract-ocr-eng', RECOGNITION_MS);
      await eventually(async () => (await findState(reader)).progress === '', RECOGNITION_MS, 'the book gone through');
      const told = (await reader.run('return window.__toasts;')).filter((text) => text.includes('tesseract-ocr-eng'));
      assert.equal(told.length, 1, 'told once');
    } finally {
      await reader.quit();
    }
  });
});

test('the host takes a picture in pieces, keeps what it read, and refuses what does not fit', async () => {
  const reader = await startReader();
  try {
    const book = 'a'.repeat(64);
    const call = (args, text) =>
      reader.invoke('recognize_page', { book, page: 1, languages: 'eng', ...args }, { text, timeout: 30000 });
    // A blank grey picture of 200 × 100 in two pieces.
    const picture = { width: 200, height: 100, size: 20000 };
    assert.deepEqual(await call({ ...picture, at: 0 }, 'x'.repeat(12000)), { value: { more: true } });
    assert.deepEqual(await call({ ...picture, at: 12000 }, 'x'.repeat(8000)), {
      value: { words: [], cached: false },
    });
    assert.deepEqual(await call({ ...picture, at: 0 }, 'x'.repeat(20000)), { value: { words: [], cached: true } });
    assert.deepEqual(await reader.invoke('recognized_page', { book, page: 1 }), { value: [] });
    assert.deepEqual(await reader.invoke('recognized_page', { book, page: 2 }), { value: null });
    const refusals = [
      [{ ...picture, size: 19999, at: 0 }, 'x'.repeat(19999), /does not match/],
      [{ ...picture, at: 5 }, 'x'.repeat(100), /./],
      [{ ...picture, at: 0, book: '../../x' }, 'x'.repeat(20000), /book key/],
      [{ ...picture, at: 0, languages: 'eng; rm' }, 'x'.repeat(20000), /languages/],
      [{ width: 8192, height: 8193, size: 8192 * 8193, at: 0 }, 'x', /too large/],
    ];
    for (const [args, text, why] of refusals) {
      const reply = await call(args, text);
      assert.match(reply.error ?? '', why, JSON.stringify(args));
    }
  } finally {
    await reader.quit();
  }
});

test('a changed file is recognised again only where its pages changed', async () => {
  await withTempDir(async (dir) => {
    const book = join(dir, 'book.pdf');
    await writeFile(book, await scannedBookPdf(ENGLISH_PAGES));
    const reader = await startReader({ args: [book] });
    try {
      await waitForView(reader, 'book.pdf', '1 / 3');
      await eventually(
        async () => (await recognitionsRun(reader)) === 3 && (await findState(reader)).progress === '',
        RECOGNITION_MS,
        'the book read through',
      );
      const changed = [...ENGLISH_PAGES.slice(0, 2), ['Chapter Three', '', 'An albatross landed on the railing.']];
      await writeFile(join(dir, 'book.part'), await scannedBookPdf(changed));
      await recordToasts(reader);
      await rename(join(dir, 'book.part'), book);
      await waitForToast(reader, 'book.pdf changed on disk: reloaded');
      await typeInFind(reader, 'albatross');
      await eventually(async () => (await findState(reader)).mark?.page === '3', RECOGNITION_MS, 'the new page found');
      await eventually(async () => (await findState(reader)).progress === '', RECOGNITION_MS, 'read through again');
      assert.equal(await recognitionsRun(reader), 4, 'only the changed page recognised again');
    } finally {
      await reader.quit();
    }
  });
});

test("a screen reader finds a scanned page's recognised words in the page's region", async () => {
  // The bridge to the accessibility bus is off in the other tests; here it is what is tested.
  const reader = await startReader({ args: [fixture('scanned-book.pdf')], env: { NO_AT_BRIDGE: '0' } });
  try {
    await waitForView(reader, 'scanned-book.pdf', '1 / 3');
    await waitForWords(reader, 1, ['lighthouse']);
    const tool = new URL('./tools/accessible_text.py', import.meta.url).pathname;
    const seen = await eventually(
      async () => {
        const { stdout } = await exec('/usr/bin/python3', [tool, 'com.quenby.app', 'lighthouse'], {
          env: reader.env,
          timeout: 30000,
        });
        const found = JSON.parse(stdout);
        return found.word ? found : null;
      },
      20000,
      'the recognised word on the accessibility bus',
    );
    assert.equal(seen.word.region, 'Page 1 of 3', "the word lies in the page's region");
  } finally {
    await reader.quit();
  }
});

/**
 * Whether a thread of `pid` is recognising right now: the recognition lane's
 * thread runs at niceness 19, and is on a processor with some work done.
 */
function recognising(pid) {
  let ids;
  try {
    ids = readdirSync(`/proc/${pid}/task`);
  } catch {
    return false;
  }
  return ids.some((id) => {
    const stat = readProc(pid, `task/${id}/stat`)?.toString('latin1');
    if (!stat) return false;
    // Fields after "(name) ": state is the first, utime the 12th, stime the 13th, nice the 17th.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const ticks = Number(fields[11]) + Number(fields[12]);
    return fields[0] === 'R' && Number(fields[16]) === 19 && ticks >= 20;
  });
}

test('told to end while a page is being recognised, the program ends cleanly and its store stays whole', async () => {
  await withTempDir(async (home) => {
    const launcher = await launcherTellingTheEnd(home);
    const book = fixture('scanned-book.pdf');
    const reader = await startReader({ args: [book], home, binary: launcher.binary });
    try {
      await waitForView(reader, 'scanned-book.pdf', '1 / 3');
      await waitForStoreFile(reader, (store) => store.progress?.[keyOf(book)], 'the book in the store');
      const host = await findHostPid(reader.env.XDG_DATA_HOME);
      await eventually(() => recognising(host), RECOGNITION_MS, 'a page being recognised');
      process.kill(host, 'SIGTERM');
      const status = await launcher.exitStatus(15000);
      assert.equal(status, '0', 'the exit status (128 + n for signal n)');
      const store = JSON.parse(await readFile(reader.storePath, 'utf8'));
      assert.equal(store.progress[keyOf(book)]?.page, 1, 'the reading position kept');
    } finally {
      await reader.quit();
    }

    // The page cut short was not kept as read: each page kept holds its own words.
    const again = await startReader({ args: [book], home });
    try {
      const known = await again.invoke('recognition_book', { path: book });
      const words = ['lighthouse', 'marmalade', 'beam'];
      for (const page of known.value.pages) {
        const kept = await again.invoke('recognized_page', { book: known.value.book, page });
        assert.ok(JSON.stringify(kept.value).includes(words[page - 1]), `page ${page} kept with its words`);
      }
    } finally {
      await again.quit();
    }
  });
});

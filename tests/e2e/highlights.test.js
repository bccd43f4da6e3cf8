// Highlights and notes in the real program, with the real pointer and keys:
// two lines highlighted with H stay on the same words after a restart (on
// the X server's picture too), a note is written, edited, deleted and put
// back, and the PDF file itself is never written.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { execFile } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { copyFile, readFile, rename } from 'node:fs/promises';
import { promisify } from 'node:util';
import { setTimeout as sleep } from 'node:timers/promises';
import { join } from 'node:path';
import { startReader } from './harness.mjs';
import {
  eventually,
  fixture,
  keyOf,
  recordToasts,
  toasts,
  view,
  waitForStoreFile,
  waitForView,
  withTempDir,
} from './reader-helpers.mjs';
import { captureProgramWindow } from './screen.mjs';
import { clickElement, dragBetween, jumpToPage, pressKeys } from './input.mjs';

const SHOTS = process.env.LIRROW_CAPTURE_DIR;
const exec = promisify(execFile);
const hashOf = async (path) =>
  createHash('sha256')
    .update(await readFile(path))
    .digest('hex');

// The layout boxes of the first spans of page `page` holding each of `texts`.
const spanBoxes = (reader, page, texts) =>
  eventually(
    () =>
      reader.run(
        `const region = document.querySelector('#pageHost .page-text[data-page="' + args.page + '"]');
         if (!region) return null;
         const spans = [...region.querySelectorAll('.textLayer span')];
         const boxes = args.texts.map((text) => spans.find((s) => s.textContent.startsWith(text)));
         if (boxes.some((s) => !s)) return null;
         return boxes.map((s) => { const r = s.getBoundingClientRect(); return { left: r.left, right: r.right, top: r.top, bottom: r.bottom }; });`,
        { page, texts },
      ),
    10000,
    `the text of page ${page}`,
  );

// The painted highlight boxes on screen (upright), top to bottom: the program tells where it
// painted each in its page's layer, placed here by that layer's box on screen.
const markBoxes = (reader) =>
  reader.run(
    `return lirrowTest.drawnMarks().map((b) => {
       const c = document.querySelector('#pageHost .page-text[data-page="' + b.page + '"] .textLayer').getBoundingClientRect();
       const sx = c.width / b.pageWidth;
       const sy = c.height / b.pageHeight;
       return { left: c.left + b.left * sx, right: c.left + (b.left + b.width) * sx, top: c.top + b.top * sy,
                bottom: c.top + (b.top + b.height) * sy, colour: 'mark-' + b.colour };
     }).sort((a, b) => a.top - b.top);`,
  );

const storedMarks = (data) => Object.values(data.progress).flatMap((entry) => entry.highlights ?? []);

const LINE_ONE = 'Reading a long book on a screen asks for a calm page and a steady light.';
const LINE_TWO = 'Each line here is plain text set in a standard face, so that a reader';
const FIRST = 'Reading a long book';
const SECOND = 'Each line here';

// Drags from the first line's start to the second line's end: both lines whole.
async function selectTwoLines(reader) {
  const [first, second] = await spanBoxes(reader, 2, [FIRST, SECOND]);
  await dragBetween(
    reader,
    [first.left + 1, (first.top + first.bottom) / 2],
    [second.right - 1, (second.top + second.bottom) / 2],
  );
  await eventually(
    async () => (await reader.run('return getSelection().toString();')).includes(SECOND.slice(0, 9)),
    3000,
    'two lines selected',
  );
  return [first, second];
}

// The share of a layout box's pixels (in window pixels) that a warm tint lies over: red well above
// blue (the default colour, amber; at night, a dimmer amber over the dark page).
function tinted(picture, box, dpr, night = false) {
  const [redOverBlue, least] = night ? [25, 40] : [40, 150];
  let count = 0;
  let all = 0;
  for (let y = Math.ceil(box.top * dpr) + 1; y < box.bottom * dpr - 1; y += 1)
    for (let x = Math.ceil(box.left * dpr) + 1; x < box.right * dpr - 1; x += 1) {
      const i = (y * picture.width + x) * 3;
      all += 1;
      if (picture.rgb[i] - picture.rgb[i + 2] >= redOverBlue && picture.rgb[i] >= least) count += 1;
    }
  return count / all;
}

test('two lines highlighted with H lie on the same words after a restart, on screen too; the file is not written', async () => {
  await withTempDir(async (dir) => {
    const book = join(dir, 'reading.pdf');
    await copyFile(fixture('reading.pdf'), book);
    const before = await hashOf(book);
    const home = join(dir, 'home');
    let reader = await startReader({ home, args: [book] });
    let lines;
    let drawn;
    try {
      await waitForView(reader, 'reading.pdf', '1 / 8');
      await recordToasts(reader);
      await pressKeys(reader, ['h']);
      await eventually(
        async () => (await toasts(reader)).some((text) => /select/i.test(text)),
        3000,
        'the no-selection toast',
      );

      await jumpToPage(reader, 2);
      await waitForView(reader, 'reading.pdf', '2 / 8');
      lines = await selectTwoLines(reader);
      await pressKeys(reader, ['h']);
      drawn = await eventually(
        async () => {
          const found = await markBoxes(reader);
          return found.length === 2 ? found : null;
        },
        5000,
        'two highlight boxes',
      );
      assert.equal(await reader.run('return getSelection().toString();'), '', 'the highlight lets go of the selection');
      await reader.run('return lirrowTest.flushStore();');
      const data = await waitForStoreFile(reader, (d) => storedMarks(d).length === 1, 'the highlight stored');
      const [mark] = storedMarks(data);
      assert.equal(mark.page, 2);
      assert.match(
        mark.quote,
        /^Reading a long book on a screen asks for a calm page and a steady light\.\s*Each line here is plain text set in a standard face, so that a reader$/,
      );
      assert.match(mark.prefix, /Chapter One$/);
      assert.match(mark.suffix, /^can select it/);
      assert.equal(mark.quads.length, 2);
      assert.equal(mark.colour, 'amber');
    } finally {
      await reader.quit();
    }

    reader = await startReader({ home, args: [book] });
    try {
      await waitForView(reader, 'reading.pdf', '2 / 8');
      await spanBoxes(reader, 2, [FIRST, SECOND]);
      const boxes = await eventually(
        async () => {
          const found = await markBoxes(reader);
          return found.length === 2 ? found : null;
        },
        8000,
        'the highlight after the restart',
      );
      const shot = await captureProgramWindow(reader.env, { save: SHOTS && join(SHOTS, 'highlight-restart.png') });
      // Where it was drawn before; along each line from its first letter to its last, a pixel or two at
      // most beyond, over the line's height.
      boxes.forEach((box, i) => {
        const line = lines[i];
        for (const side of ['left', 'right', 'top', 'bottom'])
          assert.ok(
            Math.abs(box[side] - drawn[i][side]) <= 0.5,
            `line ${i + 1} ${side} moved: ${box[side]}, ${drawn[i][side]}`,
          );
        for (const side of ['left', 'right'])
          assert.ok(Math.abs(box[side] - line[side]) <= 2, `line ${i + 1} ${side}: ${box[side]} against ${line[side]}`);
        const overlap = Math.min(box.bottom, line.bottom) - Math.max(box.top, line.top);
        assert.ok(overlap >= 0.8 * (line.bottom - line.top), `line ${i + 1} covered over its height`);
      });
      const dpr = await reader.run('return devicePixelRatio;');
      for (const box of boxes)
        assert.ok(tinted(shot, box, dpr) > 0.5, `the line is tinted on screen (${tinted(shot, box, dpr)})`);
      const [, third] = await spanBoxes(reader, 2, [FIRST, 'can select it']);
      assert.ok(tinted(shot, third, dpr) < 0.05, 'the next line is not');
    } finally {
      await reader.quit();
    }
    assert.equal(await hashOf(book), before, "the book's bytes are unchanged");
  });
});

const noteState = (reader) =>
  reader.run(`
    const handle = document.querySelector('#pageHost .mark-handle');
    return {
      handles: document.querySelectorAll('#pageHost .mark-handle').length,
      hasNote: handle?.classList.contains('has-note') ?? false,
      label: handle?.getAttribute('aria-label') ?? null,
      tip: handle?.querySelector('.mark-tip')?.textContent ?? null,
      boxOpen: !document.getElementById('markBox').classList.contains('closed'),
      toast: document.getElementById('toast').textContent,
    };`);

const until = (reader, check, what) =>
  eventually(
    async () => {
      const state = await noteState(reader);
      return check(state) ? state : null;
    },
    5000,
    what,
  );

test('a note is written beside a highlight, edited, deleted and put back; the highlight too', async () => {
  const reader = await startReader({ args: [fixture('reading.pdf')] });
  try {
    await waitForView(reader, 'reading.pdf', '1 / 8');
    await jumpToPage(reader, 2);
    await waitForView(reader, 'reading.pdf', '2 / 8');
    await selectTwoLines(reader);
    // The colour bar by the selection: the second colour highlights in it and becomes the default.
    await eventually(
      () => reader.run("return !document.getElementById('markBar').classList.contains('closed');"),
      3000,
      'the colour bar',
    );
    await clickElement(reader, '#markBar .mark-sage');
    await eventually(async () => (await markBoxes(reader)).length === 2, 5000, 'the highlight');
    assert.match((await markBoxes(reader))[0].colour, /mark-sage/);
    let state = await until(reader, (s) => s.handles === 1 && !s.hasNote, 'a handle without a note');
    assert.match(state.label, /Reading a long book/, 'the handle names the marked words');

    await clickElement(reader, '#pageHost .mark-handle');
    await until(reader, (s) => s.boxOpen, 'the note box');
    await pressKeys(reader, ['F', 'i', 'r', 's', 't', 'Return', 't', 'h', 'o', 'u', 'g', 'h', 't']);
    await pressKeys(reader, ['Escape']);
    state = await until(reader, (s) => !s.boxOpen && s.hasNote, 'the note marked');
    assert.equal(state.tip, 'First\nthought');
    assert.match(state.label, /Reading a long book.*First\s+thought/s, 'the handle reads the note out');

    // Edited: the box opens on the note as it is.
    await clickElement(reader, '#pageHost .mark-handle');
    await until(reader, (s) => s.boxOpen, 'the note box again');
    assert.equal(await reader.run("return document.getElementById('markNoteInput').value;"), 'First\nthought');
    await pressKeys(reader, ['End', 'exclam']);
    await clickElement(reader, '#btnMarkBoxClose');
    state = await until(reader, (s) => s.tip === 'First\nthought!', 'the note edited');

    await reader.run('return lirrowTest.flushStore();');
    await waitForStoreFile(reader, (d) => storedMarks(d)[0]?.note === 'First\nthought!', 'the edited note stored');

    // Deleted, then put back with Ctrl+Z.
    await clickElement(reader, '#pageHost .mark-handle');
    await until(reader, (s) => s.boxOpen, 'the note box to delete');
    await clickElement(reader, '#btnDeleteNote');
    await until(reader, (s) => !s.hasNote && s.handles === 1 && /Undo/.test(s.toast), 'the note gone, Undo offered');
    await pressKeys(reader, ['ctrl+z']);
    await until(reader, (s) => s.tip === 'First\nthought!', 'the note back');

    // The highlight deleted, then put back with the toast's Undo.
    await clickElement(reader, '#pageHost .mark-handle');
    await until(reader, (s) => s.boxOpen, 'the box to delete the highlight');
    await clickElement(reader, '#btnDeleteMark');
    await until(reader, (s) => s.handles === 0, 'the highlight gone');
    assert.equal((await markBoxes(reader)).length, 0);
    await clickElement(reader, '#toast .toast-action');
    state = await until(
      reader,
      (s) => s.handles === 1 && s.tip === 'First\nthought!',
      'the highlight back with its note',
    );
    await reader.run('return lirrowTest.flushStore();');
    await waitForStoreFile(
      reader,
      (d) => storedMarks(d).length === 1 && storedMarks(d)[0].note === 'First\nthought!',
      'the highlight stored again',
    );
  } finally {
    await reader.quit();
  }
});

// The painted boxes of page `page` as fractions of the page: [left, right, top, bottom].
const marksOnPage = (reader, page) =>
  reader.run(
    `return lirrowTest.drawnMarks().filter((b) => b.page === args.page)
       .map((b) => [b.left / b.pageWidth, (b.left + b.width) / b.pageWidth, b.top / b.pageHeight, (b.top + b.height) / b.pageHeight])
       .sort((a, b) => a[2] - b[2]);`,
    { page },
  );

// Each view the page can be in, from the one before: the keys that bring it.
const VIEWS = [
  ['night', ['n']],
  ['day-spread', ['n', 'd']],
  ['zone', ['d', 'u']],
  ['crop', ['Escape', 'c']],
  ['turned-90', ['c', 'r']],
  ['turned-270', ['r']],
];

// A pixel on an A4 page fitted to the window's height, as a fraction of the page's width.
const PIXEL = 1 / 600;

for (const scale of [1, 2]) {
  test(`a highlight lies on the same place of its page in every view at device pixel ratio ${scale}`, async () => {
    // A screen that holds the whole window at either ratio, turned too.
    const reader = await startReader({
      args: [fixture('reading.pdf')],
      env: { GDK_SCALE: String(scale) },
      screen: [1600 * scale, 1100 * scale],
    });
    try {
      await waitForView(reader, 'reading.pdf', '1 / 8');
      await jumpToPage(reader, 2);
      await waitForView(reader, 'reading.pdf', '2 / 8');
      const lines = await selectTwoLines(reader);
      await pressKeys(reader, ['h']);
      const placed = await eventually(
        async () => {
          const marks = await marksOnPage(reader, 2);
          return marks?.length === 2 ? marks : null;
        },
        5000,
        'the highlight',
      );
      const shot = await captureProgramWindow(reader.env, { save: SHOTS && join(SHOTS, `single-dpr${scale}.png`) });
      for (const line of lines) assert.ok(tinted(shot, line, scale) > 0.5, 'the words are tinted on screen');
      for (const [name, keys] of VIEWS) {
        const night = name === 'night';
        await pressKeys(reader, keys, { delay: 400 });
        await eventually(
          async () => {
            const marks = await marksOnPage(reader, 2);
            return (
              marks?.length === 2 &&
              marks.every((box, i) => box.every((edge, j) => Math.abs(edge - placed[i][j]) <= 2 * PIXEL))
            );
          },
          8000,
          `the highlight at its place in the ${name} view`,
        );
        // On the screen, however the page is cut, zoomed or turned, the two lines are tinted and the next is not.
        const [one, two, three] = await spanBoxes(reader, 2, [FIRST, SECOND, 'can select it']);
        const picture = await captureProgramWindow(reader.env, {
          save: SHOTS && join(SHOTS, `${name}-dpr${scale}.png`),
        });
        for (const line of [one, two])
          assert.ok(tinted(picture, line, scale, night) > 0.5, `the ${name} view shows the tint`);
        assert.ok(tinted(picture, three, scale, night) < 0.05, `the ${name} view leaves the next line alone`);
      }
    } finally {
      await reader.quit();
    }
  });
}

// Selects the line of page `page` starting with `text` with the pointer and highlights it with H.
async function highlightLine(reader, page, text) {
  const [line] = await spanBoxes(reader, page, [text]);
  const middle = (line.top + line.bottom) / 2;
  await dragBetween(reader, [line.left + 1, middle], [line.right - 1, middle]);
  await eventually(
    async () => (await reader.run('return getSelection().toString();')).startsWith(text),
    3000,
    `"${text}" selected`,
  );
  const before = (await markBoxes(reader)).length;
  await pressKeys(reader, ['h']);
  await eventually(async () => (await markBoxes(reader)).length > before, 5000, `"${text}" highlighted`);
}

const panelRows = (reader) =>
  reader.run(`
    const panel = document.getElementById('marksPanel');
    return {
      // Open, and slid all the way in.
      open: !panel.classList.contains('closed') && Math.abs(panel.getBoundingClientRect().right - innerWidth) < 1,
      lines: [...document.querySelectorAll('#marksList > *')].map((row) =>
        row.classList.contains('mark-row')
          ? [row.querySelector('.mark-quote').textContent.slice(0, 12), row.querySelector('.outline-page').textContent,
             row.className.match(/mark-(amber|sage|sky|rose)/)[1], row.querySelector('.mark-note-words')?.textContent ?? '']
          : row.textContent),
    };`);

const LABELS = ['i', 'ii', '1', '2', '3', '4'];
const at = (n) => `${LABELS[n - 1]} · ${n} / 6`;

test('the list of highlights: chapters, printed labels, colours and notes; filtered, searched; a click jumps, Alt+Left comes back', async () => {
  const reader = await startReader({ args: [fixture('marking.pdf')] });
  try {
    await waitForView(reader, 'marking.pdf', at(1));
    await highlightLine(reader, 1, 'On page 1');
    for (const n of [4, 5]) {
      await jumpToPage(reader, LABELS[n - 1]);
      await waitForView(reader, 'marking.pdf', at(n));
      await highlightLine(reader, n, `On page ${n}`);
    }
    // Page 5's: the third colour and a note.
    await clickElement(reader, '#pageHost .mark-handle');
    await eventually(() => reader.run("return document.activeElement?.id === 'markNoteInput';"), 3000, 'the note box');
    await clickElement(reader, '#markBoxColours .mark-sky');
    await eventually(
      () => reader.run("return document.activeElement?.id === 'markNoteInput';"),
      3000,
      'the note box again',
    );
    await pressKeys(reader, ['w', 'a', 't', 'c', 'h', 'space', 'h', 'e', 'r', 'o', 'n', 's']);
    await pressKeys(reader, ['Escape']);

    await pressKeys(reader, ['k']);
    let panel = await eventually(
      async () => {
        const state = await panelRows(reader);
        return state.open && state.lines.length === 6 ? state : null;
      },
      5000,
      'the panel filled',
    );
    assert.deepEqual(panel.lines, [
      'Preface',
      ['On page 1 th', 'i', 'amber', ''],
      'The First Chapter',
      ['On page 4 th', '2', 'amber', ''],
      'The Second Chapter',
      ['On page 5 th', '3', 'sky', 'watch herons'],
    ]);
    await captureProgramWindow(reader.env, { save: SHOTS && join(SHOTS, 'panel.png') });

    await clickElement(reader, '#marksColours .mark-sky');
    panel = await eventually(
      async () => {
        const state = await panelRows(reader);
        return state.lines.length === 2 ? state : null;
      },
      3000,
      'the colour filter',
    );
    assert.equal(panel.lines[1][0], 'On page 5 th');
    await clickElement(reader, '#marksColours .mark-sky');
    await clickElement(reader, '#markSearchInput');
    await pressKeys(reader, ['p', 'a', 'g', 'e', 'space', '4']);
    panel = await eventually(
      async () => {
        const state = await panelRows(reader);
        return state.lines.length === 2 ? state : null;
      },
      3000,
      'the search',
    );
    assert.deepEqual(panel.lines[0], 'The First Chapter');
    await pressKeys(reader, ['Escape']);
    await eventually(async () => !(await panelRows(reader)).open, 3000, 'Escape in the search closes the panel');

    await pressKeys(reader, ['k']);
    await eventually(
      async () => {
        const state = await panelRows(reader);
        return state.open && state.lines.length === 2;
      },
      3000,
      'the panel as it was left',
    );
    await clickElement(reader, '#marksList .mark-row');
    await waitForView(reader, 'marking.pdf', at(4));
    assert.equal((await panelRows(reader)).open, false, 'the jump closes the panel');
    await pressKeys(reader, ['alt+Left']);
    await waitForView(reader, 'marking.pdf', at(5));

    // The page overview signs the highlighted pages.
    await pressKeys(reader, ['o']);
    const signed = await eventually(
      async () => {
        const pages = await reader.run(
          "return [...document.querySelectorAll('#overview .ov-page')].map((p) => [Number(p.dataset.page), !!p.querySelector('.ov-sign')]);",
        );
        return pages.length === 6 ? pages.filter(([, sign]) => sign).map(([page]) => page) : null;
      },
      5000,
      'the overview',
    );
    assert.deepEqual(signed, [1, 4, 5]);
    await pressKeys(reader, ['Escape']);
  } finally {
    await reader.quit();
  }
});

// The client box of the words `text` in page `page`'s text layer, as a range over them gives it
// (the first span holding them; its characters may lie in spans of their own).
const wordBoxes = (reader, page, text) =>
  reader.run(
    `const layer = document.querySelector('#pageHost .page-text[data-page="' + args.page + '"] .textLayer');
     for (const span of layer.querySelectorAll('span')) {
       const at = span.textContent.indexOf(args.text);
       if (at < 0) continue;
       const range = document.createRange();
       const walker = document.createTreeWalker(span, NodeFilter.SHOW_TEXT);
       let seen = 0;
       let started = false;
       for (let node = walker.nextNode(); node; node = walker.nextNode()) {
         const end = seen + node.data.length;
         if (!started && at < end) { range.setStart(node, at - seen); started = true; }
         if (started && at + args.text.length <= end) { range.setEnd(node, at + args.text.length - seen); break; }
         seen = end;
       }
       const r = range.getBoundingClientRect();
       return { left: r.left, right: r.right, top: r.top, bottom: r.bottom };
     }
     return null;`,
    { page, text },
  );

const PART = 'a calm page';

// Whether a drawn box covers the words of `line` (a client box): along the line from their first
// letter to their last, a pixel or two at most beyond; across it over most of its height.
function coversWords(box, line) {
  const overlap = Math.min(box.bottom, line.bottom) - Math.max(box.top, line.top);
  return (
    Math.abs(box.left - line.left) <= 2 &&
    Math.abs(box.right - line.right) <= 2 &&
    overlap >= 0.8 * (line.bottom - line.top)
  );
}

test('a new version with other pages in front: each highlight is found on its words on its new page, one gone is listed as not found', async () => {
  await withTempDir(async (dir) => {
    const book = join(dir, 'book.pdf');
    await copyFile(fixture('reading.pdf'), book);
    const reader = await startReader({ args: [book] });
    try {
      await waitForView(reader, 'book.pdf', '1 / 8');
      await highlightLine(reader, 1, 'The quick brown fox');
      await jumpToPage(reader, 2);
      await waitForView(reader, 'book.pdf', '2 / 8');
      await selectTwoLines(reader);
      await pressKeys(reader, ['h']);
      // Part of a line, from the pointer's place on its words.
      const part = await eventually(() => wordBoxes(reader, 2, PART), 3000, 'the words of the part');
      const middle = (part.top + part.bottom) / 2;
      await dragBetween(reader, [part.left + 1, middle], [part.right - 1, middle]);
      await eventually(async () => (await reader.run('return getSelection().toString();')) === PART, 3000, 'the part');
      await pressKeys(reader, ['h']);
      await eventually(async () => (await markBoxes(reader)).length === 3, 5000, 'three boxes on page 2');
      await reader.run('return lirrowTest.flushStore();');

      // Two other pages put in front, the first one left out; the file replaced by a rename as most writers save.
      const next = join(dir, 'next.pdf');
      await exec('qpdf', ['--empty', '--pages', fixture('text.pdf'), '1-2', book, '2-z', '--', next]);
      await rename(next, book);
      await waitForView(reader, 'book.pdf', '2 / 9');
      await jumpToPage(reader, 3);
      await waitForView(reader, 'book.pdf', '3 / 9');
      const [first, second] = await spanBoxes(reader, 3, [FIRST, SECOND]);
      const words = await wordBoxes(reader, 3, PART);
      await eventually(
        async () => {
          const boxes = await markBoxes(reader);
          return (
            boxes.length === 3 && [first, second, words].every((line) => boxes.some((box) => coversWords(box, line)))
          );
        },
        8000,
        'the highlights on their words on page 3',
      );
      await captureProgramWindow(reader.env, { save: SHOTS && join(SHOTS, 'found-again.png') });
      await reader.run('return lirrowTest.flushStore();');
      const data = await waitForStoreFile(
        reader,
        (d) => storedMarks(d).length === 3 && storedMarks(d).every((m) => !m.anchor),
        'the highlights found again, stored',
      );
      const stored = storedMarks(data);
      assert.equal(Object.keys(data.progress).length, 1, 'one progress entry, under the new key');
      assert.deepEqual(stored.map((m) => [m.page, Boolean(m.lost)]).sort(), [
        [1, true],
        [3, false],
        [3, false],
      ]);

      await pressKeys(reader, ['k']);
      const panel = await eventually(
        async () => {
          const state = await panelRows(reader);
          return state.open && state.lines.length === 4 ? state : null;
        },
        5000,
        'the list',
      );
      assert.deepEqual(
        panel.lines.map((line) => (Array.isArray(line) ? line[0] : line)),
        ['Reading a lo', 'a calm page', 'Not found in this version', 'The quick br'],
      );
    } finally {
      await reader.quit();
    }
  });
});

test('a file rewritten while the reader was closed keeps its highlights: found again on their new page at the next open', async () => {
  await withTempDir(async (dir) => {
    const book = join(dir, 'book.pdf');
    await copyFile(fixture('reading.pdf'), book);
    const home = join(dir, 'home');
    let reader = await startReader({ home, args: [book] });
    try {
      await waitForView(reader, 'book.pdf', '1 / 8');
      await jumpToPage(reader, 2);
      await waitForView(reader, 'book.pdf', '2 / 8');
      await selectTwoLines(reader);
      await pressKeys(reader, ['h']);
      await eventually(async () => (await markBoxes(reader)).length === 2, 5000, 'the highlight drawn');
      await reader.run('return lirrowTest.flushStore();');
      await waitForStoreFile(reader, (d) => storedMarks(d).length === 1, 'the highlight stored');
    } finally {
      await reader.quit();
    }

    // While the reader is closed, a page is put in front: the file's size, and so its key, changes.
    const next = join(dir, 'next.pdf');
    await exec('qpdf', ['--empty', '--pages', fixture('text.pdf'), '1', book, '1-z', '--', next]);
    await rename(next, book);
    reader = await startReader({ home, args: [book] });
    try {
      await eventually(
        async () => {
          const shown = await view(reader);
          return shown.title === 'book.pdf' && shown.indicator.endsWith('/ 9') && shown.bitmap;
        },
        15000,
        'the new version on screen',
      );
      await jumpToPage(reader, 3);
      await waitForView(reader, 'book.pdf', '3 / 9');
      const [first, second] = await spanBoxes(reader, 3, [FIRST, SECOND]);
      await eventually(
        async () => {
          const boxes = await markBoxes(reader);
          return boxes.length === 2 && [first, second].every((line) => boxes.some((box) => coversWords(box, line)));
        },
        8000,
        'the highlight on its words on page 3',
      );
      await reader.run('return lirrowTest.flushStore();');
      const data = await waitForStoreFile(
        reader,
        (d) => storedMarks(d).length === 1 && storedMarks(d)[0].page === 3 && !storedMarks(d)[0].anchor,
        'the highlight found again, stored on its new page',
      );
      assert.equal(Object.keys(data.progress).length, 1, 'one progress entry, under the new key');
    } finally {
      await reader.quit();
    }
  });
});

/** Waits for the native save dialog titled `title`, then types `path` into its name field and presses Return. */
async function answerSaveDialog(reader, title, path) {
  const windows = await eventually(
    () =>
      exec('xdotool', ['search', '--name', `^${title}$`], { env: reader.env })
        .then(({ stdout }) => stdout.trim())
        .catch(() => ''),
    10000,
    'the save dialog',
  );
  const dialog = windows.split('\n')[0];
  await exec('xdotool', ['windowfocus', '--sync', dialog], { env: reader.env });
  await exec('xdotool', ['key', 'ctrl+a'], { env: reader.env });
  await exec('xdotool', ['type', '--delay', '5', path], { env: reader.env });
  await exec('xdotool', ['key', 'Return'], { env: reader.env });
}

const MARKDOWN_DIALOG = 'Save the highlights as Markdown';
const PDF_DIALOG = 'Save a copy of the PDF with the highlights';

test('the highlights exported as Markdown: title, chapters, quotes with printed labels, notes; a folder that refuses says so', async () => {
  await withTempDir(async (dir) => {
    const book = join(dir, 'marking.pdf');
    await copyFile(fixture('marking.pdf'), book);
    const before = await hashOf(book);
    const reader = await startReader({ args: [book] });
    try {
      await waitForView(reader, 'marking.pdf', at(1));
      await recordToasts(reader);
      await highlightLine(reader, 1, 'On page 1');
      await jumpToPage(reader, LABELS[3]);
      await waitForView(reader, 'marking.pdf', at(4));
      await highlightLine(reader, 4, 'On page 4');
      await clickElement(reader, '#pageHost .mark-handle');
      await eventually(
        () => reader.run("return document.activeElement?.id === 'markNoteInput';"),
        3000,
        'the note box',
      );
      await pressKeys(reader, ['s', 'e', 'e', 'space', 'a', 'l', 's', 'o', 'Return', 'p', 'period', '9']);
      await pressKeys(reader, ['Escape']);

      await pressKeys(reader, ['k']);
      await eventually(async () => (await panelRows(reader)).open, 3000, 'the panel');
      await clickElement(reader, '#btnExportMarkdown');
      const target = join(dir, 'notes.md');
      await answerSaveDialog(reader, MARKDOWN_DIALOG, target);
      await eventually(async () => (await toasts(reader)).includes('Saved as notes.md'), 5000, 'the saved toast');
      assert.equal(
        await readFile(target, 'utf8'),
        [
          '# A Book to Mark',
          '## Preface',
          '> On page 1 the heron waits by the reeds and watches the water.\n>\n> — page i',
          '## The First Chapter',
          '> On page 4 the heron waits by the reeds and watches the water.\n>\n> — page 2',
          'see also\np.9',
        ].join('\n\n') + '\n',
      );

      // A folder that takes no file: the toast names why, and nothing is left there.
      await clickElement(reader, '#btnExportMarkdown');
      await answerSaveDialog(reader, MARKDOWN_DIALOG, '/proc/notes.md');
      const refused = await eventually(
        async () =>
          (await toasts(reader)).find((text) => text.startsWith('Could not save: cannot write in the folder /proc')),
        5000,
        'the refusal',
      );
      assert.match(refused, /\(os error \d+\)/);
    } finally {
      await reader.quit();
    }
    assert.equal(await hashOf(book), before, "the book's bytes are unchanged");
  });
});

// Answers GTK's question whether to replace an existing file with its Replace button (Alt+R).
async function confirmReplace(reader) {
  await sleep(600);
  await exec('xdotool', ['key', 'alt+r'], { env: reader.env });
}

// Words of a document's page as poppler reads them: [{ word, xMin, yMin, xMax, yMax }] in user space, y up.
async function popplerWords(path, page) {
  const { stdout } = await exec('pdftotext', ['-bbox', '-f', String(page), '-l', String(page), path, '-']);
  const height = Number(stdout.match(/<page width="[\d.]+" height="([\d.]+)"/)[1]);
  return [
    ...stdout.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g),
  ].map(([, x0, y0, x1, y1, word]) => ({ word, xMin: +x0, xMax: +x1, yMin: height - +y1, yMax: height - +y0 }));
}

// The highlight annotations of each page, as qpdf reads them.
async function highlightAnnotations(path) {
  await exec('qpdf', ['--check', path]);
  const { stdout } = await exec('qpdf', ['--json=2', '--json-key=pages', '--json-key=qpdf', path], {
    maxBuffer: 64 * 1024 * 1024,
  });
  const json = JSON.parse(stdout);
  const get = (ref) => json.qpdf[1][`obj:${ref}`].value;
  return json.pages.map((page) =>
    (get(page.object)['/Annots'] ?? []).map(get).filter((annot) => annot['/Subtype'] === '/Highlight'),
  );
}

test('a copy with highlights: real annotations over the words, the note as contents; the original never written', async () => {
  await withTempDir(async (dir) => {
    const copy = join(dir, 'copy.pdf');
    const book = join(dir, 'reading.pdf');
    await copyFile(fixture('reading.pdf'), book);
    const before = await hashOf(book);
    const reader = await startReader({ args: [book] });
    try {
      await waitForView(reader, 'reading.pdf', '1 / 8');
      await recordToasts(reader);
      await jumpToPage(reader, 2);
      await waitForView(reader, 'reading.pdf', '2 / 8');
      await selectTwoLines(reader);
      await pressKeys(reader, ['h']);
      await eventually(async () => (await markBoxes(reader)).length === 2, 5000, 'the highlight');
      await clickElement(reader, '#pageHost .mark-handle');
      await eventually(
        () => reader.run("return document.activeElement?.id === 'markNoteInput';"),
        3000,
        'the note box',
      );
      await pressKeys(reader, ['c', 'a', 'l', 'm']);
      await pressKeys(reader, ['Escape']);

      await pressKeys(reader, ['k']);
      await eventually(async () => (await panelRows(reader)).open, 3000, 'the panel');
      // The dialog offers the book's own file: the host refuses to write over it.
      await clickElement(reader, '#btnExportPdf');
      await answerSaveDialog(reader, PDF_DIALOG, book);
      // GTK asks whether to replace the existing file: the reader says yes.
      await confirmReplace(reader);
      await eventually(
        async () =>
          (await toasts(reader)).some((text) =>
            text.startsWith('Could not save: the document itself is never written'),
          ),
        8000,
        'the refusal to write over the book',
      );
      assert.equal(await hashOf(book), before, 'the book untouched');

      await clickElement(reader, '#btnExportPdf');
      await answerSaveDialog(reader, PDF_DIALOG, copy);
      await eventually(async () => (await toasts(reader)).includes('Saved as copy.pdf'), 8000, 'the saved toast');
    } finally {
      await reader.quit();
    }
    assert.equal(await hashOf(book), before, "the book's bytes are unchanged");

    const pages = await highlightAnnotations(copy);
    assert.deepEqual(
      pages.map((annots) => annots.length),
      [0, 1, 0, 0, 0, 0, 0, 0],
    );
    const [annot] = pages[1];
    assert.equal(annot['/Contents'], 'u:calm');
    const quads = [];
    for (let i = 0; i < annot['/QuadPoints'].length; i += 8) quads.push(annot['/QuadPoints'].slice(i, i + 8));
    assert.equal(quads.length, 2);
    // Each line's words, as poppler finds them, lie under the quad of their line, which ends where they do.
    const words = await popplerWords(copy, 2);
    const lines = [LINE_ONE, LINE_TWO].map((text) => {
      const parts = text.split(' ');
      const first = words.findIndex((w, i) => parts.every((part, k) => words[i + k]?.word === part));
      return words.slice(first, first + parts.length);
    });
    lines.forEach((line, i) => {
      const [x1, y1, x2, , , y3] = quads[i];
      const left = line[0].xMin;
      const right = line[line.length - 1].xMax;
      assert.ok(
        Math.abs(x1 - left) <= 1.5 && Math.abs(x2 - right) <= 1.5,
        `line ${i + 1}: ${x1}–${x2} against ${left}–${right}`,
      );
      for (const word of line)
        assert.ok(word.yMin >= y3 - 1.5 && word.yMax <= y1 + 1.5, `"${word.word}" within the quad's height`);
    });
  });
});

test('highlights the store cannot read are set aside in their entry, never dropped; the sound ones show', async () => {
  const key = keyOf(fixture('reading.pdf'));
  const sound = {
    id: 'kept',
    page: 1,
    quads: [[60, 740, 300, 740, 60, 720, 300, 720]],
    quote: 'The quick brown fox',
    prefix: '',
    suffix: ' jumps',
    colour: 'rose',
    note: '',
    created: 1,
    changed: 1,
  };
  const broken = [{ id: 'no quads', page: 1, quote: 'x' }, 'not a highlight'];
  const reader = await startReader({
    args: [fixture('reading.pdf')],
    beforeLaunch(env) {
      const folder = join(env.XDG_DATA_HOME, 'com.quenby.app');
      mkdirSync(folder, { recursive: true, mode: 0o700 });
      const entry = { page: 1, zoom: 1, ts: 1, highlights: [sound, ...broken] };
      writeFileSync(join(folder, 'data.json'), JSON.stringify({ progress: { [key]: entry }, migrated: true }), {
        mode: 0o600,
      });
    },
  });
  try {
    await waitForView(reader, 'reading.pdf', '1 / 8');
    await eventually(async () => (await markBoxes(reader)).length === 1, 8000, 'the sound highlight drawn');
    await reader.run('return lirrowTest.flushStore();');
    const data = await waitForStoreFile(
      reader,
      (d) => Array.isArray(d.progress[key]?.highlightsAside),
      'the broken ones set aside',
    );
    assert.deepEqual(data.progress[key].highlights, [sound]);
    assert.deepEqual(data.progress[key].highlightsAside, broken);
  } finally {
    await reader.quit();
  }
});

test('in spread view a passage over both pages becomes one highlight a page, linked as one passage', async () => {
  const reader = await startReader({ args: [fixture('reading.pdf')] });
  try {
    await waitForView(reader, 'reading.pdf', '1 / 8');
    await jumpToPage(reader, 2);
    await waitForView(reader, 'reading.pdf', '2 / 8');
    await pressKeys(reader, ['d']);
    await waitForView(reader, 'reading.pdf', '2-3 / 8');
    const [last] = await eventually(
      () =>
        reader.run(
          `const spans = [...document.querySelectorAll('#pageHost .page-text[data-page="2"] .textLayer span:not(.glyph)')].filter((s) => s.textContent.trim());
           if (spans.length === 0) return null;
           const r = spans[spans.length - 1].getBoundingClientRect();
           return [{ left: r.left, top: r.top, bottom: r.bottom }];`,
        ),
      10000,
      "page 2's last line",
    );
    const [first] = await spanBoxes(reader, 3, ['Page 3']);
    await dragBetween(
      reader,
      [last.left + 1, (last.top + last.bottom) / 2],
      [first.right - 1, (first.top + first.bottom) / 2],
    );
    await eventually(
      async () => /again later on\.[\s\S]*Page 3/.test(await reader.run('return getSelection().toString();')),
      3000,
      'the passage over both pages selected',
    );
    await pressKeys(reader, ['h']);
    await eventually(
      async () => {
        const pages = new Set((await reader.run('return lirrowTest.drawnMarks();')).map((box) => box.page));
        return pages.has(2) && pages.has(3);
      },
      5000,
      'a highlight on each page',
    );
    await reader.run('return lirrowTest.flushStore();');
    const data = await waitForStoreFile(reader, (d) => storedMarks(d).length === 2, 'two highlights stored');
    const [left, right] = storedMarks(data).sort((a, b) => a.page - b.page);
    assert.deepEqual([left.page, right.page], [2, 3]);
    assert.ok(left.passage && left.passage === right.passage, 'linked as one passage');
    assert.match(left.quote, /again later on\.$/);
    assert.equal(right.quote, 'Page 3');
  } finally {
    await reader.quit();
  }
});

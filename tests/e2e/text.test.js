// The page's text in the real program, with real X input: selecting and
// copying, finding, following links, and going back over jumps.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { availableParallelism } from 'node:os';
import { promisify } from 'node:util';
import { setTimeout as sleep } from 'node:timers/promises';
import { startReader } from './harness.mjs';
import { fakeHandlers } from './handlers.mjs';
import {
  eventually,
  fixture,
  recordToasts,
  view,
  waitForIndicator,
  waitForSettledTurn,
  waitForToast,
  waitForView,
  withTempDir,
} from './reader-helpers.mjs';
import { captureProgramWindow, inkPixels } from './screen.mjs';
import { clickAt, clickAtFraction, ctrlWheel, dragBetween, focusProgram, pointAt, pressKeys } from './input.mjs';
import { LONG_BOOK, READING } from '../fixtures/make-fixtures.mjs';

const exec = promisify(execFile);
const clipboard = async (reader) =>
  (await exec('xclip', ['-o', '-selection', 'clipboard'], { env: reader.env })).stdout;

/** Waits for the text layer of `page` and resolves with the layout box of the first span holding `text`. */
function waitForText(reader, page, text, ms = 10000) {
  return eventually(
    () =>
      reader.run(
        `
    const region = document.querySelector('#pageHost .page-text[data-page="' + args.page + '"]');
    const span = region && [...region.querySelectorAll('.textLayer span')].find((s) => s.textContent.includes(args.text));
    if (!span) return null;
    const r = span.getBoundingClientRect();
    return { x: r.x, y: r.y, w: r.width, h: r.height };`,
        { page, text },
      ),
    ms,
    `"${text}" in the text of page ${page}`,
  );
}

const findState = (reader) =>
  reader.run(`
  return {
    open: !document.getElementById('findBox').classList.contains('closed'),
    status: document.getElementById('findStatus').textContent,
    marks: document.querySelectorAll('#pageHost .highlight').length,
    current: [...document.querySelectorAll('#pageHost .highlight.selected')].map((m) => m.closest('.page-text').dataset.page),
  };`);

const waitForFind = (reader, status, page) =>
  eventually(
    async () => {
      const state = await findState(reader);
      const v = await view(reader);
      return state.status === status && state.current.includes(String(page)) && v.indicator.startsWith(`${page} /`)
        ? state
        : null;
    },
    10000,
    `find at "${status}" on page ${page}`,
  );

/** Pixels of the window-pixel rectangle tinted by a mark or a selection over white paper: warm and darker than paper. */
function tintedPixels(picture, { x, y, w, h }) {
  let count = 0;
  for (let row = Math.floor(y); row < y + h; row++) {
    for (let col = Math.floor(x); col < x + w; col++) {
      const i = (row * picture.width + col) * 3;
      const [r, b] = [picture.rgb[i], picture.rgb[i + 2]];
      if (r - b >= 25 && r > 150) count++;
    }
  }
  return count;
}

const windowRect = async (reader, box) => {
  const dpr = await reader.run('return devicePixelRatio;');
  return { x: box.x * dpr, y: box.y * dpr, w: box.w * dpr, h: box.h * dpr };
};

test('a drag selects a sentence and Ctrl+C copies exactly it; a click still turns; Ctrl+A takes the page', async () => {
  const reader = await startReader({ args: [fixture('reading.pdf')] });
  try {
    await waitForView(reader, 'reading.pdf', '1 / 8');
    const box = await waitForText(reader, 1, READING.sentence);
    const middle = box.y + box.h / 2;
    await dragBetween(reader, [box.x + 1, middle], [box.x + box.w - 1, middle]);
    await eventually(
      async () => (await reader.run('return getSelection().toString();')) === READING.sentence,
      3000,
      'the sentence selected',
    );
    assert.equal((await view(reader)).indicator, '1 / 8', 'the drag turns nothing');

    const shot = await captureProgramWindow(reader.env, {
      save: process.env.LIRROW_TEXT_SHOTS && `${process.env.LIRROW_TEXT_SHOTS}/selected.ppm`,
    });
    const tinted = tintedPixels(shot, await windowRect(reader, box));
    assert.ok(tinted > box.w * box.h * 0.3, `the selection shows in the theme's colour (${tinted} pixels)`);

    await pressKeys(reader, ['ctrl+c']);
    assert.equal(
      await eventually(async () => (await clipboard(reader)) || null, 3000, 'the clipboard'),
      READING.sentence,
    );

    // A drag that starts in the edge zone does not turn; a click there still does, and clears the selection.
    const [w, h] = await reader.run('return [innerWidth, innerHeight];');
    await dragBetween(reader, [w * 0.96, h * 0.4], [w * 0.7, h * 0.45]);
    await sleep(700);
    assert.equal((await view(reader)).indicator, '1 / 8', 'a drag from the edge does not turn');
    await clickAtFraction(reader, 0.95, 0.5);
    await waitForIndicator(reader, '2 / 8');
    await waitForSettledTurn(reader);
    assert.equal(await reader.run('return getSelection().toString();'), '', 'the turn cleared the selection');

    await waitForText(reader, 2, 'Chapter One');
    await pressKeys(reader, ['ctrl+a']);
    const all = await reader.run('return getSelection().toString();');
    assert.match(all, /^Page 2\s+Chapter One\s+Reading a long book/);
    assert.ok(!all.includes('Contents'), 'only the page on screen');
  } finally {
    await reader.quit();
  }
});

test('Ctrl+F finds a word on later pages, marks it, steps and wraps; Escape closes first', async () => {
  const reader = await startReader({ args: [fixture('reading.pdf')] });
  try {
    await waitForView(reader, 'reading.pdf', '1 / 8');
    await recordToasts(reader);
    await pressKeys(reader, ['ctrl+f']);
    await eventually(async () => (await findState(reader)).open, 3000, 'the find field');
    await focusProgram(reader);
    await exec('xdotool', ['type', '--delay', '30', READING.rareWord], { env: reader.env });
    const first = await waitForFind(reader, '1 of 4', 3);
    assert.equal(first.marks, 1);
    await waitForSettledTurn(reader);

    const markBox = await reader.run(`
      const r = document.querySelector('#pageHost .highlight.selected').getBoundingClientRect();
      return { x: r.x, y: r.y, w: r.width, h: r.height };`);
    const shot = await captureProgramWindow(reader.env, {
      save: process.env.LIRROW_TEXT_SHOTS && `${process.env.LIRROW_TEXT_SHOTS}/found.ppm`,
    });
    const tinted = tintedPixels(shot, await windowRect(reader, markBox));
    assert.ok(tinted > markBox.w * markBox.h * 0.3, `the match is marked on the screen (${tinted} pixels)`);

    // Page 5 holds two matches: the current one is marked more strongly than the other.
    await pressKeys(reader, ['Return']);
    const second = await waitForFind(reader, '2 of 4', 5);
    assert.equal(second.marks, 2);
    await pressKeys(reader, ['Return']);
    await waitForFind(reader, '3 of 4', 5);
    await pressKeys(reader, ['F3']);
    await waitForFind(reader, '4 of 4', 7);
    await pressKeys(reader, ['Return']);
    await waitForFind(reader, '1 of 4', 3);
    await waitForToast(reader, 'Reached the end; continued from the beginning');
    await pressKeys(reader, ['shift+Return']);
    await waitForFind(reader, '4 of 4', 7);
    await waitForToast(reader, 'Reached the beginning; continued from the end');

    // Keys typed into the field stay there.
    await pressKeys(reader, ['ctrl+a', 'BackSpace']);
    await exec('xdotool', ['type', '--delay', '20', 'r d zzzq'], { env: reader.env });
    await eventually(async () => (await findState(reader)).status === 'No matches', 10000, 'No matches');
    assert.equal((await view(reader)).indicator, '7 / 8', 'typing turns nothing');

    await pressKeys(reader, ['Escape']);
    await eventually(async () => !(await findState(reader)).open, 3000, 'the find field closed');
    assert.equal((await findState(reader)).marks, 0);

    // Through the top bar's button, with regular-expression characters and a query of 10,000 characters.
    const findButton = () =>
      reader.run(`const button = document.getElementById('btnFind');
      return [button.getAttribute('aria-label'), button.getAttribute('aria-pressed')];`);
    assert.deepEqual(await findButton(), ['Find', 'false'], 'the closed field leaves the find switch off');
    await reader.run("document.getElementById('btnFind').click();");
    assert.deepEqual(await findButton(), ['Find', 'true'], 'the open field shows the find switch on');
    await reader.run(`const input = document.getElementById('findInput');
      input.value = '.*(' + 'a'.repeat(10000); input.dispatchEvent(new Event('input'));`);
    await eventually(
      async () => (await findState(reader)).status === 'No matches',
      10000,
      'No matches for a long query',
    );

    // A document with pictures only says so.
    await reader.launchAgain([fixture('jpx.pdf')]);
    await eventually(async () => (await view(reader)).title === 'jpx.pdf', 15000, 'jpx.pdf open');
    await pressKeys(reader, ['ctrl+f']);
    // Typed only once the field has the keyboard, as a user sees it: keys before that are the reader's.
    await eventually(
      () => reader.run("return document.activeElement?.id === 'findInput';"),
      5000,
      'the find field focused',
    );
    await focusProgram(reader);
    await exec('xdotool', ['type', '--delay', '30', 'page'], { env: reader.env });
    // It comes once recognition has read the pages and found no words either:
    // tesseract runs at the lowest priority, so a busy machine makes it wait.
    await eventually(
      async () => (await findState(reader)).status === 'This document has no text to search',
      30000,
      'the no-text message',
    );
  } finally {
    await reader.quit();
  }
});

test('a long book is counted on the processors there are: the same matches in reading order, from the reader’s page round', async () => {
  const reader = await startReader({ args: [fixture('long-book.pdf')] });
  try {
    await waitForView(reader, 'long-book.pdf', `1 / ${LONG_BOOK.pages}`);
    await pressKeys(reader, ['ctrl+g']);
    await focusProgram(reader);
    await exec('xdotool', ['type', '--delay', '30', String(LONG_BOOK.startPage)], { env: reader.env });
    await pressKeys(reader, ['Return']);
    await waitForIndicator(reader, `${LONG_BOOK.startPage} / ${LONG_BOOK.pages}`);
    await waitForSettledTurn(reader);

    await pressKeys(reader, ['ctrl+f']);
    await eventually(async () => (await findState(reader)).open, 3000, 'the find field');
    await focusProgram(reader);
    await exec('xdotool', ['type', '--delay', '30', LONG_BOOK.rareWord], { env: reader.env });
    // Every match in reading order, the first after the reader's page first.
    const matches = Object.entries(LONG_BOOK.rareOn).flatMap(([page, times]) => Array(times).fill(Number(page)));
    const total = matches.length;
    const firstAfter = matches.findIndex((page) => page >= LONG_BOOK.startPage);
    await waitForFind(reader, `${firstAfter + 1} of ${total}`, matches[firstAfter]);
    await waitForSettledTurn(reader);
    const markBox = await reader.run(`
      const r = document.querySelector('#pageHost .highlight.selected').getBoundingClientRect();
      return { x: r.x, y: r.y, w: r.width, h: r.height };`);
    const shot = await captureProgramWindow(reader.env, {
      save: process.env.LIRROW_TEXT_SHOTS && `${process.env.LIRROW_TEXT_SHOTS}/found-in-long-book.ppm`,
    });
    const tinted = tintedPixels(shot, await windowRect(reader, markBox));
    assert.ok(tinted > markBox.w * markBox.h * 0.3, `the match is marked on the screen (${tinted} pixels)`);
    for (let step = 1; step <= total; step++) {
      const at = (firstAfter + step) % total;
      await pressKeys(reader, ['Return']);
      await waitForFind(reader, `${at + 1} of ${total}`, matches[at]);
    }

    // Companions read pages where there are processors for them (three at least: one is the
    // interface's, one the document's own worker), and ended once the book was read.
    const companions = await eventually(
      async () => {
        const facts = await reader.run('return lirrowTest.textCompanions();');
        return facts.running === 0 ? facts : null;
      },
      10000,
      'the companions ended',
    );
    if (availableParallelism() >= 3)
      assert.ok(companions.pagesRead > 0, `companions read ${companions.pagesRead} pages`);
    else assert.equal(companions.pagesRead, 0);

    // A second word finds the text read: the same order, no companion started again.
    await pressKeys(reader, ['ctrl+a', 'BackSpace']);
    await exec('xdotool', ['type', '--delay', '20', `${LONG_BOOK.pages}`], { env: reader.env });
    await waitForFind(reader, '1 of 1', LONG_BOOK.pages);
    assert.equal((await reader.run('return lirrowTest.textCompanions();')).running, 0);
    await pressKeys(reader, ['Escape']);
    await eventually(async () => !(await findState(reader)).open, 3000, 'the find field closed');
  } finally {
    await reader.quit();
  }
});

test('links: a contents link jumps and Alt+Left returns; the web link reaches the browser, a file link nothing', async () => {
  await withTempDir(async (home) => {
    const handed = await fakeHandlers(home, ['text/plain', 'application/octet-stream']);
    const reader = await startReader({ args: [fixture('reading.pdf')], home });
    try {
      await waitForView(reader, 'reading.pdf', '1 / 8');
      const chapter = await waitForText(reader, 1, 'Chapter Two');
      await pointAt(reader, chapter.x + 10, chapter.y + chapter.h / 2);
      assert.equal(
        await reader.run(
          `
        const link = document.elementFromPoint(args.x, args.y);
        return link.classList.contains('page-link') && getComputedStyle(link).cursor;`,
          { x: chapter.x + 10, y: chapter.y + chapter.h / 2 },
        ),
        'pointer',
      );
      await clickAt(reader, chapter.x + 10, chapter.y + chapter.h / 2);
      await waitForIndicator(reader, '5 / 8');
      await pressKeys(reader, ['alt+Left']);
      await waitForIndicator(reader, '1 / 8');
      // The page fits the window: going back moves nothing.
      assert.deepEqual(await waitForText(reader, 1, 'Chapter Two'), chapter, "the link's line where it was");
      assert.deepEqual(
        await reader.run("const s = document.getElementById('stage'); return [s.scrollTop, s.scrollLeft];"),
        [0, 0],
      );
      await pressKeys(reader, ['alt+Right']);
      await waitForIndicator(reader, '5 / 8');
      await pressKeys(reader, ['alt+Left']);
      await waitForIndicator(reader, '1 / 8');

      const web = await waitForText(reader, 1, 'Visit the web page');
      assert.equal(
        await reader.run(`return document.elementFromPoint(args.x, args.y).title;`, {
          x: web.x + 10,
          y: web.y + web.h / 2,
        }),
        READING.webUrl,
        'the address shows as a tooltip',
      );
      await clickAt(reader, web.x + 10, web.y + web.h / 2);
      assert.equal(await eventually(async () => (await handed()).trim() || null, 5000, 'the browser'), READING.webUrl);

      const file = await waitForText(reader, 1, 'Open a local file');
      await clickAt(reader, file.x + 10, file.y + file.h / 2);
      await sleep(1500);
      assert.equal((await handed()).trim(), READING.webUrl, 'the file link reached nothing');
      assert.ok((await view(reader)).indicator.startsWith('1 /'), 'nor did it turn or jump');
    } finally {
      await reader.quit();
    }
  });
});

test("zone zoom's band carries the page's text: over its ink, selected by a drag and copied; its links work", async () => {
  const reader = await startReader({ args: [fixture('reading.pdf')] });
  try {
    await waitForView(reader, 'reading.pdf', '1 / 8');
    const onPage = await waitForText(reader, 1, READING.sentence);
    await recordToasts(reader);
    await pressKeys(reader, ['u']);
    await waitForToast(reader, 'Top zoom · tap same zone or U to restore');
    await eventually(
      () => reader.run('return !!document.querySelector(\'#pageHost .part-zoom-wrap .page-text[data-page="1"]\');'),
      5000,
      "the band's text region",
    );
    const box = await waitForText(reader, 1, READING.sentence);
    assert.ok(box.w > onPage.w * 1.5, `the band's text is enlarged with it (${box.w} against ${onPage.w} px)`);
    assert.equal(
      await reader.run("return document.querySelector('#pageHost .page-text').getAttribute('aria-label');"),
      'Page 1 of 8',
    );
    // The toast lies over the band's top: measured once it has faded.
    await eventually(
      () => reader.run("return getComputedStyle(document.getElementById('toast')).opacity === '0';"),
      8000,
      'the toast gone',
    );
    assertOverInk(await inkUnderText(reader, box, 'zone-top'), 'the band');

    const middle = box.y + box.h / 2;
    await dragBetween(reader, [box.x + 1, middle], [box.x + box.w - 1, middle]);
    await eventually(
      async () => (await reader.run('return getSelection().toString();')) === READING.sentence,
      3000,
      'the sentence selected',
    );
    const shot = await captureProgramWindow(reader.env, {
      save: process.env.LIRROW_TEXT_SHOTS && `${process.env.LIRROW_TEXT_SHOTS}/zone-selected.ppm`,
    });
    const tinted = tintedPixels(shot, await windowRect(reader, box));
    assert.ok(tinted > box.w * box.h * 0.3, `the selection shows over the band (${tinted} pixels)`);
    assert.ok(
      await reader.run("return document.getElementById('pageHost').classList.contains('part-top');"),
      'the drag kept zone zoom',
    );
    await pressKeys(reader, ['ctrl+c']);
    assert.equal(
      await eventually(async () => (await clipboard(reader)) || null, 3000, 'the clipboard'),
      READING.sentence,
    );

    const chapter = await waitForText(reader, 1, 'Chapter Two');
    await clickAt(reader, chapter.x + 10, chapter.y + chapter.h / 2);
    await waitForIndicator(reader, '5 / 8');
    assert.equal(
      await reader.run("return !!document.querySelector('.part-zoom-wrap');"),
      false,
      'the jump ended zone zoom',
    );
  } finally {
    await reader.quit();
  }
});

test("a link that names a place shows it at the stage's top when the page is larger than the window; back and forward return to each place", async () => {
  const reader = await startReader({ args: [fixture('reading.pdf')] });
  try {
    await waitForView(reader, 'reading.pdf', '1 / 8');
    // Twelve Ctrl+wheel steps of 10 % each: 314 %.
    const fitted = await reader.run(
      "return document.querySelector('#pageHost canvas.page-layer.base').getBoundingClientRect().width;",
    );
    await ctrlWheel(reader, 12, { up: true });
    await eventually(
      () =>
        reader.run(
          `
      const page = document.querySelector('#pageHost canvas.page-layer.base');
      return document.getElementById('btnZoomReset').textContent === 'Zoom 314%' && !!document.querySelector('#pageHost .page-text')
        && page.getBoundingClientRect().width > args.fitted * 3;`,
          { fitted },
        ),
      5000,
      'the page at 314 %',
    );
    // The contents lie below the window at 300 %: the stage is scrolled to Chapter Three's link (the third) first.
    await reader.run("document.querySelectorAll('#pageHost .page-link')[2].scrollIntoView({ block: 'center' });");
    const chapter = await waitForText(reader, 1, 'Chapter Three');
    const stageTop = await reader.run("return document.getElementById('stage').getBoundingClientRect().top;");
    await clickAt(reader, chapter.x + 10, chapter.y + chapter.h / 2);
    await waitForIndicator(reader, '7 / 8');
    const line = await waitForText(reader, 7, `Here a ${READING.rareWord}`);
    const place = line.y - stageTop;
    assert.ok(place >= 0 && place < 60, `the place's line at the stage's top (${place} px below it)`);

    await pressKeys(reader, ['alt+Left']);
    await waitForIndicator(reader, '1 / 8');
    const back = await waitForText(reader, 1, 'Chapter Three');
    assert.ok(
      Math.abs(back.y - chapter.y) <= 3 && Math.abs(back.x - chapter.x) <= 3,
      `the link's line where it was (${back.x}, ${back.y} against ${chapter.x}, ${chapter.y})`,
    );
    assertOverInk(
      await inkUnderText(reader, chapter, 'back-to-scrolled-contents'),
      'the contents line drawn where it was',
    );

    await pressKeys(reader, ['alt+Right']);
    await waitForIndicator(reader, '7 / 8');
    const again = await waitForText(reader, 7, `Here a ${READING.rareWord}`);
    assert.ok(
      Math.abs(again.y - line.y) <= 3,
      `the named place at the stage's top again (${again.y - stageTop} px below it)`,
    );
    assertOverInk(
      await inkUnderText(reader, line, 'forward-to-named-place'),
      "the named place drawn at the stage's top",
    );
  } finally {
    await reader.quit();
  }
});

/** The ink inside the text's box against the ink in the same box moved past the line's end. */
async function inkUnderText(reader, box, name) {
  const rect = await windowRect(reader, box);
  const shot = await captureProgramWindow(reader.env, {
    save: process.env.LIRROW_TEXT_SHOTS && `${process.env.LIRROW_TEXT_SHOTS}/${name}.ppm`,
  });
  const beside = rect.w > rect.h ? { ...rect, x: rect.x + rect.w } : { ...rect, y: rect.y + rect.h };
  return { under: inkPixels(shot, rect), beside: inkPixels(shot, beside), area: rect.w * rect.h };
}

const assertOverInk = ({ under, beside, area }, what) => {
  assert.ok(under > area * 0.05, `${what}: the text's box holds the ink (${under} of ${area} pixels)`);
  assert.ok(beside < under * 0.1, `${what}: no ink beside it (${beside} against ${under})`);
};

for (const scale of ['1', '2']) {
  test(`the text lies over the page's ink at GDK_SCALE=${scale}, in spread view and turned`, async () => {
    const reader = await startReader({
      args: [fixture('reading.pdf')],
      env: { GDK_SCALE: scale },
      screen: scale === '2' ? [2400, 1800] : [1600, 1000],
    });
    try {
      await waitForView(reader, 'reading.pdf', '1 / 8');
      assertOverInk(
        await inkUnderText(reader, await waitForText(reader, 1, READING.sentence), `single-${scale}`),
        'single page',
      );

      await pressKeys(reader, ['d', 'Right']);
      await waitForIndicator(reader, '2-3 / 8');
      await waitForSettledTurn(reader);
      const left = await waitForText(reader, 2, 'Chapter One');
      const right = await waitForText(reader, 3, 'Here a quokka');
      const regions = await reader.run(`return [...document.querySelectorAll('#pageHost .page-text')]
        .map((r) => [r.dataset.page, r.getAttribute('aria-label')]);`);
      assert.deepEqual(regions, [
        ['2', 'Page 2 of 8'],
        ['3', 'Page 3 of 8'],
      ]);
      assertOverInk(await inkUnderText(reader, left, `spread-left-${scale}`), 'left page of a spread');
      assertOverInk(await inkUnderText(reader, right, `spread-right-${scale}`), 'right page of a spread');

      await pressKeys(reader, ['d', 'r']);
      await eventually(
        () => reader.run("return document.body.classList.contains('rot90');"),
        5000,
        'the turned interface',
      );
      // The page is drawn again for the turned layout: the line is read once it keeps its place.
      let turned = null;
      await eventually(
        async () => {
          const before = turned;
          await sleep(400);
          turned = await waitForText(reader, 2, 'Chapter One');
          return before && JSON.stringify(before) === JSON.stringify(turned);
        },
        10000,
        'the turned page at rest',
      );
      assert.ok(turned.h > turned.w, 'the line runs down the screen');
      assertOverInk(await inkUnderText(reader, turned, `rot90-${scale}`), 'turned by 90');
    } finally {
      await reader.quit();
    }
  });
}

test("a screen reader finds the page's words in a labelled region, and its links, on the accessibility bus", async () => {
  // The bridge to the accessibility bus is off in the other tests; here it is what is tested.
  const reader = await startReader({ args: [fixture('reading.pdf')], env: { NO_AT_BRIDGE: '0' } });
  try {
    await waitForView(reader, 'reading.pdf', '1 / 8');
    await waitForText(reader, 1, READING.sentence);
    const tool = new URL('./tools/accessible_text.py', import.meta.url).pathname;
    const seen = await eventually(
      async () => {
        const { stdout } = await exec('/usr/bin/python3', [tool, 'com.quenby.app', 'quick'], {
          env: reader.env,
          timeout: 30000,
        });
        const found = JSON.parse(stdout);
        return found.word ? found : null;
      },
      20000,
      'the word on the accessibility bus',
    );
    assert.deepEqual(seen.regions, ['Page 1 of 8']);
    assert.equal(seen.word.region, 'Page 1 of 8', "the word lies in the page's region");
    assert.deepEqual(
      seen.links.sort(),
      [READING.webUrl, ...READING.chapters.map(() => 'Link to another place in this document')].sort(),
    );
  } finally {
    await reader.quit();
  }
});

test('the text stays over its ink on pages cut to the margin crop and in a right-to-left spread', async () => {
  const cut = await startReader({ args: [fixture('margins.pdf')] });
  try {
    await waitForView(cut, 'margins.pdf', '1 / 10');
    await recordToasts(cut);
    await pressKeys(cut, ['Right', 'Right']);
    await waitForIndicator(cut, '3 / 10');
    await pressKeys(cut, ['c']);
    await waitForToast(cut, 'Margins trimmed: one box for odd pages, one for even pages');
    // The toast lies over the title line: measured once it has faded.
    await eventually(
      () => cut.run("return getComputedStyle(document.getElementById('toast')).opacity === '0';"),
      8000,
      'the toast gone',
    );
    assertOverInk(await inkUnderText(cut, await waitForText(cut, 3, 'Chapter page 3'), 'crop-single'), 'a cut page');
    await pressKeys(cut, ['d']);
    await waitForIndicator(cut, '2-3 / 10');
    await waitForSettledTurn(cut);
    assertOverInk(
      await inkUnderText(cut, await waitForText(cut, 2, 'Chapter page 2'), 'crop-left'),
      'the left cut page',
    );
    assertOverInk(
      await inkUnderText(cut, await waitForText(cut, 3, 'Chapter page 3'), 'crop-right'),
      'the right cut page',
    );
  } finally {
    await cut.quit();
  }

  const rtl = await startReader({ args: [fixture('rtl.pdf')] });
  try {
    await waitForView(rtl, 'rtl.pdf', '1 / 8');
    await pressKeys(rtl, ['d', 'Left']);
    await waitForIndicator(rtl, '2-3 / 8');
    await waitForSettledTurn(rtl);
    const later = await waitForText(rtl, 3, '3 · bottom');
    const earlier = await waitForText(rtl, 2, '2 · bottom');
    assert.ok(later.x < earlier.x, "the later page's text is on the left");
    assertOverInk(await inkUnderText(rtl, later, 'rtl-left'), 'the later page, on the left');
    assertOverInk(await inkUnderText(rtl, earlier, 'rtl-right'), 'the earlier page, on the right');
  } finally {
    await rtl.quit();
  }
});

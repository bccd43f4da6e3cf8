// The text layer lies on the drawn words: on a page set in faces unlike the
// stand-in fonts (tests/fixtures/words.mjs), a DOM range over any word and
// find's marks cover the word as poppler boxes it, at the fit zoom, zoomed
// in, in zone zoom and turned with the interface, at device pixel ratios 1 and 2; the mark shows there
// on the X server's picture, and copying gives the page's text as before.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { startReader } from './harness.mjs';
import { eventually, fixture, waitForView } from './reader-helpers.mjs';
import { captureProgramWindow } from './screen.mjs';
import { ctrlWheel, dragBetween, focusProgram, pressKeys } from './input.mjs';
import {
  currentMarkBox,
  edgeErrors,
  onScreen,
  onScreenTurned,
  popplerWords,
  rangeBoxes,
  turnedEdgeErrors,
} from './word-boxes.mjs';
import { WORDS_LINES } from '../fixtures/words.mjs';

const exec = promisify(execFile);
// How far a box's left or right edge may lie from poppler's, in CSS pixels.
const TOLERANCE = 1.5;
// Find's mark reaches this far past the characters it marks (its padding).
const MARK_PADDING = 1;

const PATH = fixture('words.pdf');

// Poppler's words of the page, letters only, each with its occurrence among equal words.
async function pageWords() {
  const seen = new Map();
  return (await popplerWords(PATH))
    .map((word) => {
      const occurrence = seen.get(word.text) ?? 0;
      seen.set(word.text, occurrence + 1);
      return { ...word, occurrence };
    })
    .filter((word) => /^\p{L}+$/u.test(word.text));
}

/**
 * Checks every word's range against poppler's box, once the layer on screen
 * is the one asked for (a view just changed may still show the one before);
 * returns the layer's page place and scale.
 */
async function checkRanges(reader, words, what, { minScale = 0, turned = false } = {}) {
  let worst = null;
  const within = await eventually(
    async () => {
      const layer = await rangeBoxes(reader, 1, words);
      if (!layer || layer.page.scale <= minScale || !layer.boxes.every(Boolean)) return null;
      worst = { error: 0 };
      layer.boxes.forEach((box, i) => {
        const [a, b] = turned
          ? turnedEdgeErrors(box, onScreenTurned(words[i], layer.page))
          : edgeErrors(box, onScreen(words[i], layer.page));
        if (Math.max(a, b) > worst.error) worst = { error: Math.max(a, b), word: words[i] };
      });
      return worst.error <= TOLERANCE ? layer.page : null;
    },
    15000,
    `${what}: every word in the text layer`,
  ).catch(() => null);
  assert.ok(
    within,
    `${what}: ${words.length} words within ${TOLERANCE} px` +
      (worst ? `, "${worst.word?.text}" off by ${worst.error.toFixed(2)} px` : ', no layer'),
  );
  return within;
}

const findStatus = (reader) => reader.run(`return document.getElementById('findStatus').textContent;`);

/** Finds `term` and checks the current mark on each of its matches, one after another. */
async function checkFind(reader, words, term, what) {
  const matches = words.filter((word) => word.text === term);
  await pressKeys(reader, ['ctrl+f']);
  await eventually(
    () => reader.run(`return !document.getElementById('findBox').classList.contains('closed');`),
    3000,
    'the find field',
  );
  await focusProgram(reader);
  await pressKeys(reader, ['ctrl+a', 'BackSpace']);
  await exec('xdotool', ['type', '--delay', '30', term], { env: reader.env });
  for (let k = 0; k < matches.length; k += 1) {
    if (k > 0) await pressKeys(reader, ['Return']);
    await eventually(
      async () => (await findStatus(reader)) === `${k + 1} of ${matches.length}`,
      10000,
      `match ${k + 1}`,
    );
    const { page } = await rangeBoxes(reader, 1, []);
    const expected = onScreen(matches[k], page);
    // Typed a letter at a time: a shorter start of the word may have been marked first.
    const mark = await eventually(
      async () => {
        const box = await currentMarkBox(reader);
        return box?.text === term ? box : null;
      },
      5000,
      `the current mark on "${term}"`,
    );
    const [left, right] = edgeErrors(mark, {
      x0: expected.x0 - MARK_PADDING,
      x1: expected.x1 + MARK_PADDING,
    });
    assert.ok(
      left <= TOLERANCE && right <= TOLERANCE,
      `${what}: the mark on "${term}" #${k + 1} lies on it (edges off by ${left.toFixed(2)}, ${right.toFixed(2)} px)`,
    );
  }
}

const closeFind = (reader) => pressKeys(reader, ['Escape']);

// How warm a window pixel over white paper is where find's mark or the selection tints it.
const MARK_TINT = 25;
const SELECTION_TINT = 15;

// The pixels of a window rectangle (DPR 1) tinted warm over paper, lighter than ink.
function tintIn(picture, x0, x1, y0, y1, warmth = MARK_TINT) {
  let count = 0;
  let all = 0;
  for (let y = Math.ceil(y0); y < y1; y += 1)
    for (let x = Math.ceil(x0); x < x1; x += 1) {
      const i = (y * picture.width + x) * 3;
      all += 1;
      if (picture.rgb[i] - picture.rgb[i + 2] >= warmth && picture.rgb[i] > 150) count += 1;
    }
  return { count, share: count / all };
}

for (const dpr of [1, 2]) {
  test(`ranges and find's marks lie on the drawn words at device pixel ratio ${dpr}`, async () => {
    const words = await pageWords();
    const reader = await startReader({ args: [PATH], env: { GDK_SCALE: String(dpr) } });
    try {
      await waitForView(reader, 'words.pdf', '1 / 1');
      const fit = await checkRanges(reader, words, 'fit');
      await checkFind(reader, words, 'illuminations', 'fit');

      if (dpr === 1) {
        // On the X server's picture, the current mark tints the word and stops at its ends.
        await checkFind(reader, words, 'margins', 'fit');
        const { page } = await rangeBoxes(reader, 1, []);
        const word = onScreen(
          words.find((w) => w.text === 'margins' && w.occurrence === 3),
          page,
        );
        const shot = await captureProgramWindow(reader.env, {
          save: process.env.LIRROW_TEXT_SHOTS && `${process.env.LIRROW_TEXT_SHOTS}/words-mark.ppm`,
        });
        const [y0, y1] = [word.y0 + 2, word.y1 - 2];
        const inside = tintIn(shot, word.x0, word.x1, y0, y1);
        const before = tintIn(shot, word.x0 - 6, word.x0 - 3, y0, y1);
        const after = tintIn(shot, word.x1 + 3, word.x1 + 6, y0, y1);
        assert.ok(inside.share > 0.3, `the word is tinted (${inside.count} pixels)`);
        assert.equal(before.count + after.count, 0, 'nothing past a pixel or two beyond its ends');
      }
      await closeFind(reader);

      await ctrlWheel(reader, 3);
      await checkRanges(reader, words, 'zoomed in', { minScale: fit.scale * 1.2 });
      await checkFind(reader, words, 'hymns', 'zoomed in');
      await closeFind(reader);

      // Zone zoom: the band's text at the band's scale.
      await pressKeys(reader, ['ctrl+0', 'm']);
      const zone = await checkRanges(reader, words, 'zone zoom', { minScale: fit.scale * 1.5 });
      assert.ok(zone.scale > fit.scale * 1.5, 'the band is enlarged');

      // The turned interface: each word's ends lie down the screen where the page draws them.
      await pressKeys(reader, ['m', 'r']);
      await eventually(() => reader.run("return document.body.classList.contains('rot90');"), 5000, 'turned');
      await eventually(
        async () => {
          const { page } = (await rangeBoxes(reader, 1, [])) ?? {};
          return page && page.scale < zone.scale && page.right - page.left > 0 ? page : null;
        },
        10000,
        'the turned page',
      );
      await checkRanges(reader, words, 'turned', { turned: true });
    } finally {
      await reader.quit();
    }
  });
}

test('a drag selects whole words and the selection is drawn over just them; copying gives the lines as the page has them', async () => {
  const words = await pageWords();
  const reader = await startReader({ args: [PATH] });
  try {
    await waitForView(reader, 'words.pdf', '1 / 1');
    const page = await checkRanges(reader, words, 'fit');
    // From the first letter's left edge to the last one's right edge, on the Bookman line shown whole.
    const first = onScreen(
      words.find((w) => w.text === 'illuminations' && w.occurrence === 1),
      page,
    );
    const last = onScreen(
      words.find((w) => w.text === 'WWMW' && w.occurrence === 1),
      page,
    );
    const middle = (first.y0 + first.y1) / 2;
    await dragBetween(reader, [first.x0 + 1, middle], [last.x1 - 1, middle]);
    await eventually(
      async () => (await reader.run('return getSelection().toString();')) === 'illuminations fill WWMW',
      3000,
      'the three words selected',
    );
    const shot = await captureProgramWindow(reader.env, {
      save: process.env.LIRROW_TEXT_SHOTS && `${process.env.LIRROW_TEXT_SHOTS}/words-selection.ppm`,
    });
    const [y0, y1] = [first.y0 + 2, first.y1 - 2];
    const inside = tintIn(shot, first.x0, last.x1, y0, y1, SELECTION_TINT);
    const before = tintIn(shot, first.x0 - 6, first.x0 - 2.5, y0, y1, SELECTION_TINT);
    const after = tintIn(shot, last.x1 + 2.5, last.x1 + 6, y0, y1, SELECTION_TINT);
    assert.ok(inside.share > 0.3, `the words are shown selected (${inside.count} pixels)`);
    assert.equal(before.count + after.count, 0, 'the selection ends at the words');

    await pressKeys(reader, ['ctrl+a']);
    const selected = await reader.run('return getSelection().toString();');
    const lines = selected.split('\n').map((line) => line.trim());
    // Lines shown whole, and lines placed word by word, with one space between words.
    for (const line of WORDS_LINES) assert.equal(lines.filter((l) => l === line).length, 4, line);
  } finally {
    await reader.quit();
  }
});

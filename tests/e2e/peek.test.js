// Peeks in the real program: a pause over a citation's link shows its
// bibliography entry beside it, drawn on the screen, and the page stays; a
// click still follows the link; the peek key on the focused link shows it too;
// an unlinked endnote marker peeks at its note in the book's notes chapter.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { setTimeout as sleep } from 'node:timers/promises';
import { startReader } from './harness.mjs';
import { eventually, fixture, view, waitForIndicator, waitForView } from './reader-helpers.mjs';
import { captureProgramWindow, elementRect, inkPixels } from './screen.mjs';
import { clickAt, pointAt, pressKeys } from './input.mjs';
import { ENDNOTES, PAPER } from '../fixtures/peek-books.mjs';

const exec = promisify(execFile);
const SHOTS = process.env.LIRROW_CAPTURE_DIR;

/** The peek on screen: its words and box, or null while none shows. */
const shownPeek = (reader) =>
  reader.run(`
    const peek = document.getElementById('peek');
    if (!peek || peek.hidden) return null;
    const r = peek.getBoundingClientRect();
    return { text: peek.querySelector('.peek-text').textContent, x: r.x, y: r.y, w: r.width, h: r.height };`);

const waitForPeek = (reader) => eventually(() => shownPeek(reader), 5000, 'the peek');

/** The middle of the n-th element matching `selector` on the page (layout pixels), once there. */
const middleOf = (reader, selector, n = 0) =>
  eventually(
    () =>
      reader.run(
        `const found = document.querySelectorAll(args.selector)[args.n];
         if (!found) return null;
         const r = found.getBoundingClientRect();
         return { x: r.x + r.width / 2, y: r.y + r.height / 2, right: r.right, bottom: r.bottom };`,
        { selector, n },
      ),
    10000,
    selector,
  );

test('a pause over a citation shows its entry beside it, on the screen, and the page stays; one without a link too; a click still follows the link', async () => {
  const reader = await startReader({ args: [fixture('paper.pdf')] });
  try {
    await waitForView(reader, 'paper.pdf', '1 / 2');
    const cited = PAPER.cited.indexOf(2);
    const link = await middleOf(reader, '#pageHost .page-link', cited);
    await pointAt(reader, link.x, link.y);
    const peek = await waitForPeek(reader);
    const [first, second] = PAPER.entries[1];
    assert.equal(peek.text, `${first}\n${second}`, 'the entry, all of it and nothing more');
    assert.ok(peek.y >= link.bottom, 'beside the link, below it');
    assert.equal((await view(reader)).indicator, '1 / 2', 'no turn');

    const shot = await captureProgramWindow(reader.env, { save: SHOTS && `${SHOTS}/peek-entry.png` });
    const box = await elementRect(reader, '#peek');
    const ink = inkPixels(shot, box);
    assert.ok(ink > 400, `the entry's words drawn in the peek (${ink} pixels of ink)`);

    await pointAt(reader, link.x, link.y + 200);
    await eventually(async () => (await shownPeek(reader)) === null, 3000, 'the peek closed');

    // A citation without a link finds its entry under the "References" heading; those with links are the links'.
    const unlinked = await middleOf(reader, `#pageHost .peek-mark[aria-label="Reference [${PAPER.unlinked}]"]`);
    assert.equal(await reader.run("return document.querySelectorAll('#pageHost .peek-mark').length;"), 1);
    await pointAt(reader, unlinked.x, unlinked.y);
    assert.equal((await waitForPeek(reader)).text, PAPER.entries[PAPER.unlinked - 1].join('\n'));
    await pointAt(reader, link.x, link.y + 200);
    await eventually(async () => (await shownPeek(reader)) === null, 3000, 'the peek closed');

    await clickAt(reader, link.x, link.y);
    await waitForIndicator(reader, '2 / 2');
    assert.equal(await shownPeek(reader), null, 'the jump leaves no peek');
    await pressKeys(reader, ['alt+Left']);
    await waitForIndicator(reader, '1 / 2');
  } finally {
    await reader.quit();
  }
});

test('the peek key on the focused citation shows its entry, Escape closes it; a long press peeks and its release follows nothing', async () => {
  const reader = await startReader({ args: [fixture('paper.pdf')] });
  try {
    await waitForView(reader, 'paper.pdf', '1 / 2');
    await middleOf(reader, '#pageHost .page-link');
    const focusedLink = () =>
      reader.run(`return [...document.querySelectorAll('#pageHost .page-link')].indexOf(document.activeElement);`);
    for (let tabs = 0; tabs < 60 && (await focusedLink()) !== 0; tabs += 1) await pressKeys(reader, ['Tab']);
    assert.equal(await focusedLink(), 0, "Tab reaches the first citation's link");
    await pressKeys(reader, ['p']);
    const peek = await waitForPeek(reader);
    assert.ok(peek.text.startsWith('[1] A. Lovelace.'), peek.text);
    assert.equal(
      await reader.run("return document.activeElement.getAttribute('aria-describedby');"),
      'peek',
      'the link is described by the peek',
    );
    await pressKeys(reader, ['Escape']);
    await eventually(async () => (await shownPeek(reader)) === null, 3000, 'Escape closed the peek');
    assert.equal((await view(reader)).indicator, '1 / 2');

    // A long press on the third citation: the pointer comes to it, and the press outlasts the pause.
    const third = await middleOf(reader, '#pageHost .page-link', PAPER.cited.indexOf(3));
    await pointAt(reader, third.x, third.y);
    await exec('xdotool', ['mousedown', '1'], { env: reader.env });
    try {
      assert.ok((await waitForPeek(reader)).text.startsWith('[3] D. Knuth.'));
      await sleep(700);
    } finally {
      await exec('xdotool', ['mouseup', '1'], { env: reader.env });
    }
    await sleep(800);
    assert.equal((await view(reader)).indicator, '1 / 2', "the long press's click follows nothing");
  } finally {
    await reader.quit();
  }
});

test("an unlinked endnote marker peeks at its note in the notes chapter, under its own chapter's heading", async () => {
  const reader = await startReader({ args: [fixture('endnotes.pdf')] });
  try {
    await waitForView(reader, 'endnotes.pdf', `1 / ${ENDNOTES.pages}`);
    const [, chapter] = ENDNOTES.chapters;
    await pressKeys(reader, ['Right', 'Right']);
    await waitForIndicator(reader, `${chapter.page} / ${ENDNOTES.pages}`);
    const marker = await middleOf(reader, '#pageHost .peek-mark[aria-label="Note 2"]');
    assert.equal(
      await reader.run("return document.querySelectorAll('#pageHost .peek-mark').length;"),
      chapter.notes.length,
      'each marker of the page, and nothing else, offers a peek',
    );
    await pointAt(reader, marker.x, marker.y);
    const peek = await waitForPeek(reader);
    assert.equal(peek.text, `2 ${chapter.notes[1]}`, "chapter 2's second note, not chapter 1's");
    assert.equal((await view(reader)).indicator, `${chapter.page} / ${ENDNOTES.pages}`, 'no turn');
    const shot = await captureProgramWindow(reader.env, { save: SHOTS && `${SHOTS}/peek-endnote.png` });
    const ink = inkPixels(shot, await elementRect(reader, '#peek'));
    assert.ok(ink > 150, `the note drawn in the peek (${ink} pixels of ink)`);
    await pointAt(reader, marker.x + 300, marker.y + 300);
    await eventually(async () => (await shownPeek(reader)) === null, 3000, 'the peek closed');
    await sleep(100);
  } finally {
    await reader.quit();
  }
});

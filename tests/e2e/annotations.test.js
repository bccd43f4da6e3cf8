// Annotations as a reader expects them, read only: a sticky note without an
// appearance shows a note icon at its place with its text on hover, and a
// form field shows its value as drawn.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { startReader } from './harness.mjs';
import { eventually, fixture, waitForView } from './reader-helpers.mjs';
import { captureProgramWindow, elementRect, inkPixels } from './screen.mjs';
import { pointAt } from './input.mjs';
import { ANNOTATIONS } from '../fixtures/make-fixtures.mjs';

const PAGE_HEIGHT = 842;

// Pixels of `rect` (window pixels) in the note's own colour: clearly blue.
function bluePixels(picture, { x, y, w, h }) {
  let count = 0;
  for (let row = Math.ceil(y); row < Math.floor(y + h); row++) {
    for (let col = Math.ceil(x); col < Math.floor(x + w); col++) {
      const i = (row * picture.width + col) * 3;
      const [r, g, b] = [picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]];
      if (b > 180 && b - r > 100 && b - g > 50) count++;
    }
  }
  return count;
}

// A PDF rectangle [x1, y1, x2, y2] in window pixels over the page shown at `page`.
function onPage(page, [x1, y1, x2, y2]) {
  const s = page.w / 595;
  return { x: page.x + x1 * s, y: page.y + (PAGE_HEIGHT - y2) * s, w: (x2 - x1) * s, h: (y2 - y1) * s };
}

test('a note without an appearance shows its icon and its text; a filled field shows its value; the file stays as it was', async () => {
  const path = fixture('annotations.pdf');
  const before = await readFile(path);
  const reader = await startReader({ args: [path] });
  try {
    await waitForView(reader, 'annotations.pdf', '1 / 1');
    await eventually(
      () => reader.run("return !!document.querySelector('#pageHost .page-note');"),
      10000,
      'the note icon',
    );
    const page = await elementRect(reader, '#pageHost canvas.page-layer.base');
    const icon = await elementRect(reader, '#pageHost .page-note');
    const { note, field } = ANNOTATIONS;
    // PDF.js gives a note without an appearance a 22-unit icon at its top left corner.
    const expected = onPage(page, [note.rect[0], note.rect[3] - 22, note.rect[0] + 22, note.rect[3]]);
    for (const key of ['x', 'y', 'w', 'h']) {
      assert.ok(
        Math.abs(icon[key] - expected[key]) <= 2,
        `icon ${key} ${icon[key]} at the note's place ${expected[key]}`,
      );
    }

    // The icon reaches the screen in the note's colour, with the lines drawn on it.
    const shot = await eventually(
      async () => {
        const picture = await captureProgramWindow(reader.env);
        return bluePixels(picture, icon) > icon.w * icon.h * 0.3 ? picture : null;
      },
      10000,
      "the note's icon in its colour on the screen",
    );
    assert.ok(inkPixels(shot, icon, 40) > 10, 'the icon carries its lines');
    // Beside the icon the page is bare paper.
    assert.equal(bluePixels(shot, { ...icon, x: icon.x - 3 * icon.w }), 0, 'no note colour beside the icon');

    // The field's value is drawn where the field lies.
    const box = onPage(page, [field.x, field.y, field.x + field.width, field.y + field.height]);
    assert.ok(inkPixels(shot, box) > 100, `the field's value is on the screen (${inkPixels(shot, box)} pixels of ink)`);

    // The pointer on the icon: the icon is what it rests on, and it offers the note's text, as text.
    const dpr = await reader.run('return devicePixelRatio;');
    await pointAt(reader, (icon.x + icon.w / 2) / dpr, (icon.y + icon.h / 2) / dpr);
    const hovered = await eventually(
      () =>
        reader.run(`const note = document.querySelector('#pageHost .page-note');
          return note.matches(':hover') ? { title: note.title, label: note.getAttribute('aria-label'), children: note.children.length } : null;`),
      5000,
      'the pointer over the note',
    );
    const text = `${note.author}\n${note.contents}`;
    assert.deepEqual(hovered, { title: text, label: text, children: 0 });
  } finally {
    await reader.quit();
  }
  assert.deepEqual(await readFile(path), before, 'the document is never written');
});

// The window on the X display shows the interface: the start screen and a
// launched PDF's page reach the screen, not only WebKit's own snapshot of the page.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startReader } from './harness.mjs';
import { eventually, fixture, waitForView } from './reader-helpers.mjs';
import { captureProgramWindow, darkPixels, elementRect, inkPixels, waitForInkOnScreen } from './screen.mjs';

/** Dark pixels of the page picture as the page itself holds them (a canvas read). */
function canvasDarkPixels(reader) {
  return reader.run(`
    const canvas = document.querySelector('#pageHost canvas.page-layer.base');
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    let count = 0;
    for (let i = 0; i < data.length; i += 4) {
      // Transparent pixels show the white page behind them.
      const alpha = data[i + 3] / 255;
      const luma = (0.299 * data[i] + 0.587 * data[i + 1] + 0.114 * data[i + 2]) * alpha + 255 * (1 - alpha);
      if (luma < 128) count++;
    }
    return count;`);
}

async function windowSize(reader) {
  return reader.run('return [Math.round(innerWidth * devicePixelRatio), Math.round(innerHeight * devicePixelRatio)];');
}

test('the start screen reaches the X display', async () => {
  const reader = await startReader();
  try {
    const [width, height] = await windowSize(reader);
    const shot = await waitForInkOnScreen(reader, '#startScreen .start-title', { min: 200, timeout: 10000 });
    assert.deepEqual([shot.width, shot.height], [width, height], "the capture is the web view's whole window");
    // A blank window is one flat colour; the start screen has a title, buttons and text.
    assert.ok(inkPixels(shot) > 2000, "the start screen's text is on screen");
    await captureProgramWindow(reader.env, { save: '/tmp/lirrow-screen-start.png' });
  } finally {
    await reader.quit();
  }
});

test("a launched PDF's page reaches the X display with all its ink", async () => {
  const reader = await startReader({ args: [fixture('text.pdf')] });
  try {
    await waitForView(reader, 'text.pdf', '1 / 12');
    const page = await elementRect(reader, '#pageHost canvas.page-layer.base');
    const inPage = await canvasDarkPixels(reader);
    assert.ok(inPage > 1000, `the page has ink to compare (${inPage} dark pixels)`);
    const onScreen = await eventually(
      async () => {
        const count = darkPixels(await captureProgramWindow(reader.env), page);
        return count >= inPage * 0.9 ? count : null;
      },
      10000,
      `about ${inPage} dark pixels of the page on the screen`,
    );
    assert.ok(onScreen <= inPage * 1.1, `no more ink on screen (${onScreen}) than on the page (${inPage})`);
    await captureProgramWindow(reader.env, { save: '/tmp/lirrow-screen-page.png' });
  } finally {
    await reader.quit();
  }
});

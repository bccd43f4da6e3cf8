// When the page's web process dies (a crash, or a document that exhausted
// its memory), the window does not freeze: the interface comes back, says so,
// and later launches still open their documents. WebDriver's session ends
// with the page, so from the kill on the test sees only the screen and the
// store file, as a user would.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { startReader, waitFor } from './harness.mjs';
import { fixture, keyOf, waitForView } from './reader-helpers.mjs';
import { jumpToPage, pressKeys } from './input.mjs';
import { findHostPid, webProcessPids } from './processes.mjs';
import { captureProgramWindow, darkPixels, elementRect, inkPixels, luma, lumaAt } from './screen.mjs';

async function storedProgress(reader, path) {
  try {
    return JSON.parse(await readFile(reader.storePath, 'utf8')).progress?.[keyOf(path)];
  } catch {
    return undefined;
  }
}

test('a killed web process brings the interface back, and a later launch opens its PDF', async () => {
  const reader = await startReader({ args: [fixture('text.pdf')] });
  try {
    await waitForView(reader, 'text.pdf', '1 / 12');
    // Where the recovery toast, the start title and an A4 page will show,
    // measured on this page (then put back as it was).
    const { toast, title } = await reader.run(`
      const rect = (element) => {
        const r = element.getBoundingClientRect();
        return { x: r.x, y: r.y, w: r.width, h: r.height };
      };
      // The toast, faded out, takes the text's size without showing it.
      const toast = document.getElementById('toast');
      const before = toast.textContent;
      toast.textContent = 'The reader recovered from a crash — please open your document again';
      const start = document.getElementById('startScreen');
      start.classList.remove('closed');
      const measured = { toast: rect(toast), title: rect(start.querySelector('.start-title')) };
      start.classList.add('closed');
      toast.textContent = before;
      return measured;`);
    const page = await elementRect(reader, '#pageHost canvas.page-layer.base');
    assert.ok(toast.w > 100 && title.w > 100, 'the measured places are on screen');
    const host = await findHostPid(reader.env.XDG_DATA_HOME);
    const [web, ...others] = webProcessPids(host);
    assert.ok(web, 'the web process is running');
    assert.deepEqual(others, []);

    process.kill(web, 'SIGKILL');
    await waitFor(
      async () => {
        const picture = await captureProgramWindow(reader.env);
        // The start screen is back and the toast says what happened.
        return inkPixels(picture, title) > 200 && inkPixels(picture, toast) > 300;
      },
      { timeout: 15000, interval: 100, message: 'the interface and its recovery toast did not come back' },
    );
    const [fresh] = webProcessPids(host);
    assert.ok(fresh && fresh !== web, 'a new web process runs the interface');

    const outline = fixture('outline.pdf');
    assert.equal(await storedProgress(reader, outline), undefined);
    assert.equal(await reader.launchAgain([outline]), 0);
    await waitFor(async () => (await storedProgress(reader, outline))?.page === 1, {
      timeout: 15000,
      interval: 100,
      message: "the later launch's document was not opened",
    });
    await waitFor(async () => darkPixels(await captureProgramWindow(reader.env), page) > 1000, {
      timeout: 10000,
      interval: 100,
      message: 'its page did not reach the screen',
    });
  } finally {
    await reader.quit();
  }
});

// The longest row of toast-coloured pixels (dark and without the page frame's
// blue) in the top `rows` of the window: the width of a toast showing there,
// wherever the bar's showing or hiding put it.
function widestToastRow({ width, rgb }, rows = 200) {
  let widest = 0;
  for (let y = 0; y < rows; y++) {
    let run = 0;
    for (let x = 0; x < width; x++) {
      const i = (y * width + x) * 3;
      const toastLike = luma(rgb, i) < 100 && Math.abs(rgb[i] - rgb[i + 2]) < 30;
      run = toastLike ? run + 1 : 0;
      widest = Math.max(widest, run);
    }
  }
  return widest;
}

// The share of `rect` that is white paper: a page, not the start screen.
function paperShare(picture, rect) {
  let white = 0;
  let all = 0;
  for (let y = Math.ceil(rect.y); y < rect.y + rect.h; y += 4) {
    for (let x = Math.ceil(rect.x); x < rect.x + rect.w; x += 4) {
      all += 1;
      if (lumaAt(picture, x, y) > 245) white += 1;
    }
  }
  return white / Math.max(1, all);
}

test('a document that comes back with the interface is named, not asked for again', async () => {
  const reader = await startReader({ args: [fixture('text.pdf')] });
  try {
    await waitForView(reader, 'text.pdf', '1 / 12');
    // How wide the toast is with either text, measured on this page.
    const [asking, naming] = await reader.run(
      `const toast = document.getElementById('toast');
      const before = toast.textContent;
      const widthWith = (text) => {
        toast.textContent = text;
        return toast.getBoundingClientRect().width * devicePixelRatio;
      };
      const widths = [widthWith(args.asking), widthWith(args.naming)];
      toast.textContent = before;
      return widths;`,
      {
        asking: 'The reader recovered from a crash — please open your document again',
        naming: 'The reader recovered from a crash and opened outline.pdf again',
      },
    );
    assert.ok(asking > naming + 24, `the two toasts differ in width (${asking}, ${naming})`);
    const page = await elementRect(reader, '#pageHost canvas.page-layer.base');
    const host = await findHostPid(reader.env.XDG_DATA_HOME);
    const [web] = webProcessPids(host);

    // A launch while the interface reloads is held for it, and opens in its start.
    const outline = fixture('outline.pdf');
    process.kill(web, 'SIGKILL');
    assert.equal(await reader.launchAgain([outline]), 0);
    // The first frame with a toast: the document is open under it, and it names it.
    const { picture, toast } = await waitFor(
      async () => {
        const shot = await captureProgramWindow(reader.env, { save: '/work/captures/recovery-reopened.png' });
        const found = widestToastRow(shot);
        return found > 200 ? { picture: shot, toast: found } : null;
      },
      { timeout: 15000, interval: 50, message: 'no toast came back with the interface' },
    );
    assert.ok(paperShare(picture, page) > 0.5, 'the document is on the screen under the toast');
    assert.ok(
      Math.abs(toast - naming) < 12,
      `a toast ${toast} px wide is not the naming one (${naming} px; asking: ${asking} px)`,
    );
    await waitFor(async () => (await storedProgress(reader, outline))?.page === 1, {
      timeout: 15000,
      interval: 100,
      message: "the held launch's document was not opened",
    });
  } finally {
    await reader.quit();
  }
});

test('a page that stops answering comes back at its page and says so', async () => {
  const path = fixture('text.pdf');
  const reader = await startReader({ args: [path] });
  try {
    await waitForView(reader, 'text.pdf', '1 / 12');
    await jumpToPage(reader, 5);
    await waitForView(reader, 'text.pdf', '5 / 12');
    await waitFor(async () => (await storedProgress(reader, path))?.page === 5, {
      timeout: 5000,
      message: 'page 5 was not stored',
    });
    const before = (await storedProgress(reader, path)).ts;
    const page = await elementRect(reader, '#pageHost canvas.page-layer.base');
    // How wide the toast is with the recovery's text and with the resume's,
    // measured on this page while it is faded out.
    const [saying, resumed] = await reader.run(
      `const toast = document.getElementById('toast');
      const before = toast.textContent;
      const widthWith = (text) => {
        toast.textContent = text;
        return toast.getBoundingClientRect().width * devicePixelRatio;
      };
      const widths = [widthWith(args.saying), widthWith(args.resumed)];
      toast.textContent = before;
      return widths;`,
      {
        saying:
          "The reader stopped answering and came back: text.pdf is open again at page 5, without that page's text",
        resumed: 'Resumed at page 5',
      },
    );
    assert.ok(saying > resumed + 100, `the two toasts differ in width (${saying}, ${resumed})`);
    const host = await findHostPid(reader.env.XDG_DATA_HOME);
    const [hung] = webProcessPids(host);

    // Busy for good, from after the script has answered; WebKit asks the web
    // process whether it answers once input waits for it.
    await reader.run('setTimeout(() => { for (;;); }, 100);');
    await pressKeys(reader, ['Right', 'Left']);
    await waitFor(() => !webProcessPids(host).includes(hung) && webProcessPids(host).length === 1, {
      timeout: 45000,
      interval: 200,
      message: 'the hung web process was not replaced',
    });
    // The document is opened again at its page (the show stores it anew) ...
    await waitFor(
      async () => {
        const entry = await storedProgress(reader, path);
        return entry?.page === 5 && entry.ts > before;
      },
      { timeout: 20000, interval: 200, message: 'the document was not opened again at page 5' },
    );
    // ... its page and the recovery's toast (not the resume's) reach the screen.
    await waitFor(
      async () => {
        const picture = await captureProgramWindow(reader.env);
        return darkPixels(picture, page) > 1000 && Math.abs(widestToastRow(picture) - saying) < 30;
      },
      { timeout: 10000, interval: 100, message: "the page and the recovery's toast did not reach the screen" },
    );
  } finally {
    await reader.quit();
  }
});

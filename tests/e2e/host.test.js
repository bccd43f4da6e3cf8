// The running program as a whole: its window and displays, the store file with
// the take-over of an earlier release's store, and PDF.js inside its page.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, mkdtemp, readFile, rm, rmdir, stat, unlink, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { startReader, waitFor } from './harness.mjs';
import { makeTestFiles } from './files.mjs';
import { dragFilesOnto } from './reader-helpers.mjs';
import { programWindows, setWindowState, watchWindowManagerRequests, windowGeometry, windowName } from './x11.mjs';
import { TEXT_PAGE_COUNT } from '../fixtures/make-fixtures.mjs';

const SCREEN = [1600, 1000];
const INNER_SIZE = { width: 1100, height: 800 };
const SCREENSHOT = '/tmp/e2e-window.png';

// What an earlier release left behind: a store with non-ASCII text in it, and a
// member of its own that the interface keeps when it rewrites the store.
const LEGACY_MARK = '旧的书 · كتاب قديم';
const LEGACY_STORE = JSON.stringify({ recents: [], settings: { lang: 'zh' }, legacyMark: LEGACY_MARK });

// Resolves once the file has not changed for `quiet` ms.
async function settled(path, quiet = 500) {
  const mtime = async () => (await stat(path).catch(() => null))?.mtimeMs;
  for (let before = await mtime(); ;) {
    await sleep(quiet);
    const now = await mtime();
    if (now === before) return;
    before = now;
  }
}

// Full screen on, then off: each time the request must reach the window manager,
// and the program must report the state that the manager then sets.
async function fullscreenRoundTrip(reader, id, manager) {
  const { env } = reader;
  const stateRequests = () => manager.requests().filter((r) => r.window === id && r.type === '_NET_WM_STATE');
  assert.deepEqual(await reader.invoke('window_is_fullscreen'), { value: false });

  assert.deepEqual(await reader.invoke('window_set_fullscreen', { fullscreen: true }), { value: null });
  await waitFor(() => stateRequests().length === 1, { message: 'no full-screen request reached the window manager' });
  await setWindowState(env, id, ['_NET_WM_STATE_FULLSCREEN']);
  await waitFor(async () => (await reader.invoke('window_is_fullscreen')).value === true, {
    message: 'window_is_fullscreen did not turn true',
  });

  assert.deepEqual(await reader.invoke('window_set_fullscreen', { fullscreen: false }), { value: null });
  await waitFor(() => stateRequests().length === 2, { message: 'no request to leave full screen' });
  await setWindowState(env, id, []);
  await waitFor(async () => (await reader.invoke('window_is_fullscreen')).value === false, {
    message: 'window_is_fullscreen did not turn false',
  });
}

test("the program started with an earlier release's store", async (t) => {
  const files = await makeTestFiles();
  const appData = await mkdtemp(join(tmpdir(), 'lirrow-appdata-'));
  const legacyPath = join(appData, 'Quenby', 'data.json');
  await mkdir(join(appData, 'Quenby'));
  await writeFile(legacyPath, LEGACY_STORE);

  const reader = await startReader({ env: { APPDATA: appData }, screen: SCREEN });
  t.after(async () => {
    await reader.quit();
    await files.remove();
    await rm(appData, { recursive: true, force: true });
  });
  const { env, storePath } = reader;

  await t.test("the earlier release's store is taken over", async () => {
    // The interface has read the store and written it back by now; what it read
    // was the earlier release's.
    const store = await waitFor(
      async () => {
        const text = await readFile(storePath, 'utf8').catch(() => '');
        return text && JSON.parse(text);
      },
      { message: 'no store file' },
    );
    assert.equal(store.legacyMark, LEGACY_MARK);
    assert.equal(await readFile(legacyPath, 'utf8'), LEGACY_STORE);
  });

  await t.test('window main: one window titled Lirrow, 1100 × 800 inside, centred', async () => {
    const windows = await programWindows(env);
    assert.equal(windows.length, 1);
    assert.equal(await windowName(env, windows[0]), 'Lirrow');
    // No window manager draws a frame here, so the X window is the inner area.
    const geometry = await windowGeometry(env, windows[0]);
    assert.deepEqual(geometry, {
      x: (SCREEN[0] - INNER_SIZE.width) / 2,
      y: (SCREEN[1] - INNER_SIZE.height) / 2,
      ...INNER_SIZE,
    });
    assert.deepEqual(await reader.run('return { width: innerWidth, height: innerHeight };'), INNER_SIZE);
    const rect = await reader.driver.manage().window().getRect();
    assert.deepEqual({ width: rect.width, height: rect.height }, INNER_SIZE);
    assert.equal(await reader.driver.getCurrentUrl(), 'lirrow://app/index.html');
  });

  await t.test('a screenshot of the window', async () => {
    await reader.screenshot(SCREENSHOT);
    const png = await readFile(SCREENSHOT);
    assert.deepEqual([...png.subarray(1, 4)], [...Buffer.from('PNG')]);
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [INNER_SIZE.width, INNER_SIZE.height]);
  });

  await t.test('the displays: the one screen, with position, size and work area', async () => {
    // The virtual display has one screen and nothing that reserves a part of it,
    // so the work area is the whole screen.
    const screen = { x: 0, y: 0, width: SCREEN[0], height: SCREEN[1] };
    const { value: list } = await reader.invoke('display_list');
    assert.equal(list.length, 1);
    const [monitor] = list;
    assert.deepEqual(monitor.position, { x: screen.x, y: screen.y });
    assert.deepEqual(monitor.size, { width: screen.width, height: screen.height });
    assert.deepEqual(monitor.workArea, { position: monitor.position, size: monitor.size });
    assert.deepEqual(await reader.invoke('display_primary'), { value: monitor });
    assert.deepEqual(await reader.invoke('display_current'), { value: monitor });
  });

  await t.test('full screen: asked of the window manager, reported as the window is', async () => {
    // There is no window manager on the virtual display: the request reaches the
    // root window and nothing acts on it, so this test plays the manager's part
    // (it sets the window's state) and checks that the program reports it.
    const [id] = await programWindows(env);
    const manager = await watchWindowManagerRequests(env);
    try {
      await fullscreenRoundTrip(reader, id, manager);
    } finally {
      manager.stop();
    }
  });

  // From here on the interface is gone, so that only the tests' own calls reach the store.
  await reader.showBlankPage();
  await settled(storePath);

  await t.test('a store that is gone is copied again from the earlier release', async () => {
    await unlink(storePath);
    assert.deepEqual(await reader.invoke('load_data'), { value: LEGACY_STORE });
    assert.equal(await readFile(storePath, 'utf8'), LEGACY_STORE);
  });

  await t.test('the store keeps Chinese and Arabic text byte for byte', async () => {
    const content = JSON.stringify({
      recents: [{ name: '红楼梦 第一卷.pdf' }, { name: 'ألف ليلة وليلة.pdf' }],
      bookmarks: { 'كتاب|1024': [{ page: 3, label: '第三页 — الصفحة ٣' }] },
    });
    assert.deepEqual(await reader.invoke('save_data', {}, { text: content }), { value: null });
    assert.deepEqual(await reader.invoke('load_data'), { value: content });
    assert.deepEqual(await readFile(storePath), Buffer.from(content, 'utf8'));
    assert.equal(await readFile(legacyPath, 'utf8'), LEGACY_STORE, 'the earlier store was changed');
  });

  await t.test(
    "the store's text goes and comes back byte for byte as the body of its own request and reply",
    async () => {
      const progress = {};
      for (let i = 0; JSON.stringify(progress).length < 4 * 1024 * 1024;) {
        for (const end = i + 1000; i < end; i++) {
          progress[`文集 ${i}.pdf|${100000 + i}`] = { page: 1 + (i % 400), zoom: 1.25, ts: 1700000000000 + i };
        }
      }
      const cases = [
        ['a 4 MiB store', JSON.stringify({ progress })],
        ['a byte-order mark first', `\ufeff${JSON.stringify({ settings: { lang: 'fr' } })}`],
        ["a lone surrogate's escape", JSON.stringify({ settings: { cutTitle: 'Book \ud83d' } })],
        ['a lone surrogate itself, which UTF-8 holds only as U+FFFD', `{"cutTitle":"Book \ud83d"}`],
        ['nothing', ''],
      ];
      for (const [label, text] of cases) {
        assert.deepEqual(await reader.invoke('save_data', {}, { text }), { value: null }, label);
        assert.deepEqual(await readFile(storePath), Buffer.from(text, 'utf8'), label);
        assert.deepEqual(await reader.invoke('load_data'), { value: text.toWellFormed() }, label);
      }
      // As the page sends it: in pieces cut by bytes, here each inside a character of three.
      const straddling = JSON.stringify({ t: '书'.repeat(1_400_000) });
      const saved = await reader.run(
        // The blank page runs no interface: it loads the published test surface alone.
        `if (!globalThis.lirrowTest) await import("./bundle/test-surface.js");
       return { reply: await lirrowTest.saveStoreText(args.text), pieceBytes: lirrowTest.savePieceBytes };`,
        { text: straddling },
      );
      assert.equal(saved.reply, null);
      // Characters start at bytes 6, 9, 12, …: a piece size that is no multiple of 3 ends inside one.
      assert.notEqual(saved.pieceBytes % 3, 0, 'the first piece ends between two characters');
      assert.deepEqual(await readFile(storePath), Buffer.from(straddling, 'utf8'));
      assert.deepEqual(await reader.invoke('load_data'), { value: straddling });
    },
  );

  await t.test('a store that is not text reads as empty and is kept aside when replaced', async () => {
    const unreadable = Buffer.from([0x7b, 0xff, 0xfe, 0x80, 0x7d]);
    await writeFile(storePath, unreadable);
    assert.deepEqual(await reader.invoke('load_data'), { value: '' });
    const content = JSON.stringify({ settings: { lang: 'ar' } });
    assert.deepEqual(await reader.invoke('save_data', {}, { text: content }), { value: null });
    assert.equal(await readFile(storePath, 'utf8'), content);
    assert.deepEqual(await readFile(`${storePath}.unreadable.1`), unreadable);
  });

  await t.test('empty content is stored as an empty file', async () => {
    assert.deepEqual(await reader.invoke('save_data', {}, { text: '' }), { value: null });
    assert.equal((await stat(storePath)).size, 0);
    assert.deepEqual(await reader.invoke('load_data'), { value: '' });
  });

  await t.test("a folder in the store's place fails the load and the save with the system's error text", async () => {
    await unlink(storePath);
    await mkdir(storePath);
    try {
      assert.match((await reader.invoke('load_data')).error ?? '', /^.+ \(os error \d+\)$/);
      const result = await reader.invoke('save_data', {}, { text: '{}' });
      assert.match(result.error ?? '', /^.+ \(os error \d+\)$/);
      assert.ok((await stat(storePath)).isDirectory(), 'the folder was replaced');
    } finally {
      await rmdir(storePath);
    }
  });

  await t.test('PDF.js in the page opens, renders and extracts text with its CMaps', async () => {
    // The host serves the page only files the user handed the program.
    await dragFilesOnto(reader, [files.text, files.cjk]);
    const result = await reader.run(
      `const pdfjs = await import("./vendor/pdfjs/pdf.min.mjs");
       pdfjs.GlobalWorkerOptions.workerSrc = "./vendor/pdfjs/pdf.worker.min.mjs";
       const vendor = new URL("./vendor/pdfjs/", location.href).href;
       const tasks = [];
       const open = (path) => {
         const task = pdfjs.getDocument({
           url: window.__shell.fileUrl(path),
           cMapUrl: vendor + "cmaps/", cMapPacked: true,
           standardFontDataUrl: vendor + "standard_fonts/", wasmUrl: vendor + "wasm/",
         });
         tasks.push(task);
         return task.promise;
       };

       const text = await open(args.text);
       const page = await text.getPage(1);
       const viewport = page.getViewport({ scale: 1 });
       const canvas = document.createElement("canvas");
       canvas.width = Math.ceil(viewport.width);
       canvas.height = Math.ceil(viewport.height);
       const context = canvas.getContext("2d");
       await page.render({ canvasContext: context, canvas, viewport }).promise;
       const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
       let ink = 0, paper = 0;
       for (let i = 0; i < pixels.length; i += 4) {
         if (pixels[i + 3] > 0 && pixels[i] < 100 && pixels[i + 1] < 100 && pixels[i + 2] < 100) ink++;
         else if (pixels[i + 3] > 0 && pixels[i] > 240 && pixels[i + 1] > 240 && pixels[i + 2] > 240) paper++;
       }

       // page.getTextContent() iterates a ReadableStream with for await, which
       // this WebKit's streams do not offer; the stream's reader works everywhere.
       const cjk = await open(args.cjk);
       const stream = (await cjk.getPage(1)).streamTextContent().getReader();
       const strings = [];
       for (let chunk = await stream.read(); !chunk.done; chunk = await stream.read()) {
         strings.push(...chunk.value.items.map((item) => item.str));
       }
       const result = {
         pages: text.numPages, size: [canvas.width, canvas.height], ink, paper,
         total: canvas.width * canvas.height, text: strings.join(""),
       };
       await Promise.all(tasks.map((task) => task.destroy()));
       return result;`,
      { text: files.text, cjk: files.cjk },
    );
    assert.equal(result.pages, TEXT_PAGE_COUNT);
    assert.deepEqual(result.size, [595, 842]);
    // "Page 1" in large type and its captions: some ink on mostly white paper.
    assert.ok(result.ink > 1000, `only ${result.ink} dark pixels`);
    assert.ok(result.paper > result.total / 2, `only ${result.paper} white pixels of ${result.total}`);
    // The font is not embedded: these characters come out only through the UniGB-UCS2-H CMap.
    const text = result.text.replace(/\s+/g, '');
    assert.ok(text.includes('第一章开始'), result.text);
    assert.ok(text.includes('中文测试页面'), result.text);
  });
});

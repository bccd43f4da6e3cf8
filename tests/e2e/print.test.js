// Printing on the real program: Ctrl+P and the bar's button open GTK's own
// print dialog, driven with real keys; "Print to File" with a page range
// yields a PDF of just those pages whose text is still text (read back with
// pdftotext); the original stays as it was and the program's cut copy is
// gone afterwards; a protected document prints with the password it opened
// with, which is written nowhere; one whose permissions forbid printing never
// reaches the dialog.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdir, readdir, readFile, stat, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { setTimeout as sleep } from 'node:timers/promises';
import { startReader } from './harness.mjs';
import { clickBarButton, pressKeys } from './input.mjs';
import {
  eventually,
  fixture,
  recordToasts,
  toasts,
  waitForToast,
  waitForView,
  withTempDir,
} from './reader-helpers.mjs';
import { captureWindow, inkPixels } from './screen.mjs';

const exec = promisify(execFile);
const PASSWORD = 'harbor5583mint';
const OWNER_PASSWORD = 'owner2267field';

// The dialog's choice of printer and file, as GTK keeps them between prints
// (the program keeps them in its data folder): "Print to File" into `output`.
async function choosePrintToFile(env, output) {
  const folder = join(env.XDG_DATA_HOME, 'com.quenby.app');
  await mkdir(folder, { recursive: true, mode: 0o700 });
  await writeFile(
    join(folder, 'print-settings.ini'),
    `[Print Settings]\nprinter=Print to File\noutput-uri=${new URL(`file://${output}`).href}\noutput-file-format=pdf\n`,
  );
}

const printDialogs = (env) =>
  exec('xdotool', ['search', '--onlyvisible', '--name', '^Print$'], { env }).then(
    ({ stdout }) => stdout.trim().split('\n').filter(Boolean),
    () => [],
  );

async function waitForPrintDialog(reader) {
  const [dialog] = await eventually(
    async () => {
      const found = await printDialogs(reader.env);
      return found.length ? found : null;
    },
    15000,
    'the print dialog',
  );
  await exec('xdotool', ['windowfocus', '--sync', dialog], { env: reader.env });
  // The printers are listed as their backends report them.
  await sleep(500);
  return dialog;
}

// Chooses "Pages:" (its key, Alt+E, puts the cursor in the range field), types
// the range and prints (Enter) in the focused dialog.
async function typeRangeAndPrint(env, range) {
  const x = (...args) => exec('xdotool', args, { env });
  await x('key', 'alt+e');
  await sleep(200);
  await x('type', '--delay', '30', range);
  await sleep(200);
  await x('key', 'Return');
}

const pageTexts = (path) =>
  execFileSync('pdftotext', ['-layout', path, '-'], { encoding: 'utf8' })
    .split('\f')
    .map((page) => page.replace(/\s+/g, ' ').trim())
    .filter(Boolean);

const pageCountOf = (path) => Number(execFileSync('qpdf', ['--show-npages', path], { encoding: 'utf8' }));

const waitForFile = (path) => eventually(() => existsSync(path) && pageCountOf(path) > 0, 15000, path);

async function filesUnder(dir) {
  const found = [];
  for (const entry of await readdir(dir, { withFileTypes: true, recursive: true })) {
    if (entry.isFile()) found.push(join(entry.parentPath ?? entry.path, entry.name));
  }
  return found;
}

test('Ctrl+P prints a page range to a file through the print dialog: those pages, as text, the original untouched', async () => {
  await withTempDir(async (dir) => {
    const output = join(dir, 'printed.pdf');
    const original = fixture('text.pdf');
    const before = await readFile(original);
    const reader = await startReader({ args: [original], beforeLaunch: (env) => choosePrintToFile(env, output) });
    try {
      await waitForView(reader, 'text.pdf', '1 / 12');
      await recordToasts(reader);

      // Closing the dialog prints nothing.
      await pressKeys(reader, ['ctrl+p']);
      await waitForPrintDialog(reader);
      await exec('xdotool', ['key', 'Escape'], { env: reader.env });
      await eventually(async () => (await printDialogs(reader.env)).length === 0, 10000, 'the dialog to close');
      assert.equal(existsSync(output), false);

      await pressKeys(reader, ['ctrl+p']);
      const dialog = await waitForPrintDialog(reader);
      const picture = await captureWindow(reader.env, dialog);
      if (process.env.LIRROW_CAPTURE_DIR) {
        await exec('import', ['-silent', '-window', 'root', join(process.env.LIRROW_CAPTURE_DIR, 'print-dialog.png')], {
          env: reader.env,
        });
      }
      assert.ok(picture.width > 300 && picture.height > 200, 'the dialog is a window of its own');
      assert.ok(inkPixels(picture, { x: 0, y: 0, width: picture.width, height: picture.height }) > 2000);
      await typeRangeAndPrint(reader.env, '3-5');

      await waitForFile(output);
      await waitForToast(reader, 'Sent to the printer');
      assert.equal(pageCountOf(output), 3);
      const texts = pageTexts(output);
      assert.equal(texts.length, 3);
      texts.forEach((text, i) => assert.match(text, new RegExp(`^${i + 3} · top .*${i + 3} · bottom$`)));
      assert.deepEqual(await readFile(original), before, "the original's bytes are unchanged");

      // The cut copy is gone; the dialog keeps the printer and the file, not the pages.
      const cache = join(reader.env.XDG_CACHE_HOME, 'com.quenby.app', 'print');
      assert.deepEqual(existsSync(cache) ? await readdir(cache) : [], []);
      const kept = await readFile(join(reader.env.XDG_DATA_HOME, 'com.quenby.app', 'print-settings.ini'), 'utf8');
      assert.match(kept, /printer=Print to File/);
      assert.doesNotMatch(kept, /page-ranges/);
      assert.match(kept, /print-pages=all/);
      // The printed file is the user's: made with their umask, not the program's 077.
      assert.equal((await stat(output)).mode & 0o044, 0o044);
    } finally {
      await reader.quit();
    }
  });
});

test("a protected document prints from the bar's button with the password it opened with, which is written nowhere", async () => {
  await withTempDir(async (dir) => {
    const locked = join(dir, 'locked.pdf');
    execFileSync('qpdf', ['--encrypt', PASSWORD, OWNER_PASSWORD, '256', '--', fixture('seven.pdf'), locked]);
    const output = join(dir, 'printed.pdf');
    const reader = await startReader({ args: [locked], beforeLaunch: (env) => choosePrintToFile(env, output) });
    try {
      await eventually(
        () => reader.run("return !document.getElementById('passwordBox').classList.contains('closed');"),
        15000,
        'the password box',
      );
      await pressKeys(reader, [...PASSWORD], { delay: 30 });
      await pressKeys(reader, ['Return']);
      await waitForView(reader, 'locked.pdf', '1 / 7');
      await recordToasts(reader);

      await clickBarButton(reader, 'btnPrint');
      await waitForPrintDialog(reader);
      await typeRangeAndPrint(reader.env, '2,6');
      await waitForFile(output);
      const texts = pageTexts(output);
      assert.equal(texts.length, 2);
      assert.match(texts[0], /^2 · top/);
      assert.match(texts[1], /^6 · top/);
      assert.match(execFileSync('qpdf', ['--show-encryption', output], { encoding: 'utf8' }), /not encrypted/);
      await waitForToast(reader, 'Sent to the printer');

      for (const path of await filesUnder(reader.home)) {
        const bytes = await readFile(path).catch(() => Buffer.alloc(0));
        assert.equal(bytes.includes(PASSWORD), false, `${path} holds the password`);
      }
    } finally {
      await reader.quit();
    }
  });
});

test('a document whose permissions forbid printing says so and never opens the dialog', async () => {
  await withTempDir(async (dir) => {
    const sealed = join(dir, 'sealed.pdf');
    execFileSync('qpdf', ['--encrypt', '', OWNER_PASSWORD, '256', '--print=none', '--', fixture('text.pdf'), sealed]);
    const reader = await startReader({ args: [sealed] });
    try {
      await waitForView(reader, 'sealed.pdf', '1 / 12');
      await recordToasts(reader);
      await pressKeys(reader, ['ctrl+p']);
      await waitForToast(reader, 'This document does not allow printing');
      await sleep(1000);
      assert.deepEqual(await printDialogs(reader.env), []);
      assert.equal((await toasts(reader)).includes('Sent to the printer'), false);
    } finally {
      await reader.quit();
    }
  });
});

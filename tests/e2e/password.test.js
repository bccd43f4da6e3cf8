// Password-protected documents on the real program: the password box reached
// by a second launch and by a recent card, typed into with real keys; the
// password nowhere on disk afterwards; Cancel and Escape leave the reader as
// it was; a document with an owner password only opens without a box.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtemp, readdir, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startReader } from './harness.mjs';
import { clickElement, pressKeys } from './input.mjs';
import {
  dragFilesOnto,
  eventually,
  fixture,
  recordToasts,
  toasts,
  view,
  waitForStoreFile,
  waitForView,
  withTempDir,
} from './reader-helpers.mjs';
import { captureProgramWindow, elementRect, inkPixels } from './screen.mjs';

// Typed with real keys: letters and digits only, so each is one xdotool key name.
const PASSWORD = 'lamp4172quiet';
const OWNER_PASSWORD = 'owner9031tower';

function encrypt(dir, name, userPassword) {
  const path = join(dir, name);
  execFileSync('qpdf', ['--encrypt', userPassword, OWNER_PASSWORD, '256', '--', fixture('text.pdf'), path]);
  return path;
}

const boxState = (reader) =>
  reader.run(`
    const box = document.getElementById('passwordBox');
    return {
      open: !box.classList.contains('closed'),
      wrong: box.classList.contains('wrong'),
      prompt: document.getElementById('passwordPrompt').textContent,
      field: document.getElementById('passwordInput').value,
      focused: document.activeElement?.id ?? null,
    };`);

const waitForBox = (reader, check, what) =>
  eventually(
    async () => {
      const state = await boxState(reader);
      return check(state) ? state : null;
    },
    15000,
    what,
  );

const typeKeys = (reader, text) => pressKeys(reader, [...text], { delay: 30 });

// Every file under `dir`, with its bytes.
async function filesUnder(dir) {
  const found = [];
  for (const entry of await readdir(dir, { withFileTypes: true, recursive: true })) {
    if (!entry.isFile()) continue;
    const path = join(entry.parentPath ?? entry.path, entry.name);
    found.push({ path, bytes: await readFile(path).catch(() => Buffer.alloc(0)) });
  }
  return found;
}

async function assertBoxOnScreen(reader, save) {
  const picture = await captureProgramWindow(reader.env, { save });
  const panel = await elementRect(reader, '#passwordBox .password-panel');
  assert.ok(inkPixels(picture, panel) > 200, 'the password box shows on the X capture');
}

test('a protected document opens after a wrong, then the right password; the password is nowhere on disk', async () => {
  await withTempDir(async (dir) => {
    const locked = encrypt(dir, 'locked.pdf', PASSWORD);
    const home = await mkdtemp(join(tmpdir(), 'lirrow-e2e-'));
    try {
      let reader = await startReader({ home, args: [fixture('outline.pdf')] });
      try {
        await waitForView(reader, 'outline.pdf', '1 / 10');
        await reader.launchAgain([locked]);
        let box = await waitForBox(reader, (s) => s.open, 'the password box');
        assert.match(box.prompt, /locked\.pdf/);
        assert.equal(box.wrong, false);
        assert.equal(box.focused, 'passwordInput');
        assert.equal((await view(reader)).title, 'outline.pdf', 'the reader shows its document meanwhile');
        await assertBoxOnScreen(
          reader,
          process.env.LIRROW_CAPTURE_DIR && join(process.env.LIRROW_CAPTURE_DIR, 'password-box.png'),
        );

        await typeKeys(reader, 'wrong123');
        await pressKeys(reader, ['Return']);
        box = await waitForBox(reader, (s) => s.open && s.wrong, 'the wrong password said so');
        assert.equal(box.field, '', 'the field is emptied once its text is handed on');
        assert.equal((await view(reader)).title, 'outline.pdf');

        await typeKeys(reader, PASSWORD);
        await pressKeys(reader, ['Return']);
        await waitForView(reader, 'locked.pdf', '1 / 12');
        box = await boxState(reader);
        assert.equal(box.open, false);
        assert.equal(box.field, '');

        await pressKeys(reader, ['Right', 'Right', 'Right'], { delay: 400 });
        await waitForView(reader, 'locked.pdf', '4 / 12');
        // The recent entry is there, without a picture of the page.
        await waitForStoreFile(
          reader,
          (data) => {
            const entry = data.recents?.find((e) => e.path === locked);
            return entry && !('thumb' in entry) && data.progress?.[`locked.pdf|${entry.size}`]?.page === 4;
          },
          'the recent entry and progress of the protected document',
        );
      } finally {
        await reader.quit();
      }

      // Its recent card reaches the box too, and the document resumes where it was read.
      reader = await startReader({ home });
      try {
        const card = `#recentList .recent-card[title="${locked}"]`;
        await eventually(() => reader.run('return !!document.querySelector(args.card);', { card }), 10000, 'the card');
        assert.equal(
          await reader.run("return !!document.querySelector(args.card + ' img');", { card }),
          false,
          'the card of a protected document has no thumbnail',
        );
        await clickElement(reader, card);
        await waitForBox(reader, (s) => s.open && !s.wrong, 'the password box from the card');
        await typeKeys(reader, PASSWORD);
        await clickElement(reader, '#btnPasswordOpen');
        await waitForView(reader, 'locked.pdf', '4 / 12');
      } finally {
        await reader.quit();
      }

      const leaks = (await filesUnder(home))
        .filter(({ bytes }) => bytes.includes(PASSWORD) || bytes.includes(Buffer.from(PASSWORD, 'utf16le')))
        .map(({ path }) => path);
      assert.deepEqual(leaks, [], 'no file the program wrote holds the password');
    } finally {
      await rm(home, { recursive: true, force: true });
    }
  });
});

test('Cancel and Escape keep the document on screen; an owner password alone asks nothing', async () => {
  await withTempDir(async (dir) => {
    const locked = encrypt(dir, 'locked.pdf', PASSWORD);
    const ownerOnly = encrypt(dir, 'owner-only.pdf', '');
    const reader = await startReader({ args: [fixture('text.pdf')] });
    try {
      await waitForView(reader, 'text.pdf', '1 / 12');
      await pressKeys(reader, ['Right', 'Right'], { delay: 400 });
      await waitForView(reader, 'text.pdf', '3 / 12');
      await recordToasts(reader);
      await reader.run(`
        window.__boxShown = 0;
        const box = document.getElementById('passwordBox');
        new MutationObserver(() => { if (!box.classList.contains('closed')) window.__boxShown++; })
          .observe(box, { attributes: true, attributeFilter: ['class'] });`);

      await reader.launchAgain([locked]);
      await waitForBox(reader, (s) => s.open, 'the password box');
      await typeKeys(reader, 'abc');
      await pressKeys(reader, ['Escape']);
      await waitForBox(reader, (s) => !s.open && s.field === '', 'the box closed by Escape');
      let v = await view(reader);
      assert.deepEqual([v.title, v.indicator], ['text.pdf', '3 / 12']);

      await reader.launchAgain([locked]);
      await waitForBox(reader, (s) => s.open, 'the password box again');
      await clickElement(reader, '#btnPasswordCancel');
      await waitForBox(reader, (s) => !s.open, 'the box closed by Cancel');
      // The reader's keys work again on the same document.
      await pressKeys(reader, ['Right']);
      await waitForView(reader, 'text.pdf', '4 / 12');
      assert.deepEqual(await toasts(reader), [], 'a declined password is no failure to report');

      const shownBefore = await reader.run('return window.__boxShown;');
      await reader.launchAgain([ownerOnly]);
      await waitForView(reader, 'owner-only.pdf', '1 / 12');
      assert.equal(await reader.run('return window.__boxShown;'), shownBefore, 'no box for an owner password');
      const picture = await captureProgramWindow(reader.env);
      v = await view(reader);
      assert.ok(inkPixels(picture, await elementRect(reader, '#pageHost')) > 500, 'its page is drawn');
      assert.equal(v.title, 'owner-only.pdf');
    } finally {
      await reader.quit();
    }
  });
});

test('the launch document and a dropped file reach the password box too', async () => {
  await withTempDir(async (dir) => {
    const locked = encrypt(dir, 'locked.pdf', PASSWORD);
    const reader = await startReader({ args: [locked] });
    try {
      await waitForBox(reader, (s) => s.open && s.prompt.includes('locked.pdf'), 'the box for the launch document');
      assert.ok(
        await reader.run("return document.getElementById('topbar').classList.contains('hidden-doc');"),
        'before any page, the bar stands in place behind the box',
      );
      await pressKeys(reader, ['Escape']);
      await eventually(
        () => reader.run("return !document.getElementById('startScreen').classList.contains('closed');"),
        10000,
        'the start screen after a declined launch document',
      );
      const v = await view(reader);
      assert.equal(v.title, '', 'no document');

      await dragFilesOnto(reader, [locked]);
      await waitForBox(reader, (s) => s.open, 'the box for the dropped file');
      await typeKeys(reader, PASSWORD);
      await pressKeys(reader, ['Return']);
      await waitForView(reader, 'locked.pdf', '1 / 12');
    } finally {
      await reader.quit();
    }
  });
});

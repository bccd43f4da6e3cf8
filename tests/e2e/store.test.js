// The store file in the real program when it is not what the interface itself
// last wrote: from an editor on another system, hand-edited, damaged, written
// by an earlier release, in a folder that takes no new file, or shared by two
// instances that do not see each other.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, mkdtemp, open, readdir, readFile, rm, stat, unlink, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { runningPrograms, startReader } from './harness.mjs';
import {
  answerOpenDialog,
  eventually,
  keyOf,
  recordToasts,
  toasts,
  view,
  waitForIndicator,
  waitForView,
} from './reader-helpers.mjs';
import { jumpToPage } from './input.mjs';
import { captureProgramWindow, waitForInkOnScreen } from './screen.mjs';
import { makeFixtures } from '../fixtures/make-fixtures.mjs';

const fixtures = await makeFixtures();
const TEXT = join(fixtures, 'text.pdf');
const MIXED = join(fixtures, 'mixed-sizes.pdf');
const BOM = '\uFEFF';

const storeDir = (home) => join(home, 'data/com.quenby.app');
const storeFile = (home) => join(storeDir(home), 'data.json');
const keptCopies = async (home) => (await readdir(storeDir(home))).filter((n) => n.startsWith('data.json.')).sort();

// The store file parsed, once it holds the document's progress entry at `page`.
function storeWithPage(home, path, page) {
  return eventually(
    async () => {
      try {
        const stored = JSON.parse(await readFile(storeFile(home), 'utf8'));
        return stored.progress?.[keyOf(path)]?.page === page ? stored : null;
      } catch {
        return null;
      }
    },
    10000,
    `the store file with ${keyOf(path)} at page ${page}`,
  );
}

// A data folder holding `content` as the store file; removed after `work`.
async function withStoredHome(content, work) {
  const home = await mkdtemp(join(tmpdir(), 'lirrow-store-'));
  try {
    await mkdir(storeDir(home), { recursive: true });
    await writeFile(storeFile(home), content);
    return await work(home);
  } finally {
    await rm(home, { recursive: true, force: true });
  }
}

// A store text that has text.pdf at page 5 and another document at page 7.
const resumable = (extra = '') =>
  `{"migrated":true,"progress":{${JSON.stringify(keyOf(TEXT))}:{"page":5,"zoom":1,"ts":1},"other.pdf|1":{"page":7}}${extra}}`;

// Starts the reader on text.pdf over a resumable() store in `home`: it must
// resume at page 5. Then turns to `page`, which the interface writes, and
// checks that the other document's entry came back with it.
async function resumeThenTurn(home, page) {
  const reader = await startReader({ args: [TEXT], home });
  try {
    await waitForView(reader, 'text.pdf', '5 / 12');
    await jumpToPage(reader, page);
    const stored = await storeWithPage(home, TEXT, page);
    assert.equal(stored.progress['other.pdf|1'].page, 7);
  } finally {
    await reader.quit();
  }
}

test('a stored text the interface can read resumes and is never kept aside', async (t) => {
  const cases = [
    ['with a byte-order mark first, as editors on other systems write it', BOM + resumable()],
    ['with a lone surrogate escape, as an earlier release wrote it', resumable(',"note":"\\ud800 cut"')],
  ];
  for (const [name, content] of cases) {
    await t.test(name, () =>
      withStoredHome(content, async (home) => {
        await resumeThenTurn(home, 6);
        assert.deepEqual(await keptCopies(home), []);
      }),
    );
  }
});

// The stored text holds a lone surrogate's escape, as an earlier release wrote
// it: once read, the interface holds the lone surrogate itself.
test('a lone surrogate the interface holds is written as U+FFFD, and its saves keep no copy', () =>
  withStoredHome(resumable(',"settings":{"cutTitle":"Book \\ud83d"}'), async (home) => {
    const reader = await startReader({ home });
    try {
      const texts = await reader.run(`
        // The interface shows itself once it has read the store.
        while (document.documentElement.classList.contains('dressing')) await new Promise((r) => setTimeout(r, 50));
        const texts = [];
        for (let i = 0; i < 3; i++) {
          await lirrowTest.flushStore();
          texts.push(await window.__shell.invoke('load_data'));
        }
        return texts;`);
      for (const text of texts) {
        assert.ok(!text.includes('\\u'), text);
        assert.equal(JSON.parse(text).settings.cutTitle, 'Book \ufffd');
      }
      assert.deepEqual(await keptCopies(home), []);
    } finally {
      await reader.quit();
    }
  }));

test('a store whose JSON is not an object is kept aside byte for byte, and the run starts afresh', async (t) => {
  const cases = [
    ['a list', JSON.stringify([{ progress: { [keyOf(TEXT)]: { page: 5 } } }])],
    ['a number', '42'],
    ['a list after a byte-order mark', `${BOM}[]`],
    ['an object after two byte-order marks (one is skipped, by the page as by the host)', `${BOM}${BOM}{}`],
  ];
  for (const [name, content] of cases) {
    await t.test(name, () =>
      withStoredHome(content, async (home) => {
        const reader = await startReader({ args: [TEXT], home });
        try {
          await waitForView(reader, 'text.pdf', '1 / 12');
          await storeWithPage(home, TEXT, 1);
          assert.deepEqual(await keptCopies(home), ['data.json.unreadable.1']);
          assert.equal(await readFile(join(storeDir(home), 'data.json.unreadable.1'), 'utf8'), content);
        } finally {
          await reader.quit();
        }
      }),
    );
  }
});

// The toast reads `text`, and shows on screen.
async function waitForToastOnScreen(reader, text, save) {
  await eventually(async () => (await view(reader)).toast === text, 10000, `toast "${text}"`);
  await waitForInkOnScreen(reader, '#toast');
  await captureProgramWindow(reader.env, { save });
}

test('a store that cannot be read is never replaced, and the user is told once that changes will not be saved', () =>
  withStoredHome('', async (home) => {
    // A folder where the file should be: there, and no file to read.
    await unlink(storeFile(home));
    await mkdir(join(storeFile(home), 'inside'), { recursive: true });
    const reader = await startReader({ args: [TEXT], home });
    try {
      await waitForView(reader, 'text.pdf', '1 / 12');
      await waitForToastOnScreen(
        reader,
        'Saved settings could not be read — changes made now will not be saved',
        '/tmp/lirrow-store-unreadable.png',
      );
      await jumpToPage(reader, 3);
      await waitForIndicator(reader, '3 / 12');
      await reader.run('await lirrowTest.flushStore();');
      assert.deepEqual(await keptCopies(home), [], 'nothing written beside it');
      assert.deepEqual(await readdir(storeFile(home)), ['inside']);
    } finally {
      await reader.quit();
    }
  }));

test('a save that fails is told once', () =>
  withStoredHome(resumable(), async (home) => {
    const reader = await startReader({ args: [TEXT], home });
    try {
      await waitForView(reader, 'text.pdf', '5 / 12');
      await recordToasts(reader);
      await unlink(storeFile(home));
      await mkdir(storeFile(home));
      for (const page of [6, 7]) {
        await jumpToPage(reader, page);
        await waitForIndicator(reader, `${page} / 12`);
        await reader.run('await lirrowTest.flushStore();');
      }
      const failed = 'Settings and reading positions could not be saved';
      await eventually(async () => (await toasts(reader)).includes(failed), 10000, `toast "${failed}"`);
      await waitForToastOnScreen(reader, failed, '/tmp/lirrow-store-save-failed.png');
      assert.deepEqual(
        (await toasts(reader)).filter((text) => /could not be saved/.test(text)),
        [failed],
      );
    } finally {
      await reader.quit();
    }
  }));

test('repeated bad saves keep the original unreadable file and each later one under its own name', () =>
  withStoredHome('{cut', async (home) => {
    const reader = await startReader({ home });
    try {
      // The interface starts afresh and writes; the original goes aside.
      await eventually(async () => (await keptCopies(home)).length === 1, 5000, "the interface's first write");
      await reader.showBlankPage();
      for (const content of ['bad 1', 'bad 2', '{}']) {
        assert.deepEqual(await reader.invoke('save_data', {}, { text: content }), { value: null });
      }
      const copies = await keptCopies(home);
      assert.deepEqual(copies, ['data.json.unreadable.1', 'data.json.unreadable.2', 'data.json.unreadable.3']);
      const kept = await Promise.all(copies.map((name) => readFile(join(storeDir(home), name), 'utf8')));
      assert.deepEqual(kept, ['{cut', 'bad 1', 'bad 2']);
      assert.equal(await readFile(storeFile(home), 'utf8'), '{}');
    } finally {
      await reader.quit();
    }
  }));

// Makes `dir` refuse new files while the files in it stay writable, as a shared
// or managed home can. A user is refused by the folder's permissions alone;
// these tests may run as root, whom permissions do not stop, so the folder is
// made immutable instead (chattr +i: nothing can be created, renamed or removed
// in it, even by root, while the files inside stay writable). Resolves with a
// function that undoes it, or null where neither works.
async function makeRefusing(dir) {
  const run = promisify(execFile);
  const refuses = async () => {
    try {
      await (await open(join(dir, 'probe'), 'wx')).close();
      await unlink(join(dir, 'probe'));
      return false;
    } catch {
      return true;
    }
  };
  if (process.getuid() !== 0) {
    await run('chmod', ['0555', dir]);
    return (await refuses()) ? () => run('chmod', ['0755', dir]) : null;
  }
  try {
    await run('chattr', ['+i', dir]);
  } catch {
    return null;
  }
  if (await refuses()) return () => run('chattr', ['-i', dir]);
  await run('chattr', ['-i', dir]);
  return null;
}

test('a store folder that takes no new file while data.json is writable: the store is written in place', async (t) => {
  await withStoredHome(resumable(), async (home) => {
    const restore = await makeRefusing(storeDir(home));
    if (!restore) {
      t.skip('this file system cannot make a folder refuse new files');
      return;
    }
    try {
      const { ino } = await stat(storeFile(home));
      await resumeThenTurn(home, 8);
      assert.equal((await stat(storeFile(home))).ino, ino, 'the file was replaced, not written in place');
      assert.deepEqual(await readdir(storeDir(home)), ['data.json']);
    } finally {
      await restore();
    }
  });
});

test('two instances without a session bus write one store: neither drops what the other wrote', async () => {
  const home = await mkdtemp(join(tmpdir(), 'lirrow-store-'));
  const readers = [];
  try {
    // Without a bus each launch is a program of its own; both read the store at their start.
    readers.push(await startReader({ home, sessionBus: false }));
    readers.push(await startReader({ home, sessionBus: false }));
    assert.equal((await runningPrograms()).length, 2, 'the second launch did not run on its own');
    const [first, second] = readers;
    // Through the start screen's open button and the native dialog.
    const openIn = async (reader, path) => {
      await reader.driver.findElement({ id: 'btnStartOpen' }).click();
      await answerOpenDialog(reader, path);
    };

    await openIn(first, TEXT);
    await waitForView(first, 'text.pdf', '1 / 12');
    await storeWithPage(home, TEXT, 1);
    // The second read the store before the first wrote its entry.
    await openIn(second, MIXED);
    await waitForView(second, 'mixed-sizes.pdf', '1 / 5');
    let stored = await storeWithPage(home, MIXED, 1);
    assert.equal(stored.progress[keyOf(TEXT)]?.page, 1, "the second instance dropped the first one's entry");

    await jumpToPage(first, 4);
    stored = await storeWithPage(home, TEXT, 4);
    assert.equal(stored.progress[keyOf(MIXED)]?.page, 1, "the first instance dropped the second one's entry");
    assert.deepEqual(await keptCopies(home), []);
  } finally {
    for (const reader of readers) await reader.quit();
    await rm(home, { recursive: true, force: true });
  }
});

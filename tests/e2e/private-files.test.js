// What the program and its web view leave on disk is the user's alone: every
// file and folder under the program's data and cache folders, after a session
// that opened a document, searched it and kept a bookmark.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { chmod, lstat, mkdir, mkdtemp, readdir, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { startReader } from './harness.mjs';
import {
  eventually,
  fixture,
  keyOf,
  recordToasts,
  waitForStoreFile,
  waitForToast,
  waitForView,
} from './reader-helpers.mjs';
import { focusProgram, pressKeys } from './input.mjs';
import { makeFixtures } from '../fixtures/make-fixtures.mjs';

await makeFixtures();
const TEXT = fixture('text.pdf');

// Every path below `dir` (itself included) with its mode bits, links not followed.
async function modesBelow(dir) {
  const found = [];
  const visit = async (path) => {
    const info = await lstat(path);
    found.push({ path, mode: info.mode & 0o7777, folder: info.isDirectory(), link: info.isSymbolicLink() });
    if (info.isDirectory()) for (const name of await readdir(path)) await visit(join(path, name));
  };
  await visit(dir);
  return found;
}

// Folders and a store as an earlier release left them: open to everyone's reading.
async function leaveOpenFolders(data, cache) {
  await mkdir(data, { recursive: true });
  await mkdir(cache, { recursive: true });
  await writeFile(join(data, 'data.json'), '{"migrated":true}');
  await chmod(join(data, 'data.json'), 0o644);
  await chmod(data, 0o755);
  await chmod(cache, 0o755);
}

async function useTheReader(home) {
  const reader = await startReader({ args: [TEXT], home });
  try {
    await waitForView(reader, 'text.pdf', '1 / 12');
    await recordToasts(reader);
    await pressKeys(reader, ['ctrl+f']);
    await focusProgram(reader);
    await promisify(execFile)('xdotool', ['type', '--delay', '30', 'Page'], { env: reader.env });
    await eventually(
      () => reader.run("return /\\d+ of \\d+/.test(document.getElementById('findStatus').textContent);"),
      10000,
      "the search's matches",
    );
    await pressKeys(reader, ['Escape', 'b']);
    await waitForToast(reader, 'Bookmark added: page 1');
    await waitForStoreFile(
      reader,
      (store) => store.progress?.[keyOf(TEXT)]?.bookmarks?.length === 1,
      'the bookmark in the store',
    );
  } finally {
    await reader.quit();
  }
}

test("the program's data and cache folders hold nothing other users can read", async (t) => {
  const cases = [
    ['in a new home', async () => {}],
    ['over the open folders and store of an earlier release', leaveOpenFolders],
  ];
  for (const [name, prepare] of cases)
    await t.test(name, async () => {
      const home = await mkdtemp(join(tmpdir(), 'lirrow-private-'));
      const data = join(home, 'data/com.quenby.app');
      const cache = join(home, 'cache/com.quenby.app');
      try {
        await prepare(data, cache);
        await useTheReader(home);

        // The web view keeps its own data and caches in folders of their own;
        // beside them, the picture of the last view when the window closed on one at rest.
        assert.deepEqual((await readdir(data)).sort(), ['data.json', 'webview']);
        assert.deepEqual(
          (await readdir(cache)).filter((name) => name !== 'view-picture'),
          ['webview'],
        );
        const entries = [...(await modesBelow(data)), ...(await modesBelow(cache))];
        assert.ok(
          entries.some((e) => e.path.startsWith(join(data, 'webview/'))),
          'the web view wrote its data there',
        );
        const open = entries.filter((e) => !e.link && (e.mode & 0o077) !== 0);
        assert.deepEqual(
          open.map((e) => `${e.path.slice(home.length)} ${e.mode.toString(8)}`),
          [],
        );
        const folders = entries.filter((e) => e.folder && !e.link);
        for (const e of folders) assert.equal(e.mode, 0o700, `${e.path.slice(home.length)} is a folder of mode 0700`);
      } finally {
        await rm(home, { recursive: true, force: true });
      }
    });
});

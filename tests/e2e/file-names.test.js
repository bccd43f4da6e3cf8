// A file whose name is not valid UTF-8 (café.pdf in Latin-1, from an old
// archive) opens by every road: launch, later launch, drop. The reader shows a
// readable name, keeps its progress under one key across runs, and never opens
// the file whose name has U+FFFD in place of the Latin-1 byte.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { copyFile, mkdtemp, readFile, rm, stat, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { BINARY, startReader } from './harness.mjs';
import { dragFilesOnto, eventually, fixture, recordToasts, toasts, waitForView } from './reader-helpers.mjs';
import { TEXT_PAGE_COUNT } from '../fixtures/make-fixtures.mjs';

// "café.pdf" with é as the Latin-1 byte E9, as the interface shows it.
const SHOWN_NAME = 'caf\uFFFD.pdf';

// Runs a later launch whose argument holds raw bytes, which Node cannot pass
// itself: `escaped` is printf's %b form (\0351 for the byte E9).
async function launchWithBytes(reader, escaped) {
  const child = spawn('/bin/sh', ['-c', 'exec "$0" "$(printf "%b" "$1")"', BINARY, escaped], {
    env: reader.env,
    stdio: 'ignore',
  });
  const [code] = await once(child, 'exit');
  assert.equal(code, 0, 'the later launch failed');
}

const progressEntry = async (reader, key) => {
  try {
    return JSON.parse(await readFile(reader.storePath, 'utf8')).progress?.[key];
  } catch {
    return undefined;
  }
};

test('a file named in Latin-1 opens by launch, later launch and drop, under one key', async (t) => {
  const dir = await mkdtemp(join(tmpdir(), 'lirrow-names-'));
  const home = await mkdtemp(join(tmpdir(), 'lirrow-names-home-'));
  t.after(async () => {
    await rm(dir, { recursive: true, force: true });
    await rm(home, { recursive: true, force: true });
  });
  const latin1 = Buffer.from(join(dir, 'caf\xe9.pdf'), 'latin1');
  const latin1Url = `${pathToFileURL(dir).href}/caf%E9.pdf`;
  const latin1Escaped = `${dir}/caf\\0351.pdf`;
  await copyFile(fixture('text.pdf'), latin1);
  // The decoy: the name the Latin-1 one turned into, holding another document.
  await copyFile(fixture('outline.pdf'), join(dir, SHOWN_NAME));
  const key = `${SHOWN_NAME}|${(await stat(latin1)).size}`;
  const atPage = (page) => `${page} / ${TEXT_PAGE_COUNT}`;

  await t.test('first run: launch, later launch and drop each open the Latin-1 file', async () => {
    const reader = await startReader({ args: [latin1Url], home });
    try {
      await waitForView(reader, SHOWN_NAME, atPage(1));
      await recordToasts(reader);
      // The page holds the file's URL; the commands take it back.
      const sizeByUrl = await reader.invoke('pdf_file_size', { path: latin1Url });
      assert.deepEqual(sizeByUrl, { value: (await stat(latin1)).size });

      const roads = [
        ['a later launch with the raw bytes', () => launchWithBytes(reader, latin1Escaped)],
        // The drag source sends the URL of this text, whose %E9 is the byte.
        ['a drop', () => dragFilesOnto(reader, [join(dir, 'caf%E9.pdf')])],
      ];
      for (const [road, open] of roads) {
        assert.equal(await reader.launchAgain([fixture('mixed-sizes.pdf')]), 0);
        await waitForView(reader, 'mixed-sizes.pdf', '1 / 5');
        await open();
        await waitForView(reader, SHOWN_NAME, atPage(1));
        assert.deepEqual((await toasts(reader)).filter(Boolean), [], road);
      }
      assert.equal((await eventually(() => progressEntry(reader, key), 5000, 'the progress entry')).page, 1);
    } finally {
      await reader.quit();
    }
  });

  await t.test('second run: the stored position of that key resumes for a later launch', async () => {
    const storePath = join(home, 'data/com.quenby.app/data.json');
    const stored = JSON.parse(await readFile(storePath, 'utf8'));
    assert.ok(stored.progress?.[key], `the first run stored no progress under ${key}`);
    stored.progress[key].page = 4;
    await writeFile(storePath, JSON.stringify(stored));

    const reader = await startReader({ home });
    try {
      await launchWithBytes(reader, latin1Escaped);
      await waitForView(reader, SHOWN_NAME, atPage(4));
    } finally {
      await reader.quit();
    }
  });
});

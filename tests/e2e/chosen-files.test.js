// The host serves, measures and watches only the files the user handed the
// program, by the identity they had then: asked from the page's side, as a
// page that went wrong would ask, a `.pdf`-named link to a system file, a text
// file that begins like a PDF and a file swapped in under a chosen name are
// all refused, while the chosen files themselves are served.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { copyFile, readFile, rename, symlink, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { startReader } from './harness.mjs';
import { fixture, waitForView, withTempDir } from './reader-helpers.mjs';

const NOT_CHOSEN = 'permission denied: not a file the user chose';
const SYSTEM_FILE = '/etc/passwd';

// What the page gets for `path` through the file URL: its status and, when
// served, its first bytes as text.
const fetchFile = (reader, path) =>
  reader.run(
    `const response = await fetch(window.__shell.fileUrl(args.path));
     const body = new Uint8Array(await response.arrayBuffer());
     return { status: response.status, head: new TextDecoder().decode(body.subarray(0, 16)) };`,
    { path },
  );

test('the page reaches only the files the user chose, as they were when chosen', async () => {
  await withTempDir(async (dir) => {
    const launched = join(dir, 'launched.pdf');
    const later = join(dir, 'later.pdf');
    await copyFile(fixture('text.pdf'), launched);
    await copyFile(fixture('seven.pdf'), later);
    const link = join(dir, 'passwd.pdf');
    await symlink(SYSTEM_FILE, link);
    const disguised = join(dir, 'notes.pdf');
    await writeFile(disguised, '%PDF-1.7\nprivate notes\n');
    const secret = await readFile(SYSTEM_FILE, 'utf8');

    const reader = await startReader({ args: [launched] });
    try {
      await waitForView(reader, 'launched.pdf', '1 / 12');
      // A later launch is chosen too; the file on screen is now that one.
      await reader.launchAgain([later]);
      await waitForView(reader, 'later.pdf', '1 / 7');

      for (const path of [launched, later]) {
        const served = await fetchFile(reader, path);
        assert.equal(served.status, 200, path);
        assert.ok(served.head.startsWith('%PDF-'), path);
        assert.equal(typeof (await reader.invoke('pdf_file_size', { path })).value, 'number', path);
      }

      for (const path of [link, disguised, SYSTEM_FILE, join(dir, 'missing.pdf')]) {
        const served = await fetchFile(reader, path);
        assert.equal(served.status, 403, path);
        assert.equal(served.head.includes('root:'), false);
        for (const [name, args] of [
          ['pdf_file_size', { path }],
          ['pdf_file_info', { path }],
          ['read_pdf_ranges', { path, ranges: [{ offset: 0, len: 16 }] }],
          ['read_pdf_chunk', { path, offset: 0, len: 16 }],
          ['read_pdf_bytes', { path }],
          ['watch_pdf', { path }],
          ['print_document', { path, page: 1 }],
          ['recognition_book', { path }],
        ]) {
          assert.deepEqual(await reader.invoke(name, args), { error: NOT_CHOSEN }, `${name} ${path}`);
        }
      }

      // The file launched first, no longer on screen nor followed, swapped for a
      // link to a system file under its chosen name.
      await rename(launched, join(dir, 'moved.pdf'));
      await symlink(SYSTEM_FILE, launched);
      const swapped = await fetchFile(reader, launched);
      assert.equal(swapped.status, 403);
      for (const [name, args] of [
        ['pdf_file_size', { path: launched }],
        ['read_pdf_ranges', { path: launched, ranges: [{ offset: 0, len: 16 }] }],
        ['recognition_book', { path: launched }],
      ]) {
        const reply = await reader.invoke(name, args);
        assert.deepEqual(reply, { error: 'file changed' }, name);
      }
      assert.equal(JSON.stringify(swapped).includes(secret.slice(0, 8)), false);
    } finally {
      await reader.quit();
    }
  });
});

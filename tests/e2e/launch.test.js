// PDF paths on the command line of the first launch, in the forms the program
// is given them: among options and other files, relative, odd names, as a file URL.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { basename, join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { startReader, waitFor } from './harness.mjs';
import { makeTestFiles } from './files.mjs';
import { captureProgramWindow, elementRect, inkPixels } from './screen.mjs';

const files = await makeTestFiles();
test.after(() => files.remove());

// The program hands its launch path out once, to whoever asks first, and the
// interface asks during its start. So the path shows as the document the
// interface opened (which needs the path to name the file), and the test's
// own request after that gets nothing.
const cases = [
  {
    name: "the first PDF after options, '-', a text file and a folder named like a PDF",
    args: ['--verbose', '--devtools', '-', files.notes, files.folder, files.missing, files.text, files.cjk],
    opens: files.text,
  },
  {
    name: 'a relative path, against the working directory',
    args: [basename(files.cjk)],
    cwd: files.fixtures,
    opens: files.cjk,
  },
  { name: "a name starting with '-', after '--'", args: ['--', '-dash.pdf'], cwd: files.dir, opens: files.dashed },
  { name: 'a name starting with spaces and a quote', args: [files.quoted], opens: files.quoted },
  { name: 'a relative name with a colon, not a web address', args: ['a:b.pdf'], cwd: files.dir, opens: files.colon },
  {
    name: "'..' after a link, as the system resolves it",
    args: ['link/../doc.pdf'],
    cwd: files.dir,
    opens: files.linked,
  },
  {
    name: 'a file URL with percent-encoded spaces and letters',
    args: [pathToFileURL(files.unicode).href],
    opens: files.unicode,
  },
];

for (const { name, args, cwd, opens } of cases) {
  test(`launch path: ${name}`, async () => {
    const reader = await startReader({ args, cwd });
    try {
      const title = basename(opens);
      await waitFor(
        () => reader.run("return document.getElementById('docTitle')?.textContent === args.title;", { title }),
        { timeout: 15000, message: `the interface did not open ${title}` },
      );
      assert.deepEqual(await reader.invoke('take_launch_pdf'), { value: null }, 'the launch path was handed out again');
    } finally {
      await reader.quit();
    }
  });
}

// A launch naming a file that is not there says which one, on the start screen.
const CAPTURES = '/work/captures';
const missingToast = (name) => `Cannot open ${name}: missing or unreadable`;
const toastText = (reader) =>
  reader.run(`const toast = document.getElementById('toast');
    return toast.classList.contains('fade-out') ? null : toast.textContent;`);
const startScreenOpen = (reader) =>
  reader.run("return !document.getElementById('startScreen').classList.contains('closed');");

const missingCases = [
  { name: 'an absolute path', args: [files.missing], shown: 'missing.pdf' },
  {
    name: 'a relative path through a folder that is not there',
    args: ['nowhere/gone.pdf'],
    cwd: files.dir,
    shown: 'gone.pdf',
  },
];

for (const { name, args, cwd, shown } of missingCases) {
  test(`a first launch of a missing file names it: ${name}`, async () => {
    const reader = await startReader({ args, cwd });
    try {
      await waitFor(async () => (await toastText(reader)) === missingToast(shown), {
        timeout: 15000,
        message: `no toast naming ${shown}`,
      });
      if (args[0] === files.missing) {
        await mkdir(CAPTURES, { recursive: true });
        const shot = await captureProgramWindow(reader.env, { save: join(CAPTURES, 'launch-missing-toast.png') });
        assert.ok(inkPixels(shot, await elementRect(reader, '#toast')) > 300, 'the toast is not drawn');
      }
      assert.ok(await startScreenOpen(reader), 'the start screen is not back');
      assert.deepEqual(await reader.invoke('take_launch_pdf'), { value: null });
    } finally {
      await reader.quit();
    }
  });
}

test('a later launch of a missing file names it over the start screen', async () => {
  const reader = await startReader();
  try {
    await waitFor(() => startScreenOpen(reader), { timeout: 15000, message: 'the start screen did not show' });
    assert.equal(await reader.launchAgain(['nowhere/gone.pdf'], { cwd: files.dir }), 0);
    await waitFor(async () => (await toastText(reader)) === missingToast('gone.pdf'), {
      timeout: 15000,
      message: 'no toast naming gone.pdf',
    });
    assert.ok(await startScreenOpen(reader), 'the start screen went away');
  } finally {
    await reader.quit();
  }
});

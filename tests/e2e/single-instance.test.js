// Later launches while the program runs: each hands its first PDF to the
// running program as an `open-pdf` event and ends at once (a missing file's
// path too, for the interface to name it); without either it changes
// nothing. The running window comes forward for a PDF.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { copyFile } from 'node:fs/promises';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { runningPrograms, startReader, waitFor } from './harness.mjs';
import { makeTestFiles } from './files.mjs';
import { focusedWindow, hideWindow, programWindows } from './x11.mjs';

// A later launch hands over in well under a second; this bound only catches one that hangs around.
const QUICK_EXIT_MS = 5000;

test('later launches hand their PDF to the running program', async (t) => {
  const files = await makeTestFiles();
  // A launch of this file follows every case: its event closes what the case sent.
  const marker = join(files.dir, 'end-of-case.pdf');
  await copyFile(files.text, marker);

  // The first launch runs in the fixtures folder and gets nothing to open.
  const reader = await startReader({ args: ['--devtools', files.notes], cwd: files.fixtures });
  t.after(async () => {
    await reader.quit();
    await files.remove();
  });
  const { env } = reader;

  await t.test('a first launch with only options and a text file leaves no launch path', async () => {
    assert.deepEqual(await reader.invoke('take_launch_pdf'), { value: null });
  });

  const [primary, ...others] = await runningPrograms();
  assert.ok(primary, 'the program is not running');
  assert.deepEqual(others, []);

  // Only the test listens from here on, and nothing in the page moves the window.
  // Like the interface, the page takes the launch path once it listens: until
  // then the program holds later launches as the launch path instead.
  await reader.showBlankPage();
  await reader.run(`window.__opened = [];
    await window.__shell.listen("open-pdf", (event) => window.__opened.push(event));`);
  assert.deepEqual(await reader.invoke('take_launch_pdf'), { value: null });

  let seen = 0;
  const durations = [];
  // Launches again with `args` and resolves with the paths of the events it caused.
  async function handOver(args, cwd) {
    const started = Date.now();
    assert.equal(await reader.launchAgain(args, { cwd }), 0, 'the later launch failed');
    durations.push(Date.now() - started);
    assert.ok(durations.at(-1) < QUICK_EXIT_MS, `the later launch took ${durations.at(-1)} ms`);
    assert.equal(await reader.launchAgain([marker]), 0);
    const events = await waitFor(
      async () => {
        const all = await reader.run('return window.__opened;');
        return all.slice(seen).some((e) => e.payload === marker) && all.slice(seen);
      },
      { message: 'the marker launch sent no event' },
    );
    seen += events.length;
    for (const event of events) assert.equal(event.event, 'open-pdf');
    assert.deepEqual(events.at(-1).payload, marker);
    return events.slice(0, -1).map((e) => e.payload);
  }

  await t.test('a PDF in any accepted form arrives as one event with its path', async () => {
    const cases = [
      ['an absolute path', [files.text], files.text],
      // Resolved where the later launch runs, not where the program runs.
      ['a relative path from another folder', ['My Book.pdf'], files.spaced, files.dir],
      ['a name starting with spaces and a quote', [files.quoted], files.quoted],
      ['a relative name with a colon', ['a:b.pdf'], files.colon, files.dir],
      ["'..' after a link, as the system resolves it", ['link/../doc.pdf'], files.linked, files.dir],
      ['a file URL', [pathToFileURL(files.unicode).href], files.unicode],
      ['a file URL in capitals', [`FILE://${pathToFileURL(files.spaced).pathname}`], files.spaced],
      ['a .PDF name with other content', [files.upperCase], files.upperCase],
      ['a PDF under another name', [files.bySignature], files.bySignature],
      ['only the first of two PDFs', ['--devtools', files.notes, files.cjk, files.text], files.cjk],
      ["a name starting with '-', after '--'", ['--', '-dash.pdf'], files.dashed, files.dir],
      // The interface names a file that is not there.
      ['a missing file', [files.missing], files.missing],
      // cjk.pdf lies in the program's working folder, not in the later launch's.
      ["a path relative to the program's folder", ['cjk.pdf'], join(files.dir, 'cjk.pdf'), files.dir],
      ['a PDF after a missing file', [files.missing, files.text], files.text],
    ];
    for (const [name, args, path, cwd] of cases) {
      assert.deepEqual(await handOver(args, cwd), [path], name);
    }
  });

  await t.test('a launch without a PDF sends nothing', async () => {
    const cases = [
      ['no arguments', []],
      ['options only', ['--verbose', '-x', '-']],
      ['a text file', [files.notes]],
      ['a three-byte file without the name', [files.tinyDat]],
      ['a folder named like a PDF', [files.folder]],
      ['a web address', ['https://example.org/book.pdf']],
    ];
    for (const [name, args, cwd] of cases) {
      assert.deepEqual(await handOver(args, cwd), [], name);
    }
  });

  await t.test('unknown options are ignored: the PDF beside them is handed over', async () => {
    const cases = [
      ['before a PDF', ['--new-window', files.text]],
      ['after a PDF', [files.text, '-x']],
    ];
    for (const [name, args] of cases) {
      assert.deepEqual(await handOver(args), [files.text], name);
    }
  });

  await t.test('a hidden window stays hidden for a launch without a PDF and comes back for one with', async () => {
    const [id] = await programWindows(env);
    await hideWindow(env, id);
    await waitFor(async () => (await reader.run('return document.visibilityState;')) === 'hidden', {
      message: 'the page did not notice that the window was hidden',
    });
    assert.notEqual(await focusedWindow(env), id);

    assert.equal(await reader.launchAgain([files.notes]), 0);
    // A command makes the program run its loop once more, so any change it made is on the display now.
    await reader.invoke('window_is_fullscreen');
    assert.deepEqual(await programWindows(env), [], 'the window came back for a text file');

    assert.equal(await reader.launchAgain([files.text]), 0);
    await waitFor(async () => (await programWindows(env)).includes(id), { message: 'the window did not come back' });
    await waitFor(async () => (await focusedWindow(env)) === id, { message: 'the window did not get the focus' });
    await waitFor(async () => (await reader.run('return document.visibilityState;')) === 'visible', {
      message: 'the page did not become visible',
    });
    const events = await waitFor(async () => {
      const fresh = (await reader.run('return window.__opened;')).slice(seen);
      return fresh.length > 0 && fresh;
    });
    assert.deepEqual(
      events.map((e) => e.payload),
      [files.text],
    );
  });

  await t.test('only the first program runs afterwards, with its one window', async () => {
    assert.deepEqual(await runningPrograms(), [primary]);
    assert.equal((await programWindows(env)).length, 1);
    t.diagnostic(`later launches: ${Math.min(...durations)}–${Math.max(...durations)} ms`);
  });
});

// Closing the window: the page writes what it still holds, then the program ends.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import { statSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { ROOT, runningPrograms, startReader, waitFor } from './harness.mjs';
import { fixture, waitForView } from './reader-helpers.mjs';
import { programWindows } from './x11.mjs';

test('closing the window right after opening keeps the reading position and ends the program', async () => {
  const path = fixture('text.pdf');
  const reader = await startReader({ args: [path] });
  try {
    await waitForView(reader, 'text.pdf', '1 / 12');
    // Well inside the store's 400 ms write delay.
    const [window] = await programWindows(reader.env);
    await promisify(execFile)(join(ROOT, 'build/tests/close-window'), [String(window)], { env: reader.env });

    await waitFor(async () => (await runningPrograms()).length === 0, { timeout: 5000, message: 'the program to end' });
    const stored = JSON.parse(await readFile(reader.storePath, 'utf8'));
    const entry = stored.progress[`text.pdf|${statSync(path).size}`];
    assert.equal(entry?.page, 1);
    assert.equal(entry?.zoom, 1);
  } finally {
    await reader.quit();
  }
});

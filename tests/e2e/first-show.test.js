// What the window shows on the way to the first page: nothing of the interface
// until it speaks its language, and with a launch document no start screen.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startReader } from './harness.mjs';
import { eventually, fixture, recordToasts, view, waitForToast, waitForView } from './reader-helpers.mjs';
import { captureProgramWindow, inkPixels } from './screen.mjs';
import { traceService } from './trace-service.mjs';

const isDressing = (reader) => reader.run("return document.documentElement.classList.contains('dressing');");
const barInPlace = (reader) => reader.run("return document.getElementById('topbar').classList.contains('hidden-doc');");
// Records, when the interface is revealed, whether the top bar stood in place.
const watchReveal = (reader) =>
  reader.run(`
    const root = document.documentElement;
    new MutationObserver((_, observer) => {
      if (root.classList.contains('dressing')) return;
      observer.disconnect();
      globalThis.barAtReveal = document.getElementById('topbar').classList.contains('hidden-doc');
    }).observe(root, { attributes: true, attributeFilter: ['class'] });`);
const startScreenShown = (reader) =>
  reader.run("return !document.getElementById('startScreen').classList.contains('closed');");

// The country lookup that never answers holds the start for its 2.5 s bound:
// long enough to look at the window while the language is not yet known.
async function startHeld(args) {
  const trace = await traceService(null);
  const reader = await startReader({ args, env: { LANGUAGE: 'de_DE', LIRROW_TRACE_URL: trace.url } });
  return { reader, trace };
}

test('with a launch document the window shows paper, then the page: no built-in texts, no start screen, no bar', async () => {
  const { reader, trace } = await startHeld([fixture('text.pdf')]);
  try {
    assert.ok(await isDressing(reader), 'the start is still choosing the language');
    await watchReveal(reader);
    const shot = await captureProgramWindow(reader.env, { save: '/tmp/lirrow-dressing.png' });
    assert.ok(inkPixels(shot, { x: 0, y: 0, w: shot.width, h: shot.height }) < 50, 'nothing but paper on the screen');
    await waitForView(reader, 'text.pdf', '1 / 12');
    assert.equal(await startScreenShown(reader), false);
    assert.equal(await reader.run('return globalThis.barAtReveal;'), false, 'the bar is away from the first frame on');
  } finally {
    await reader.quit();
    trace.close();
  }
});

test('a launch document that cannot be opened gives the start screen back, with the reason', async () => {
  const { reader, trace } = await startHeld([fixture('damaged.pdf')]);
  try {
    await recordToasts(reader);
    await eventually(async () => !(await isDressing(reader)) && startScreenShown(reader), 10000, 'the start screen');
    assert.equal((await view(reader)).title, '');
    assert.ok(await barInPlace(reader), 'the bar stands in place over the start screen');
    await waitForToast(reader, 'Cannot open damaged.pdf: the file is corrupt or not a valid PDF');
  } finally {
    await reader.quit();
    trace.close();
  }
});

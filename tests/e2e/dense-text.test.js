// Pages that label every point (maps, plots, drawings): the window keeps
// answering while their text comes and goes, a page that hangs its web
// process is taken back, and no web process outlives the program.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { startReader, waitFor } from './harness.mjs';
import { eventually, waitForView, withTempDir } from './reader-helpers.mjs';
import { pressKeys } from './input.mjs';
import { allPids, findHostPid, webProcessPids } from './processes.mjs';
import { makeDenseTextPdf } from '../fixtures/dense-text.mjs';

const ITEMS = 300000;
// Spans a page may hold before taking them away costs this engine a second.
const SPAN_BOUND = 5000;
// What a turn may take, key to indicator, with the text layer of the page it
// leaves in place: generous for a loaded machine, far below the seconds that
// a quadratic removal of that many spans took.
const TURN_MS = 4000;

const textSpans = (reader, page) =>
  reader.run(
    `
  const region = document.querySelector('#pageHost .page-text[data-page="' + args.page + '"]');
  return region ? region.querySelectorAll('.textLayer span').length : 0;`,
    { page },
  );

async function turnWithKey(reader, key, indicator) {
  const start = performance.now();
  await pressKeys(reader, [key]);
  await eventually(
    async () => (await reader.run("return document.getElementById('pageIndicator').textContent;")) === indicator,
    TURN_MS,
    `the indicator at ${indicator}`,
  );
  return performance.now() - start;
}

const alive = (pids) => pids.filter((pid) => allPids().includes(pid));

test('a page of 300,000 labels turns away and back at once, and its web process ends with the program', async () => {
  await withTempDir(async (dir) => {
    const path = join(dir, 'labels.pdf');
    await makeDenseTextPdf(path, ITEMS);
    const reader = await startReader({ args: [path], waitForPage: false });
    let web = [];
    try {
      await reader.waitForPage();
      await waitForView(reader, 'labels.pdf', '1 / 3', 60000);
      await eventually(async () => (await textSpans(reader, 1)) > 0, 60000, 'the text layer of page 1');
      const spans = await textSpans(reader, 1);
      assert.ok(spans <= SPAN_BOUND, `${spans} spans on the page`);
      // Each label starts with "p": every one is in the layer, merged or not.
      const labels = await reader.run(
        "return document.querySelector('#pageHost .page-text .textLayer').textContent.split('p').length - 1;",
      );
      assert.equal(labels, ITEMS, 'every label is in the text layer');
      web = webProcessPids(await findHostPid(reader.env.XDG_DATA_HOME));
      assert.equal(web.length, 1);

      const away = await turnWithKey(reader, 'Right', '2 / 3');
      const back = await turnWithKey(reader, 'Left', '1 / 3');
      await eventually(async () => (await textSpans(reader, 1)) > 0, 60000, 'the text layer of page 1 again');
      // And once more, the layer built: the leave is what was slow.
      const again = await turnWithKey(reader, 'Right', '2 / 3');
      assert.ok(Math.max(away, back, again) < TURN_MS, `turns of ${away}, ${back}, ${again} ms`);
    } finally {
      await reader.quit();
    }
    await waitFor(() => alive(web).length === 0, {
      timeout: 10000,
      message: `web process ${alive(web).join(', ')} outlived the program`,
    });
  });
});

test('a web process that stops answering is ended and the interface comes back', async () => {
  const reader = await startReader({});
  let pids = [];
  try {
    const host = await findHostPid(reader.env.XDG_DATA_HOME);
    const [hung] = webProcessPids(host);
    pids.push(hung);
    // Busy for good, from after the script has answered.
    await reader.run('setTimeout(() => { for (;;); }, 100);');
    // WebKit asks the web process whether it answers once input waits for it.
    await pressKeys(reader, ['Right', 'Left']);
    await waitFor(
      () => {
        const now = webProcessPids(host);
        pids = [...new Set([...pids, ...now])];
        return !allPids().includes(hung) && now.length === 1;
      },
      { timeout: 45000, interval: 200, message: 'the hung web process was not replaced' },
    );
  } finally {
    await reader.quit();
  }
  await waitFor(() => alive(pids).length === 0, {
    timeout: 10000,
    message: `web process ${alive(pids).join(', ')} outlived the program`,
  });
});

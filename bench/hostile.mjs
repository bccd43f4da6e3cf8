// What documents built to hurt cost the reader: for each one (made at test
// time by tests/fixtures/hostile.mjs), a fresh program opens it, the web
// process's memory is sampled while it works on it, and then a good file is
// opened by a later launch and timed to its first page.
// Run: node bench/hostile.mjs [--only NAME] [--watch-ms MS]   (after scripts/build.sh)
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import { setTimeout as sleep } from 'node:timers/promises';
import { startReader } from '../tests/e2e/harness.mjs';
import { fixture, view } from '../tests/e2e/reader-helpers.mjs';
import { HOSTILE, makeHostile } from '../tests/fixtures/hostile.mjs';
import { makeFixtures } from '../tests/fixtures/make-fixtures.mjs';
import { findHostPid, mib, sampleRss, table, webProcessPids } from './lib.mjs';

const { values: options } = parseArgs({
  options: { only: { type: 'string' }, 'watch-ms': { type: 'string', default: '8000' } },
});
const WATCH_MS = Number(options['watch-ms']);
const GOOD_TIMEOUT_MS = 30000;
const GOOD_FILE = 'text.pdf';

// The newest toast texts, kept by the page.
const RECORD_TOASTS = `window.__toasts = [];
  const toast = document.getElementById('toast');
  new MutationObserver(() => window.__toasts.push(toast.textContent))
    .observe(toast, { childList: true, characterData: true, subtree: true });`;

async function measure(path) {
  const reader = await startReader({ args: [path] });
  const result = { webPeak: null, good: null, toasts: [], note: '' };
  try {
    const host = await findHostPid(reader.env.XDG_DATA_HOME);
    await reader.run(RECORD_TOASTS).catch(() => {});
    const webs = webProcessPids(host);
    const sampler = sampleRss(webs);
    await sleep(WATCH_MS);
    const started = performance.now();
    await reader.launchAgain([fixture(GOOD_FILE)]);
    try {
      for (;;) {
        const v = await view(reader);
        if (v.title === GOOD_FILE && v.bitmap) break;
        if (performance.now() - started > GOOD_TIMEOUT_MS) throw new Error('timeout');
        await sleep(50);
      }
      result.good = performance.now() - started;
      result.toasts = await reader.run('return window.__toasts;');
    } catch (error) {
      result.note = error.message.includes('timeout')
        ? `no page within ${GOOD_TIMEOUT_MS} ms`
        : `page gone: ${error.message.split('\n')[0]}`;
    }
    const { peaks } = sampler.stop();
    result.webPeak = Math.max(0, ...webs.map((pid) => peaks.get(pid) ?? 0));
    if (webProcessPids(host).some((pid) => !webs.includes(pid))) result.note += ' (web process replaced)';
  } finally {
    await reader.quit();
  }
  return result;
}

async function main() {
  const folder = await mkdtemp(join(tmpdir(), 'lirrow-hostile-'));
  try {
    await makeFixtures();
    const names = options.only ? [options.only] : Object.keys(HOSTILE);
    const paths = await makeHostile(folder, names);
    const rows = [['document', 'web process peak RSS', `${GOOD_FILE} on screen after`, 'toasts', 'note']];
    for (const name of names) {
      const r = await measure(paths[name]);
      rows.push([
        name,
        mib(r.webPeak),
        r.good === null ? '—' : `${r.good.toFixed(0)} ms`,
        [...new Set(r.toasts)].join(' | '),
        r.note,
      ]);
      console.log(`measured ${name}`);
    }
    console.log(table(rows));
    console.log(`Each document opened as the launch file of a fresh program, watched for ${WATCH_MS} ms, then`);
    console.log(`${GOOD_FILE} opened by a later launch and timed until its page is up. Peak: the web process's RSS,`);
    console.log('sampled every 20 ms over both. Goals: the good file within 2 s, the web process under about 1.5 GB.');
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

await main();

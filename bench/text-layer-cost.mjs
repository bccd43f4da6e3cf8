// The text layer of a page that labels every point (a map, a plot, a CAD
// drawing), timed in the live reader.
//   node bench/text-layer-cost.mjs [--items 10000,100000,1000000] [--base PATH]
// For each count, makes a 3-page PDF whose page 1 carries that many
// positioned labels (tests/fixtures/dense-text.mjs), opens it, and prints:
// the build (key back to page 1 → its text region on the page), the leave
// (key to page 2: the key's own handling, which takes the region away, and
// the next frame), and the spans the region holds. --base PATH times another
// build of the program (e.g. a copy of build/lirrow before a change) too.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import { setTimeout as sleep } from 'node:timers/promises';
import { BINARY, startReader } from '../tests/e2e/harness.mjs';
import { makeDenseTextPdf } from '../tests/fixtures/dense-text.mjs';

const OPTIONS = parseArgs({
  options: { items: { type: 'string', default: '10000,100000,1000000' }, base: { type: 'string' } },
}).values;
const COUNTS = OPTIONS.items.split(',').map(Number);
const BUILDS = OPTIONS.base
  ? [
      ['after', BINARY],
      ['before', OPTIONS.base],
    ]
  : [['this build', BINARY]];
const WAIT_MS = 4 * 60 * 1000;

const SPANS = `const region = document.querySelector('#pageHost .page-text');
  return region ? region.querySelectorAll('.textLayer span').length : -1;`;

// Presses `key` in the page and times its handling and the next frame, then
// waits for the indicator to show `page` and, when `layer`, for the text region.
const TURN = `
  const indicator = document.getElementById('pageIndicator');
  const region = () => document.querySelector('#pageHost .page-text');
  const before = region();
  const start = performance.now();
  window.dispatchEvent(new KeyboardEvent('keydown', { key: args.key, bubbles: true, cancelable: true }));
  const handled = performance.now() - start;
  await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
  const framed = performance.now() - start;
  while (!indicator.textContent.startsWith(args.page + ' /') || (args.layer && (!region() || region() === before))) {
    if (performance.now() - start > args.wait) return { handled, framed, layer: null };
    await new Promise((done) => setTimeout(done, 5));
  }
  return { handled, framed, layer: performance.now() - start };`;

const ms = (v) => (v === null ? '   (none)' : `${v.toFixed(0)} ms`.padStart(9));

async function timeBuild(binary, path) {
  const reader = await startReader({ args: [path], binary });
  try {
    await reader.driver.manage().setTimeouts({ script: WAIT_MS + 30000 });
    await reader.driver.wait(() => reader.run("return !!document.querySelector('#pageHost .page-text');"), WAIT_MS);
    await sleep(500);
    const spans = await reader.run(SPANS);
    const leave = await reader.run(TURN, { key: 'ArrowRight', page: 2, layer: true, wait: WAIT_MS });
    await sleep(500);
    const build = await reader.run(TURN, { key: 'ArrowLeft', page: 1, layer: true, wait: WAIT_MS });
    await sleep(500);
    const again = await reader.run(TURN, { key: 'ArrowRight', page: 2, layer: true, wait: WAIT_MS });
    return { spans, leave, build, again };
  } finally {
    await reader.quit();
  }
}

const dir = await mkdtemp(join(tmpdir(), 'lirrow-bench-dense-'));
try {
  for (const items of COUNTS) {
    const path = join(dir, `dense-${items}.pdf`);
    await makeDenseTextPdf(path, items);
    for (const [name, binary] of BUILDS) {
      const r = await timeBuild(binary, path).catch((error) => ({ error }));
      if (r.error) {
        console.log(`${String(items).padStart(8)} items, ${name}: failed (${r.error.message.split('\n')[0]})`);
        continue;
      }
      console.log(
        `${String(items).padStart(8)} items, ${name.padEnd(10)}: ${String(r.spans).padStart(7)} spans; ` +
          `leave: key handled ${ms(r.leave.handled)}, next frame ${ms(r.leave.framed)}, page 2's layer ${ms(r.leave.layer)}; ` +
          `back: page 1's layer ${ms(r.build.layer)}; leave again: frame ${ms(r.again.framed)}`,
      );
    }
  }
} finally {
  await rm(dir, { recursive: true, force: true });
}

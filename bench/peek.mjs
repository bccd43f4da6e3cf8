// Peeks timed in the live reader: the pointer rests on each citation link of
// the paper and each endnote marker of the book (real X pointer moves), and
// the time from the pause's end (the peek asked for) to the peek on screen is
// read from the page's `peek-pause` and `peek-shown` marks. The first peek of
// a document reads its target pages' text; later ones find it read.
//   node bench/peek.mjs [--rounds 5]
import { parseArgs } from 'node:util';
import { setTimeout as sleep } from 'node:timers/promises';
import { startReader } from '../tests/e2e/harness.mjs';
import { fixture } from '../tests/e2e/reader-helpers.mjs';
import { pointAt, pressKeys } from '../tests/e2e/input.mjs';
import { makeFixtures } from '../tests/fixtures/make-fixtures.mjs';
import { busyness, median, table } from './lib.mjs';

const { rounds } = parseArgs({ options: { rounds: { type: 'string', default: '5' } } }).values;
const GOAL_MS = 300;

const SPOTS = `return [...document.querySelectorAll(args.selector)].map((e) => {
  const r = e.getBoundingClientRect();
  return [r.x + r.width / 2, r.y + r.height / 2];
});`;

// Waits for the peek, then the time between the last pause mark and the last shown mark.
const PEEK_TIME = `
  const start = performance.now();
  while (document.getElementById('peek')?.hidden !== false) {
    if (performance.now() - start > 5000) return null;
    await new Promise((done) => setTimeout(done, 5));
  }
  const [pause] = performance.getEntriesByName('peek-pause').slice(-1);
  const [shown] = performance.getEntriesByName('peek-shown').slice(-1);
  performance.clearMarks('peek-pause');
  performance.clearMarks('peek-shown');
  return shown.startTime - pause.startTime;`;

async function timePeeks(name, selector, keys = []) {
  const reader = await startReader({ args: [fixture(name)] });
  try {
    await reader.driver.wait(() => reader.run("return !!document.querySelector('#pageHost .page-text');"), 15000);
    if (keys.length) await pressKeys(reader, keys);
    await reader.driver.wait(async () => (await reader.run(SPOTS, { selector })).length > 0, 15000);
    await sleep(300);
    const spots = await reader.run(SPOTS, { selector });
    const times = [];
    for (let round = 0; round < Number(rounds); round += 1) {
      for (const [x, y] of spots) {
        await pointAt(reader, x, y);
        const time = await reader.run(PEEK_TIME);
        if (time === null) throw new Error(`no peek at ${x}, ${y} of ${name}`);
        times.push(time);
        await pointAt(reader, 5, 5);
        await sleep(100);
      }
    }
    return times;
  } finally {
    await reader.quit();
  }
}

await makeFixtures();
const rows = [['document', 'peeks', 'first', 'median', 'slowest', `goal ≤ ${GOAL_MS} ms`]];
for (const [name, selector, keys] of [
  ['paper.pdf', '#pageHost .page-link', []],
  ['endnotes.pdf', '#pageHost .peek-mark', ['Right', 'Right']],
]) {
  const times = await timePeeks(name, selector, keys);
  const slowest = Math.max(...times);
  rows.push([
    name,
    String(times.length),
    `${times[0].toFixed(0)} ms`,
    `${median(times).toFixed(0)} ms`,
    `${slowest.toFixed(0)} ms`,
    slowest <= GOAL_MS ? 'met' : 'MISSED',
  ]);
}
console.log(`Time from the pause to the peek on screen (${busyness()})`);
console.log(table(rows));

// How well the text layer lies on the drawn words: for 20 words of a page
// set in embedded fonts unlike the stand-in fonts (tests/fixtures/words.mjs),
// the horizontal edges of a DOM range over each word against poppler's word
// box, at the fit zoom and zoomed in, at device pixel ratios 1 and 2; then
// what the text layer of a page of small type (about 7,500 characters)
// costs to build and to leave.
//   node bench/word-boxes.mjs [--base PATH]
// Prints the mean and largest error in points and in CSS pixels, and the
// median times of 5 turns. --base PATH measures another build of the program
// (e.g. a copy of build/lirrow before a change) too. A page of a great many
// items: bench/text-layer-cost.mjs.
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import { BINARY, startReader } from '../tests/e2e/harness.mjs';
import { eventually } from '../tests/e2e/reader-helpers.mjs';
import { ctrlWheel } from '../tests/e2e/input.mjs';
import { edgeErrors, onScreen, popplerWords, rangeBoxes } from '../tests/e2e/word-boxes.mjs';
import { makeProsePdf, makeWordsPdf } from '../tests/fixtures/words.mjs';

const OPTIONS = parseArgs({ options: { base: { type: 'string' } } }).values;
const BUILDS = OPTIONS.base
  ? [
      ['after', BINARY],
      ['before', OPTIONS.base],
    ]
  : [['this build', BINARY]];
const WORD_COUNT = 20;

/** Every few words of the page, letters only, WORD_COUNT of them, each with its occurrence among equal words. */
export function sampleWords(words) {
  const seen = new Map();
  const all = words.map((word) => {
    const occurrence = seen.get(word.text) ?? 0;
    seen.set(word.text, occurrence + 1);
    return { ...word, occurrence };
  });
  const letters = all.filter((word) => /^\p{L}+$/u.test(word.text));
  const step = Math.max(1, Math.floor(letters.length / WORD_COUNT));
  return letters.filter((_, i) => i % step === 0).slice(0, WORD_COUNT);
}

async function measure(reader, words) {
  const layer = await eventually(
    async () => {
      const found = await rangeBoxes(reader, 1, words);
      return found && found.boxes.every(Boolean) ? found : null;
    },
    15000,
    'the words in the text layer',
  );
  const errors = layer.boxes.flatMap((box, i) => edgeErrors(box, onScreen(words[i], layer.page)));
  const mean = errors.reduce((a, b) => a + b, 0) / errors.length;
  const max = Math.max(...errors);
  return { scale: layer.page.scale, mean, max };
}

const line = (name, dpr, zoom, { scale, mean, max }) =>
  `${name.padEnd(10)} DPR ${dpr}, ${zoom.padEnd(9)} (scale ${scale.toFixed(2)}): ` +
  `mean ${(mean / scale).toFixed(2)} pt = ${mean.toFixed(2)} px, max ${(max / scale).toFixed(2)} pt = ${max.toFixed(2)} px`;

// Presses `key` in the page and times its handling and the next frame, then
// waits for the indicator to show `page` and for a new text region.
const TURN = `
  const indicator = document.getElementById('pageIndicator');
  const region = () => document.querySelector('#pageHost .page-text');
  const before = region();
  const start = performance.now();
  window.dispatchEvent(new KeyboardEvent('keydown', { key: args.key, bubbles: true, cancelable: true }));
  await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
  const framed = performance.now() - start;
  while (!indicator.textContent.startsWith(args.page + ' /') || !region() || region() === before) {
    if (performance.now() - start > 30000) return null;
    await new Promise((done) => setTimeout(done, 2));
  }
  return { framed, layer: performance.now() - start, glyphs: region().querySelectorAll('.glyph').length };`;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function buildCost(binary, path) {
  const reader = await startReader({ args: [path], binary });
  try {
    await eventually(() => reader.run("return !!document.querySelector('#pageHost .page-text');"), 15000, 'a layer');
    const builds = [];
    const leaves = [];
    let glyphs = 0;
    for (let turn = 0; turn < 5; turn += 1) {
      const away = await reader.run(TURN, { key: 'ArrowRight', page: 2 });
      const back = await reader.run(TURN, { key: 'ArrowLeft', page: 1 });
      leaves.push(away.framed, back.framed);
      builds.push(away.layer, back.layer);
      glyphs = back.glyphs;
    }
    return { glyphs, build: median(builds), leave: median(leaves) };
  } finally {
    await reader.quit();
  }
}

const dir = await mkdtemp(join(tmpdir(), 'lirrow-bench-words-'));
try {
  const path = join(dir, 'words.pdf');
  await writeFile(path, makeWordsPdf());
  const words = sampleWords(await popplerWords(path));
  console.log(`${words.length} words: ${words.map((w) => w.text).join(' ')}`);
  const prose = join(dir, 'prose.pdf');
  await writeFile(prose, makeProsePdf(3));
  for (const [name, binary] of BUILDS) {
    const cost = await buildCost(binary, prose);
    console.log(
      `${name.padEnd(10)} a page of small type: ${cost.glyphs} character spans; key to its text layer ` +
        `${cost.build.toFixed(0)} ms, key to the next frame leaving one ${cost.leave.toFixed(0)} ms (medians)`,
    );
  }
  for (const [name, binary] of BUILDS) {
    for (const dpr of [1, 2]) {
      const reader = await startReader({ args: [path], binary, env: { GDK_SCALE: String(dpr) } });
      try {
        const fit = await measure(reader, words);
        console.log(line(name, dpr, 'fit', fit));
        await ctrlWheel(reader, 3);
        await eventually(async () => (await measure(reader, words)).scale > fit.scale * 1.2, 15000, 'the zoom');
        console.log(line(name, dpr, 'zoomed in', await measure(reader, words)));
      } finally {
        await reader.quit();
      }
    }
  }
} finally {
  await rm(dir, { recursive: true, force: true });
}

// How long the store takes to load and save through the real program, for a
// large but realistic store (500 progress entries, 50 recent documents with
// JPEG thumbnails) and for a 50 MB one; and how long the host's main loop is
// kept from answering another command meanwhile.
// Run: node bench/store.mjs   (after scripts/build.sh)
import { startReader } from '../tests/e2e/harness.mjs';
import { busyness, median, MiB, table } from './lib.mjs';

const TARGET_MS = 100;
// The target is for the realistic store; the 50 MiB one is for information.
const CASES = [
  { name: 'realistic: 500 progress, 50 recents with thumbnails', progress: 500, recents: 50, runs: 15, judged: true },
  {
    name: '50 MiB: the realistic store grown by progress entries',
    progress: 500,
    recents: 50,
    growTo: 50 * MiB,
    runs: 3,
  },
];
const SCRIPT_TIMEOUT_MS = 10 * 60 * 1000;

// ---- in the page -------------------------------------------------------------

// Builds the store document in the page, with thumbnails made the way the
// reader makes them: a canvas 140 px wide, toDataURL("image/jpeg", 0.72).
// Two text pages (grey lines on white) to one picture page (noise), which
// gives thumbnails from a few KB to about 15 KB. The text goes to window.__storeText.
const BUILD = `
  let seed = 7;
  const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
  const canvas = document.createElement("canvas");
  canvas.width = 140;
  canvas.height = 198;
  const g = canvas.getContext("2d");
  // noise: 0 for a text page (grey lines on white), up to 255 for a picture.
  function thumbnail(noise) {
    g.fillStyle = "#fff";
    g.fillRect(0, 0, 140, 198);
    if (noise) {
      const image = g.createImageData(140, 198);
      for (let i = 0; i < image.data.length; i += 4) {
        const x = (i / 4) % 140, y = Math.floor(i / 4 / 140);
        const v = 128 + (random() - 0.5) * noise;
        image.data.set([v, (x + y) % 255, 255 - v * (y / 198), 255], i);
      }
      g.putImageData(image, 0, 0);
    } else {
      g.fillStyle = "#444";
      for (let y = 14; y < 186; y += 5) g.fillRect(12, y, 60 + random() * 56, 2);
    }
    return canvas.toDataURL("image/jpeg", 0.72);
  }
  const title = (i) => "Collected Essays on Reading, volume " + i + " (" + (1900 + (i % 120)) + ").pdf";
  const progress = {};
  const addProgress = (i) => {
    progress[title(i) + "|" + (100000 + i * 7919)] = {
      page: 1 + (i % 400), zoom: 1 + (i % 7) / 4, ts: 1700000000000 + i * 1000,
      ...(i % 3 === 0 ? { bookmarks: [2, 17, 40 + (i % 50)] } : {}),
    };
  };
  for (let i = 0; i < args.progress; i++) addProgress(i);
  const recents = [];
  const thumbSizes = [];
  for (let i = 0; i < args.recents; i++) {
    const thumb = thumbnail(i % 3 === 2 ? 120 + (i % 4) * 45 : 0);
    thumbSizes.push(thumb.length);
    recents.push({ path: "/home/reader/Books/" + title(i), name: title(i), ts: 1700000000000 + i, size: 100000 + i * 7919, thumb });
  }
  const doc = { progress, recents, settings: { turnStyle: "curl", spread: false, locale: "de" }, migrated: true };
  let text = JSON.stringify(doc);
  if (args.growTo) {
    // Every third entry has bookmarks, and later numbers are longer: aim by
    // the mean length of the next three entries.
    for (let i = args.progress; text.length < args.growTo; ) {
      const before = JSON.stringify(progress).length;
      for (const end = i + 3; i < end; i++) addProgress(i);
      const entry = (JSON.stringify(progress).length - before) / 3;
      for (const end = i + Math.ceil((args.growTo - text.length) / entry); i < end; i++) addProgress(i);
      text = JSON.stringify(doc);
    }
  }
  window.__storeText = text;
  return { bytes: new TextEncoder().encode(text).length, entries: Object.keys(progress).length, thumbSizes };`;

// Times one command from the page, with a cheap command sent right after it:
// how long that one waits is how long the host's main loop was busy.
const TIMED_COMMANDS = `
  const timed = async (promise) => { const start = performance.now(); await promise; return performance.now() - start; };
  const probe = () => timed(window.__shell.invoke("window_is_fullscreen"));
  const idleProbe = await probe();
  const save = lirrowTest.saveStoreText(window.__storeText);
  const saveProbe = probe();
  const saveMs = await timed(save);
  const saveProbeMs = await saveProbe;
  const load = window.__shell.invoke("load_data");
  const loadProbe = probe();
  const loadMs = await timed(load);
  const loadProbeMs = await loadProbe;
  if ((await load) !== window.__storeText) throw "load_data gave back other text";
  return { saveMs, saveProbeMs, loadMs, loadProbeMs, idleProbe };`;

// The page's own store over the real bridge: start-up load (parse and
// normalise included) and an immediate write (serialising included).
const TIMED_STORE = `
  const { store } = lirrowTest.createStore({ webStorage: null, log: (...a) => { throw a.join(" "); } });
  let start = performance.now();
  await store.init();
  const initMs = performance.now() - start;
  if (Object.keys(store.data.progress).length !== args.entries) throw "the store did not load whole";
  start = performance.now();
  await store.flush();
  return { initMs, flushMs: performance.now() - start };`;

// ---- run -------------------------------------------------------------------

// Label, field of a run, and whether the target applies.
const MEASURES = [
  ['save_data round trip', 'saveMs', true],
  ['load_data round trip', 'loadMs', true],
  ['page store.flush() (stringify + save)', 'flushMs', true],
  ['page store.init() (load + parse)', 'initMs', true],
  ['host busy: a command sent during save_data', 'saveProbeMs', false],
  ['host busy: a command sent during load_data', 'loadProbeMs', false],
  ['a command on an idle host', 'idleProbe', false],
];

const ms = (values) => median(values).toFixed(1);
const verdict = (values) => (median(values) < TARGET_MS ? 'met' : 'MISSED');

async function measure(reader, c) {
  const built = await reader.run(BUILD, c);
  const thumbs = [...built.thumbSizes].sort((a, b) => a - b);
  console.log(
    `${c.name}: ${(built.bytes / MiB).toFixed(2)} MiB, ${built.entries} progress entries, ` +
      `thumbnails ${(thumbs[0] / 1024).toFixed(1)}–${(thumbs.at(-1) / 1024).toFixed(1)} KiB ` +
      `(median ${(median(thumbs) / 1024).toFixed(1)} KiB)`,
  );
  const runs = [];
  for (let i = 0; i < c.runs; i++) {
    runs.push({ ...(await reader.run(TIMED_COMMANDS)), ...(await reader.run(TIMED_STORE, built)) });
  }
  const column = (key) => runs.map((r) => r[key]);
  const rows = [['measure', 'median ms', `target < ${TARGET_MS} ms`, 'runs (ms)']];
  for (const [label, key, judged] of MEASURES) {
    const values = column(key);
    rows.push([
      label,
      ms(values),
      judged && c.judged ? verdict(values) : '-',
      values.map((v) => v.toFixed(0)).join(' '),
    ]);
  }
  console.log(table(rows));
  console.log('');
}

async function main() {
  console.log(busyness());
  const reader = await startReader();
  try {
    await reader.driver.manage().setTimeouts({ script: SCRIPT_TIMEOUT_MS });
    // The interface would write the store too; a blank page of the program's
    // origin keeps the bridge and leaves the store to the benchmark.
    await reader.showBlankPage();
    // It runs no interface: it loads the published test surface alone.
    await reader.run('await import("./app/test-surface.js");');
    for (const c of CASES) await measure(reader, c);
    console.log(
      'Timed in the page with performance.now(). The file is on ' +
        "the test's temporary data folder; each save is flushed to disk.",
    );
    console.log(`after the runs: ${busyness()}`);
  } finally {
    await reader.quit();
  }
}

await main();

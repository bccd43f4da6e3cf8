// What highlights cost in the real program: drawing a page's 200 highlights,
// filling the list of a book's 5,000, and saving the store that holds them
// (the time the page is held, and the whole write through the host).
// Run: node bench/highlights.mjs   (after scripts/build.sh and the fixtures)
import { mkdirSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { startReader } from '../tests/e2e/harness.mjs';
import { fixture, waitForView } from '../tests/e2e/reader-helpers.mjs';
import { median, table } from './lib.mjs';

const TOTAL = 5000;
const ON_PAGE = 200;
const RUNS = 15;
const DRAW_BATCH = 20;
const TARGETS = { draw: 5, list: 100 };
const BOOK = fixture('reading.pdf');

// 5,000 highlights of two lines each, 200 of them on page 2, some with notes.
function storeText() {
  const highlights = [];
  for (let i = 0; i < TOTAL; i += 1) {
    const page = i < ON_PAGE ? 2 : 3 + (i % 6);
    const top = 740 - (i % 30) * 22;
    highlights.push({
      id: `h${i}`,
      page,
      quads: [
        [60, top, 420, top, 60, top - 14, 420, top - 14],
        [60, top - 22, 380, top - 22, 60, top - 36, 380, top - 36],
      ],
      quote: `Reading a long book on a screen asks for a calm page, number ${i}, and a steady light.`,
      prefix: 'can select it, copy it and find any word of it again ',
      suffix: ' Each line here is plain text set in a standard face',
      colour: ['amber', 'sage', 'sky', 'rose'][i % 4],
      note: i % 3 === 0 ? `A note on passage ${i}: worth reading again, with its neighbours.` : '',
      created: 1700000000000 + i,
      changed: 1700000000000 + i,
    });
  }
  const key = `reading.pdf|${statSync(BOOK).size}`;
  return JSON.stringify({
    progress: { [key]: { page: 2, zoom: 1, ts: 1, highlights } },
    recents: [],
    settings: {},
    migrated: true,
  });
}

const text = storeText();
const reader = await startReader({
  args: [BOOK],
  beforeLaunch(env) {
    const folder = join(env.XDG_DATA_HOME, 'com.quenby.app');
    mkdirSync(folder, { recursive: true, mode: 0o700 });
    writeFileSync(join(folder, 'data.json'), text, { mode: 0o600 });
  },
});
try {
  await waitForView(reader, 'reading.pdf', '2 / 8');
  await reader.driver.wait(() => reader.run('return lirrowTest.drawnMarks().length;'), 10000);
  const figures = await reader.run(
    `const settle = () => new Promise((done) => setTimeout(done, 300));
     const list = document.getElementById('marksList');
     const draw = [], shown = [], whole = [], hold = [], save = [];
     // Drawn and laid out, timed over batches of runs: the clock here counts whole milliseconds.
     const host = document.getElementById('pageHost');
     for (let i = 0; i < args.runs; i++) {
       const start = performance.now();
       for (let k = 0; k < args.batch; k++) {
         lirrowTest.drawMarks();
         void host.offsetHeight;
       }
       draw.push((performance.now() - start) / args.batch);
     }
     // The list: filled and laid out as far as it shows on opening, then until its last row is in.
     for (let i = 0; i < args.runs; i++) {
       const start = performance.now();
       await lirrowTest.renderMarksPanel();
       void list.offsetHeight;
       shown.push(performance.now() - start);
       while (list.querySelectorAll('.mark-row').length < args.total) await new Promise((done) => setTimeout(done, 0));
       void list.offsetHeight;
       whole.push(performance.now() - start);
       await settle();
     }
     const rows = list.querySelectorAll('.mark-row').length;
     list.replaceChildren();
     await settle();
     for (let i = 0; i < args.runs; i++) {
       // The page is held from the write's start until a timer set with it can run.
       const start = performance.now();
       let held = null;
       setTimeout(() => (held = performance.now() - start), 0);
       await lirrowTest.flushStore();
       save.push(performance.now() - start);
       while (held === null) await new Promise((done) => setTimeout(done, 0));
       hold.push(held);
       await settle();
     }
     return { draw, shown, whole, hold, save, rows, marks: lirrowTest.drawnMarks().length };`,
    { runs: RUNS, total: TOTAL, batch: DRAW_BATCH },
  );
  console.log(
    `store: ${(text.length / 1024 / 1024).toFixed(1)} MiB, ${TOTAL} highlights, ${figures.marks / 2} drawn on page 2, ${figures.rows} rows listed`,
  );
  console.log(
    table([
      ['figure (median of ' + RUNS + ')', 'ms', 'target'],
      [`page's ${ON_PAGE} highlights drawn`, median(figures.draw).toFixed(2), `< ${TARGETS.draw}`],
      [`list of ${TOTAL} opened (first rows laid out)`, median(figures.shown).toFixed(1), `< ${TARGETS.list}`],
      [`list of ${TOTAL}: last row in`, median(figures.whole).toFixed(1), ''],
      ['store save: page held', median(figures.hold).toFixed(1), ''],
      ['store save: whole write', median(figures.save).toFixed(1), ''],
    ]),
  );
} finally {
  await reader.quit();
}

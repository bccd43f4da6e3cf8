// The interface's folders stand on floors: a module imports from its own
// folder and from folders on lower floors only, every relative import names a
// module that exists, and no chain of imports comes back to where it started.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { dirname, join, relative, resolve, sep } from 'node:path';

const UI = resolve(import.meta.dirname, '../../ui');

// Lowest first. A folder on one floor may import from the floors below it,
// never from its own floor's other folders or from above. HACKING.md says
// what each floor holds.
const FLOORS = [
  ['base'],
  ['language'],
  ['store'],
  ['document'],
  ['surface'],
  ['zone', 'hints', 'theme', 'peek'],
  ['turn', 'text', 'view'],
  ['marks'],
  ['panels', 'recents', 'window', 'speech'],
  ['overview'],
  ['open'],
  ['app'],
];

// Staged at build time (PDF.js) or data, not modules of ours.
const OUTSIDE = new Set(['vendor', 'locales']);

function modules(dir = UI) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return OUTSIDE.has(entry.name) ? [] : modules(path);
    return entry.name.endsWith('.js') ? [path] : [];
  });
}

const IMPORT = /(?:\bfrom\s+|\bimport\s*\(\s*|\bimport\s+)['"](\.{1,2}\/[^'"]+)['"]/g;

function importGraph() {
  const graph = new Map();
  for (const file of modules()) {
    const targets = [...readFileSync(file, 'utf8').matchAll(IMPORT)].map((m) => resolve(dirname(file), m[1]));
    graph.set(file, targets);
  }
  return graph;
}

/** One cycle of the graph as a list of files, or null. */
function findCycle(graph) {
  const state = new Map(); // file -> 'open' | 'done'
  const path = [];
  const visit = (file) => {
    if (state.get(file) === 'done') return null;
    if (state.get(file) === 'open') return path.slice(path.indexOf(file)).concat(file);
    state.set(file, 'open');
    path.push(file);
    for (const target of graph.get(file) ?? []) {
      const cycle = visit(target);
      if (cycle) return cycle;
    }
    path.pop();
    state.set(file, 'done');
    return null;
  };
  for (const file of graph.keys()) {
    const cycle = visit(file);
    if (cycle) return cycle;
  }
  return null;
}

const folderOf = (path) => relative(UI, path).split(sep)[0];

/**
 * The imports of `graph` that do not go down: each as "from -> to" with the
 * folders' floors, for imports between two different folders.
 */
function floorBreaks(graph, floors, root = UI) {
  const floorOf = new Map(floors.flatMap((folders, floor) => folders.map((folder) => [folder, floor])));
  const breaks = [];
  for (const [file, targets] of graph) {
    const from = relative(root, file).split(sep)[0];
    for (const target of targets) {
      const to = relative(root, target).split(sep)[0];
      if (from === to || OUTSIDE.has(to)) continue;
      const [a, b] = [floorOf.get(from), floorOf.get(to)];
      if (a === undefined || b === undefined || b >= a) {
        breaks.push(`${relative(root, file)} (floor ${a ?? '?'}) -> ${relative(root, target)} (floor ${b ?? '?'})`);
      }
    }
  }
  return breaks;
}

// PDF.js is staged into ui/vendor at build time.
const VENDOR = join(UI, 'vendor');

test('every relative import names an existing file', () => {
  const missing = [];
  for (const [file, targets] of importGraph()) {
    for (const target of targets) {
      if (!target.startsWith(VENDOR) && !existsSync(target))
        missing.push(`${relative(UI, file)} -> ${relative(UI, target)}`);
    }
  }
  assert.deepEqual(missing, []);
});

test('every module lives in a folder that has a floor', () => {
  const known = new Set(FLOORS.flat());
  const homeless = modules().filter((file) => !known.has(folderOf(file)));
  assert.deepEqual(
    homeless.map((file) => relative(UI, file)),
    [],
  );
});

test('no import climbs a floor or crosses to a folder of its own floor', () => {
  assert.deepEqual(floorBreaks(importGraph(), FLOORS), []);
});

test('no module imports itself through others', () => {
  const cycle = findCycle(importGraph());
  assert.equal(cycle && cycle.map((file) => relative(UI, file)).join(' -> '), null);
});

test('the floor check names a climb and a crossing, and lets a descent pass', () => {
  const root = '/r';
  const graph = new Map([
    ['/r/low/a.js', ['/r/high/b.js', '/r/low/c.js']],
    ['/r/high/b.js', ['/r/low/a.js']],
    ['/r/side/d.js', ['/r/high/b.js']],
  ]);
  const floors = [['low'], ['high', 'side']];
  assert.deepEqual(floorBreaks(graph, floors, root), [
    'low/a.js (floor 0) -> high/b.js (floor 1)',
    'side/d.js (floor 1) -> high/b.js (floor 1)',
  ]);
});

test('the cycle finder sees a circle of three', () => {
  const graph = new Map([
    ['a', ['b']],
    ['b', ['c']],
    ['c', ['a']],
    ['d', ['a']],
  ]);
  assert.deepEqual(findCycle(graph), ['a', 'b', 'c', 'a']);
  graph.set('c', []);
  assert.equal(findCycle(graph), null);
});

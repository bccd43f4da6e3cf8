// The interface's modules import one way, from the entry down to the bridge:
// every relative import names a module that exists, and no chain of imports
// comes back to where it started.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';

const UI = resolve(import.meta.dirname, '../../ui');

function modules(dir = UI) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return entry.name === 'vendor' || entry.name === 'locales' ? [] : modules(path);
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

// PDF.js is staged into ui/vendor at build time.
const VENDOR = join(UI, 'vendor');

test('every relative import names an existing file', () => {
  const missing = [];
  for (const [file, targets] of importGraph()) {
    for (const target of targets) if (!target.startsWith(VENDOR) && !existsSync(target)) missing.push(`${relative(UI, file)} -> ${relative(UI, target)}`);
  }
  assert.deepEqual(missing, []);
});

test('no module imports itself through others', () => {
  const cycle = findCycle(importGraph());
  assert.equal(cycle && cycle.map((file) => relative(UI, file)).join(' -> '), null);
});

test('the cycle finder sees a circle of three', () => {
  const graph = new Map([['a', ['b']], ['b', ['c']], ['c', ['a']], ['d', ['a']]]);
  assert.deepEqual(findCycle(graph), ['a', 'b', 'c', 'a']);
  graph.set('c', []);
  assert.equal(findCycle(graph), null);
});

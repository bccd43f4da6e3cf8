// The bundle the program ships (host/resources/bundle-ui.mjs), built here from
// the modules as the build builds it: every module reaches it, it carries no
// source map, and what it leaves outside is PDF.js in ui/vendor/.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildInterface, bundlesOf, entryPreloads, withPreloads } from '../../host/resources/bundle-ui.mjs';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const UI_DIR = join(ROOT, 'ui');
const OUT_UI = '/nonexistent/ui';

const modulesIn = (dir) =>
  readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return entry.name === 'vendor' ? [] : modulesIn(path);
    return entry.name.endsWith('.js') ? [relative(UI_DIR, path)] : [];
  });

const results = await buildInterface(UI_DIR, OUT_UI);
const outputs = results.flatMap((result) => Object.entries(result.metafile.outputs));
const inputsOf = (name) => Object.keys(outputs.find(([path]) => basename(path) === name)[1].inputs);

test('every module of the interface is in a bundle, reached by following imports', () => {
  const bundled = new Set(results.flatMap((result) => Object.keys(result.metafile.inputs)));
  const missing = modulesIn(UI_DIR).filter((module) => !bundled.has(module));
  assert.deepEqual(missing, [], 'modules no entry reaches (an address esbuild cannot follow, or dead code)');
});

test('the shipped files: the entries and their chunks, minified, with the source maps kept apart', async () => {
  const files = results.flatMap((result) => result.outputFiles);
  const shipped = files.filter((file) => !file.path.endsWith('.map'));
  const names = shipped.map((file) => basename(file.path));
  const entries = (await bundlesOf(UI_DIR)).flatMap((options) =>
    Object.keys(options.entryPoints).map((n) => `${n}.js`),
  );
  for (const entry of ['lirrow.js', 'pdf-worker.js', 'worker-prelude.js', 'worker-start.js', 'test-surface.js']) {
    assert.ok(names.includes(entry), `${entry} is built`);
  }
  assert.ok(
    names.every((name) => entries.includes(name) || /^chunk-\w+\.js$/.test(name)),
    names.join(', '),
  );
  assert.ok(shipped.every((file) => dirname(file.path) === join(OUT_UI, 'bundle')));
  assert.equal(files.filter((file) => file.path.endsWith('.map')).length, shipped.length, 'a map for each file');
  for (const file of shipped) {
    assert.doesNotMatch(file.text, /sourceMappingURL/, `${basename(file.path)} names no map`);
    // Minified: the opening comments of the modules are gone, and lines are long.
    assert.doesNotMatch(file.text, /^\/\/ /m, `${basename(file.path)} keeps no comment`);
  }
});

test('what the bundles leave outside is PDF.js, where ui/vendor/ holds it after staging', () => {
  const external = new Set(
    outputs.flatMap(([, output]) => output.imports.filter((i) => i.external).map((i) => i.path)),
  );
  assert.deepEqual([...external].sort(), [
    '../vendor/pdfjs/pdf.min.mjs',
    '../vendor/pdfjs/pdf.worker.min.mjs',
    './worker-prelude.js',
  ]);
  // Staging puts these files there (host/resources/stage-assets.cmake).
  const pdfjs = join(ROOT, 'node_modules', 'pdfjs-dist', 'build');
  for (const path of [...external].filter((p) => p.startsWith('../vendor/'))) {
    assert.ok(existsSync(join(pdfjs, basename(path))), path);
  }
});

test("PDF.js's worker loads after what it looks for when it loads, each a file of its own", () => {
  const worker = outputs.find(([path]) => basename(path) === 'pdf-worker.js')[1];
  assert.deepEqual(
    worker.imports.map((i) => i.path),
    ['./worker-prelude.js', '../vendor/pdfjs/pdf.worker.min.mjs'],
  );
  const prelude = inputsOf('worker-prelude.js');
  for (const module of ['document/stream-iteration.js', 'document/native-jpeg.js', 'document/file-memory.js']) {
    assert.ok(prelude.includes(module), module);
  }
});

test('the launch document starts opening before the rest of the interface is evaluated', () => {
  const inputs = inputsOf('lirrow.js');
  const launchAt = inputs.indexOf('open/launch-start.js');
  assert.ok(launchAt >= 0, 'launch-start.js is in the entry');
  assert.ok(launchAt < inputs.indexOf('app/main.js'));
});

test('what page 1 does not need loads later, in one chunk; what both need in one shared chunk', () => {
  const [, entry] = outputs.find(([path]) => basename(path) === 'lirrow.js');
  const chunksOf = (kind) => entry.imports.filter((i) => i.kind === kind && !i.external).map((i) => i.path);
  const [shared, ...moreShared] = chunksOf('import-statement');
  const [later, ...moreLater] = chunksOf('dynamic-import');
  assert.deepEqual([moreShared, moreLater], [[], []], 'one chunk of each');
  const inputs = (path) => Object.keys(outputs.find(([p]) => p === path)[1].inputs);
  for (const module of ['text/find.js', 'text/highlight.js', 'open/password-box.js', 'panels/outline.js']) {
    assert.ok(inputs(later).includes(module), `${module} loads later`);
    assert.ok(!inputsOf('lirrow.js').includes(module) && !inputs(shared).includes(module), module);
  }
});

test('index.html asks at once for what lirrow.js imports as it loads: its shared chunk, then PDF.js', () => {
  const [, entry] = outputs.find(([path]) => basename(path) === 'lirrow.js');
  const shared = entry.imports.find((i) => i.kind === 'import-statement' && !i.external).path;
  assert.deepEqual(entryPreloads(results), [`./bundle/${basename(shared)}`, './vendor/pdfjs/pdf.min.mjs']);
  const html = withPreloads('<html><head>\n<title>t</title>\n</head><body></body></html>', ['./a.js', './b.mjs']);
  assert.match(
    html,
    /<title>t<\/title>\n {2}<link rel="modulepreload" href="\.\/a\.js">\n {2}<link rel="modulepreload" href="\.\/b\.mjs">\n<\/head>/,
  );
  assert.throws(() => withPreloads('<p>no head</p>', ['./a.js']), /no <\/head>/);
});

test('a worker anywhere under ui/ is bundled on its own, after its prelude', async () => {
  const ui = mkdtempSync(join(tmpdir(), 'lirrow-bundle-'));
  try {
    const files = {
      'app/boot.js': "new Worker(new URL('./reading-worker.js', import.meta.url), { type: 'module' });",
      'app/test-surface.js': 'globalThis.surface = 1;',
      'document/worker-start.js': 'globalThis.started = 1;',
      'speech/reading-worker.js': "import './reading-prelude.js';\nimport { voice } from './voice.js';\nvoice();",
      'speech/reading-prelude.js': 'globalThis.ready = 1;',
      'speech/voice.js': 'export const voice = () => postMessage(globalThis.ready);',
    };
    for (const [path, text] of Object.entries(files)) {
      mkdirSync(dirname(join(ui, path)), { recursive: true });
      writeFileSync(join(ui, path), text);
    }
    const built = await buildInterface(ui, '/nonexistent/ui');
    const out = Object.fromEntries(
      built.flatMap((r) => Object.entries(r.metafile.outputs)).map(([path, o]) => [basename(path), o]),
    );
    assert.deepEqual(
      out['reading-worker.js'].imports.map((i) => [i.path, i.external]),
      [['./reading-prelude.js', true]],
    );
    assert.ok('speech/voice.js' in out['reading-worker.js'].inputs, 'the rest is inlined');
    assert.ok('speech/reading-prelude.js' in out['reading-prelude.js'].inputs);
  } finally {
    rmSync(ui, { recursive: true, force: true });
  }
});

// Builds the interface the program ships from the modules in ui/: esbuild
// follows the imports from the entries, so a new module is in as soon as
// something imports it. Out come, in OUT/bundle/: `lirrow.js` (everything page 1
// needs, from app/boot.js) with its shared chunk and the chunk `import()` loads
// later; each worker (a module named `*-worker.js`, wherever it lies; a page
// starts it as `new URL('./name-worker.js', import.meta.url)`, which holds in
// the bundle) with the preludes it imports first (`*-prelude.js`), each a file
// of its own; `worker-start.js` (the classic script that starts PDF.js's first
// worker); and `test-surface.js` (the test surface alone, for pages that run no
// interface). PDF.js itself stays in ui/vendor/ and is imported from there, as
// the modules do. Source maps go to MAPS, outside what the program carries.
// The staged index.html gets a module preload for each file `lirrow.js`
// imports (its shared chunk, PDF.js): the page would otherwise ask for them
// only once it had read lirrow.js, and for PDF.js once it had read the chunk.
// Usage: node bundle-ui.mjs UI_DIR OUT_DIR MAPS_DIR
import { build } from 'esbuild';
import { mkdir, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import { basename, dirname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';

// One level below ui/, as every module is: the modules' `../vendor/…` imports
// and `new URL(…, import.meta.url)` addresses hold in the bundle unchanged.
const BUNDLE_FOLDER = 'bundle';
const COMMON = {
  bundle: true,
  minify: true,
  sourcemap: 'external',
  sourcesContent: true,
  legalComments: 'none',
  external: ['../vendor/*'],
  write: false,
  metafile: true,
  logLevel: 'warning',
};

// A worker's prelude stays apart from it and ahead of it: esbuild puts every
// import it leaves outside ahead of the code it inlines, so PDF.js's worker
// (in ui/vendor/) would otherwise load before what it looks for when it loads.
const WORKER_EXTERNAL = ['./*-prelude.js', '../vendor/*'];

const entryOf = (path) => ({ [basename(path, '.js')]: path });

/** The modules under `uiDir` (outside vendor/) whose names end in `suffix`, as paths from `uiDir`. */
async function modulesNamed(uiDir, suffix) {
  const entries = await readdir(uiDir, { recursive: true, withFileTypes: true });
  return entries
    .filter((entry) => entry.isFile() && entry.name.endsWith(suffix))
    .map((entry) => relative(uiDir, join(entry.parentPath ?? entry.path, entry.name)))
    .filter((path) => !path.startsWith('vendor/'))
    .sort();
}

/** Every bundle's esbuild options (entry and format) for the modules in `uiDir`. */
export async function bundlesOf(uiDir) {
  const workers = await modulesNamed(uiDir, '-worker.js');
  const preludes = await modulesNamed(uiDir, '-prelude.js');
  return [
    { entryPoints: { lirrow: 'app/boot.js' }, format: 'esm', splitting: true, chunkNames: 'chunk-[hash]' },
    ...workers.map((path) => ({ entryPoints: entryOf(path), format: 'esm', external: WORKER_EXTERNAL })),
    ...preludes.map((path) => ({ entryPoints: entryOf(path), format: 'esm' })),
    { entryPoints: { 'test-surface': 'app/test-surface.js' }, format: 'esm' },
    { entryPoints: { 'worker-start': 'document/worker-start.js' }, format: 'iife' },
  ];
}

/**
 * Builds every bundle of the modules in `uiDir` into memory: per bundle its
 * esbuild result (`outputFiles` with `path` under `outUiDir`/bundle, `metafile`).
 */
export async function buildInterface(uiDir, outUiDir) {
  const outdir = join(outUiDir, BUNDLE_FOLDER);
  const bundles = await bundlesOf(uiDir);
  return Promise.all(bundles.map((options) => build({ ...COMMON, absWorkingDir: uiDir, outdir, ...options })));
}

/**
 * The addresses, from index.html, of the files the entry `lirrow.js` imports
 * as it loads, itself and through its chunks (not what it imports later), in
 * the order they are imported.
 */
export function entryPreloads(results) {
  const outputs = new Map(results.flatMap((result) => Object.entries(result.metafile.outputs)));
  const entry = [...outputs.keys()].find((path) => basename(path) === 'lirrow.js');
  const addresses = [];
  const follow = (path) => {
    for (const found of outputs.get(path).imports.filter((i) => i.kind === 'import-statement')) {
      // A chunk by its output path; a file left outside as written, from the bundle's folder.
      const address = `./${join(BUNDLE_FOLDER, found.external ? found.path : basename(found.path))}`;
      if (addresses.includes(address)) continue;
      addresses.push(address);
      if (!found.external) follow(found.path);
    }
  };
  follow(entry);
  return addresses;
}

/** `html` with a module preload for each of `addresses` at the end of its head. */
export function withPreloads(html, addresses) {
  if (!html.includes('</head>')) throw new Error('index.html has no </head>');
  const links = addresses.map((address) => `  <link rel="modulepreload" href="${address}">\n`).join('');
  return html.replace('</head>', `${links}</head>`);
}

/** Writes the bundles into `outUiDir`/bundle and their source maps into `mapsDir`. */
export async function writeInterface(uiDir, outUiDir, mapsDir) {
  const bundleDir = join(outUiDir, BUNDLE_FOLDER);
  await rm(bundleDir, { recursive: true, force: true });
  await rm(mapsDir, { recursive: true, force: true });
  await Promise.all([mkdir(bundleDir, { recursive: true }), mkdir(mapsDir, { recursive: true })]);
  const results = await buildInterface(uiDir, outUiDir);
  for (const file of results.flatMap((result) => result.outputFiles)) {
    if (relative(bundleDir, dirname(file.path)) !== '') throw new Error(`unexpected output ${file.path}`);
    const target = file.path.endsWith('.map') ? join(mapsDir, basename(file.path)) : file.path;
    await writeFile(target, file.contents);
  }
  const index = join(outUiDir, 'index.html');
  await writeFile(index, withPreloads(await readFile(index, 'utf8'), entryPreloads(results)));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [uiDir, outUiDir, mapsDir] = process.argv.slice(2);
  if (!uiDir || !outUiDir || !mapsDir) {
    console.error('usage: node bundle-ui.mjs UI_DIR OUT_UI_DIR MAPS_DIR');
    process.exit(2);
  }
  await writeInterface(uiDir, outUiDir, mapsDir);
}

// Builds the interface the program ships from the modules in ui/: esbuild
// follows the imports from the entry, so a new module is in as soon as something
// imports it. Out come, in OUT/bundle/: `lirrow.js` (everything page 1 needs),
// the chunks that `import()` loads later, `pdf-worker.js` (PDF.js's worker after
// `worker-prelude.js`, what it looks for when it loads), `worker-start.js` (the classic script that starts that
// worker), and `test-surface.js` (the test surface alone, for pages that run no
// interface). PDF.js itself stays in ui/vendor/ and is imported from there, as
// the modules do. Source maps go to MAPS, outside what the program carries.
// Usage: node bundle-ui.mjs UI_DIR OUT_DIR MAPS_DIR
import { build } from 'esbuild';
import { mkdir, rm, writeFile } from 'node:fs/promises';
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

export const BUNDLES = [
  { entryPoints: { lirrow: 'app/boot.js' }, format: 'esm', splitting: true, chunkNames: 'chunk-[hash]' },
  // Its two imports stay apart and in order: esbuild puts every import it
  // leaves outside ahead of the code it inlines.
  { entryPoints: { 'pdf-worker': 'document/pdf-worker.js' }, format: 'esm', external: ['./worker-prelude.js', '../vendor/*'] },
  { entryPoints: { 'worker-prelude': 'document/worker-prelude.js' }, format: 'esm' },
  { entryPoints: { 'test-surface': 'app/test-surface.js' }, format: 'esm' },
  { entryPoints: { 'worker-start': 'document/worker-start.js' }, format: 'iife' },
];

/**
 * Builds every bundle of the modules in `uiDir` into memory: per bundle its
 * esbuild result (`outputFiles` with `path` under `outUiDir`/bundle, `metafile`).
 */
export function buildInterface(uiDir, outUiDir) {
  const outdir = join(outUiDir, BUNDLE_FOLDER);
  return Promise.all(BUNDLES.map((options) => build({ ...COMMON, absWorkingDir: uiDir, outdir, ...options })));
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
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [uiDir, outUiDir, mapsDir] = process.argv.slice(2);
  if (!uiDir || !outUiDir || !mapsDir) {
    console.error('usage: node bundle-ui.mjs UI_DIR OUT_UI_DIR MAPS_DIR');
    process.exit(2);
  }
  await writeInterface(uiDir, outUiDir, mapsDir);
}

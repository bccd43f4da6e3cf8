// Bundles the staged interface (esbuild): the early launch module and the app
// become two bundles in ui/bundle/ (their shared modules in one chunk), so the
// page fetches three scripts instead of about seventy. Every bundled module's
// own file is replaced by a one-line module that re-exports its names from the
// bundle, so `import('./pages/render.js')` from the page (tests, benchmarks)
// still reaches the very module instance the running interface uses.
// Run: node bundle-ui.mjs STAGED_UI_DIR
import { build } from 'esbuild';
import { mkdir, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import { join, relative, resolve } from 'node:path';

const ui = resolve(process.argv[2] ?? '');
const BUNDLE_FOLDER = 'bundle';
// The bundles' entries, in the order the page runs them.
const ENTRIES = [
  { name: 'launch', module: 'open/launch-start.js' },
  { name: 'app', module: 'app.js' },
];
// PDF.js stays a file of its own (it is large and its worker loads beside it).
const VENDOR = /(^|\/)vendor\//;

async function modulesUnder(folder) {
  const found = [];
  for (const entry of await readdir(folder, { withFileTypes: true, recursive: true })) {
    const path = join(entry.parentPath ?? entry.path, entry.name);
    if (entry.isFile() && path.endsWith('.js') && !VENDOR.test(relative(ui, path))) found.push(relative(ui, path));
  }
  return found.sort();
}

const keepPdfjsOutside = {
  name: 'pdfjs-outside',
  setup(b) {
    b.onResolve({ filter: VENDOR }, ({ path }) => ({ path, external: true }));
  },
};

// The names each module exports, and the modules each imports.
async function readModules(modules) {
  const common = { absWorkingDir: ui, write: false, metafile: true, format: 'esm', outdir: 'out', outbase: '.', logLevel: 'error' };
  const one = await build({ ...common, entryPoints: modules, bundle: false });
  const exportsOf = new Map();
  for (const output of Object.values(one.metafile.outputs)) {
    if (output.entryPoint) exportsOf.set(output.entryPoint, output.exports);
  }
  const graph = await build({
    ...common, entryPoints: ENTRIES.map(({ module }) => module), bundle: true, plugins: [keepPdfjsOutside],
  });
  const importsOf = new Map();
  for (const [path, input] of Object.entries(graph.metafile.inputs)) {
    importsOf.set(path, input.imports.filter((i) => !i.external).map((i) => i.path));
  }
  return { exportsOf, importsOf };
}

// Every module `start` reaches, `start` first.
function reachable(start, importsOf) {
  const seen = new Set([start]);
  for (const module of seen) for (const next of importsOf.get(module) ?? []) seen.add(next);
  return [...seen];
}

const alias = (module, name) => `${module.replace(/\.js$/, '').replace(/[^A-Za-z0-9_]/g, '$')}$$${name}`;

// An entry that runs `modules[0]` (and so all it imports, in its order) and
// exports every name of every module under a name of its own.
function entrySource(modules, exportsOf, from) {
  return modules.map((module) => {
    const names = exportsOf.get(module) ?? [];
    const path = JSON.stringify(relative(from, join(ui, module)));
    if (names.length === 0) return `import ${path};`;
    return `export { ${names.map((n) => `${n} as ${alias(module, n)}`).join(', ')} } from ${path};`;
  }).join('\n');
}

function shimSource(module, names, bundleFile) {
  const path = JSON.stringify(relative(join(ui, module, '..'), bundleFile).replace(/^(?!\.)/, './'));
  const note = '// Bundled: this module lives in the interface bundle; the names are re-exported from there.\n';
  if (names.length === 0) return `${note}import ${path};\n`;
  return `${note}export { ${names.map((n) => `${alias(module, n)} as ${n}`).join(', ')} } from ${path};\n`;
}

async function main() {
  const { exportsOf, importsOf } = await readModules(await modulesUnder(ui));
  const bundleDir = join(ui, BUNDLE_FOLDER);
  await mkdir(bundleDir, { recursive: true });
  // The entries sit in the bundle's folder, so `import.meta.url` and the
  // relative paths to PDF.js mean in the bundle what they meant in the modules.
  const owner = new Map();
  for (const { name, module } of ENTRIES) {
    const own = reachable(module, importsOf).filter((m) => !owner.has(m));
    for (const m of own) owner.set(m, name);
    await writeFile(join(bundleDir, `${name}.entry.js`), entrySource(own, exportsOf, bundleDir));
  }
  await build({
    absWorkingDir: ui,
    entryPoints: ENTRIES.map(({ name }) => ({ in: join(bundleDir, `${name}.entry.js`), out: name })),
    bundle: true,
    splitting: true,
    format: 'esm',
    outdir: bundleDir,
    chunkNames: 'shared-[hash]',
    minifyWhitespace: true,
    legalComments: 'none',
    logLevel: 'error',
    plugins: [keepPdfjsOutside],
  });
  for (const { name } of ENTRIES) await rm(join(bundleDir, `${name}.entry.js`));
  for (const [module, name] of owner) {
    await writeFile(join(ui, module), shimSource(module, exportsOf.get(module) ?? [], join(bundleDir, `${name}.js`)));
  }
  const indexPath = join(ui, 'index.html');
  let index = await readFile(indexPath, 'utf8');
  for (const { name, module } of ENTRIES) {
    const tag = `<script type="module" src="./${module}"></script>`;
    if (!index.includes(tag)) throw new Error(`index.html has no ${tag}`);
    index = index.replace(tag, `<script type="module" src="./${BUNDLE_FOLDER}/${name}.js"></script>`);
  }
  await writeFile(indexPath, index);
}

await main();

// ESLint for the interface, its tests, the benchmarks and the host's page
// bridge script. Formatting is Prettier's (.prettierrc.json); the order in
// which the interface's folders may import one another is checked by a test
// of its own, not here. Files are matched by name wherever they lie under
// ui/, so that they keep their globals when modules move between folders.
// Run by scripts/lint.sh.
import js from '@eslint/js';
import globals from 'globals';
import importX from 'eslint-plugin-import-x';

// The modules PDF.js's worker runs, matched by file name wherever they lie
// under ui/ (now: ui/document/pdf-worker.js, the worker's entry, its
// worker-prelude.js and the native-jpeg.js and file-memory.js that imports): worker globals, no document
// or window. A module the worker's entry comes to import goes here too.
const WORKER_ONLY = ['ui/**/*-worker.js', 'ui/**/worker-prelude.js', 'ui/**/native-jpeg.js', 'ui/**/file-memory.js'];
// What both the worker and the page import (now ui/document/image-limit.js and
// ui/document/stream-iteration.js): only the globals the two have in common.
const WORKER_AND_PAGE = ['ui/**/image-limit.js', 'ui/**/stream-iteration.js'];
// Classic (non-module) scripts run in the page: the early worker start in
// ui/index.html's head, and the host's bridge injected at document start.
const PAGE_SCRIPTS = ['ui/**/worker-start.js', 'host/shell/bridge.js'];

// The interface's modules that nothing imports: the bundle's entries
// (host/resources/bundle-ui.mjs) and the worker's. (Tests and benchmarks are run by Node as
// they are, and are not checked for unused exports.)
const ENTRY_POINTS = ['ui/app/boot.js', 'ui/app/main.js', 'ui/**/launch-start.js', 'ui/**/*-worker.js'];

const sharedGlobals = Object.fromEntries(Object.entries(globals.browser).filter(([name]) => name in globals.worker));

export default [
  {
    ignores: ['ui/vendor/', 'build*/', 'node_modules/', 'tests/fixtures/out/', 'bench/out/', 'tests/fuzz/corpus/'],
  },
  js.configs.recommended,
  {
    linterOptions: { reportUnusedDisableDirectives: 'error' },
    languageOptions: { ecmaVersion: 'latest', sourceType: 'module' },
    plugins: { 'import-x': importX },
    settings: { 'import-x/extensions': ['.js', '.mjs'] },
    rules: {
      'no-unused-vars': [
        'error',
        { args: 'after-used', argsIgnorePattern: '^_', varsIgnorePattern: '^_', caughtErrorsIgnorePattern: '^_' },
      ],
      'no-unused-private-class-members': 'error',
      // `catch {}` is how a failure that changes nothing is let go.
      'no-empty': ['error', { allowEmptyCatch: true }],
      // PDF.js is staged into the build's copy of ui/vendor, never into the
      // source tree; packages and Node's own modules are not checked here.
      'import-x/no-unresolved': ['error', { ignore: ['^[^.]', '/vendor/'] }],
      'import-x/no-cycle': 'error',
    },
  },
  {
    files: ['ui/**/*.js', 'bench/yardstick/**/*.js'],
    ignores: [...WORKER_ONLY, ...WORKER_AND_PAGE],
    languageOptions: { globals: globals.browser },
  },
  {
    files: WORKER_ONLY,
    languageOptions: { globals: globals.worker },
  },
  {
    files: WORKER_AND_PAGE,
    languageOptions: { globals: sharedGlobals },
  },
  {
    files: PAGE_SCRIPTS,
    languageOptions: { sourceType: 'script', globals: globals.browser },
  },
  {
    // Scripts that tests and benchmarks send into the page are strings, so
    // the page's globals are not needed here.
    files: [
      'tests/**/*.{js,mjs}',
      'bench/**/*.{js,mjs}',
      'scripts/**/*.{js,mjs}',
      'host/resources/*.mjs',
      'eslint.config.js',
    ],
    ignores: ['bench/yardstick/**'],
    languageOptions: { globals: globals.node },
  },
  {
    // Exports nobody imports. The interface's unit tests count as importers.
    files: ['ui/**/*.js'],
    rules: {
      'import-x/no-unused-modules': [
        'error',
        { unusedExports: true, src: ['ui/**/*.js', 'tests/ui/**/*.{js,mjs}'], ignoreExports: ENTRY_POINTS },
      ],
    },
  },
];

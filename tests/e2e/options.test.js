// The program's own options, read before it reaches a display or a running
// instance: these runs have neither.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { BINARY, ROOT } from './harness.mjs';

const NO_DISPLAY_ENV = {
  PATH: process.env.PATH,
  DISPLAY: '',
  WAYLAND_DISPLAY: '',
  DBUS_SESSION_BUS_ADDRESS: 'unix:path=/nonexistent',
};
const run = (args) => spawnSync(BINARY, args, { env: NO_DISPLAY_ENV, encoding: 'utf8', timeout: 10000 });

const projectVersion = () =>
  readFileSync(join(ROOT, 'CMakeLists.txt'), 'utf8').match(/project\(lirrow VERSION ([\d.]+)/)[1];

test("--version prints the project's version", () => {
  const { status, stdout, stderr } = run(['--version']);
  assert.equal(status, 0, stderr);
  assert.equal(stdout, `lirrow ${projectVersion()}\n`);
});

test('--help lists every option and the file argument', () => {
  const { status, stdout, stderr } = run(['--help']);
  assert.equal(status, 0, stderr);
  for (const option of ['--automation', '--devtools', '--help', '--version', '--']) {
    assert.match(stdout, new RegExp(`^  ${option} +\\S`, 'm'), `${option} is not listed`);
  }
  assert.match(stdout, /^Usage: lirrow .*FILE\.pdf/m);
  assert.match(stdout, /third-party web\s+service/, 'the country lookup is told');
  assert.match(stdout, /LIRROW_NO_COUNTRY_LOOKUP=1 turns that off/);
});

test('unknown options are named on stderr and ignored', () => {
  const { status, stdout, stderr } = run(['--verbose', '-x', '--version']);
  assert.equal(status, 0, stderr);
  assert.equal(stdout, `lirrow ${projectVersion()}\n`);
  assert.equal(
    stderr,
    "lirrow: ignoring unknown option '--verbose' (see 'lirrow --help')\n" +
      "lirrow: ignoring unknown option '-x' (see 'lirrow --help')\n",
  );
});

// The program installed like any desktop application: `cmake --install` into a
// temporary prefix, and the Debian package built from the same tree. The
// desktop's own tools (xdg-mime, gio) open PDFs with it, with the work tree
// hidden, so that the installed program cannot lean on anything in it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdtemp, open, readdir, readFile, readlink, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { PDFDocument, rgb } from 'pdf-lib';
import { BINARY, ROOT, startDesktopSession, stop, waitFor } from './harness.mjs';
import { captureWindow } from './screen.mjs';
import { programWindows, WINDOW_CLASS, windowName } from './x11.mjs';

const exec = promisify(execFile);
const run = async (command, args, options) => (await exec(command, args, options)).stdout.trim();

const APP_ID = 'com.quenby.app';
// The version the build tree packages, which the program must report too.
const CPACK_CONFIG = join(ROOT, 'build/CPackConfig.cmake');
const VERSION = (await readFile(CPACK_CONFIG, 'utf8')).match(/^set\(CPACK_PACKAGE_VERSION "([^"]+)"\)$/m)[1];
const SYSTEM_PATH = '/usr/local/bin:/usr/bin:/bin';

const work = await mkdtemp(join(tmpdir(), 'lirrow-install-'));
test.after(() => rm(work, { recursive: true, force: true }));

// Two one-page PDFs, each a page of one strong colour: the colour on the
// screen says which document the window shows.
const RED = [204, 26, 26];
const BLUE = [26, 64, 204];
async function colourPdf(name, [r, g, b]) {
  const doc = await PDFDocument.create();
  const page = doc.addPage([420, 595]);
  page.drawRectangle({ x: 0, y: 0, width: 420, height: 595, color: rgb(r / 255, g / 255, b / 255) });
  const path = join(work, name);
  await writeFile(path, await doc.save());
  return path;
}
const redPdf = await colourPdf('red book.pdf', RED);
const bluePdf = await colourPdf('blue-book.pdf', BLUE);

/** The share of the picture's pixels within `tolerance` of `colour` in every channel. */
function colourShare({ rgb: pixels, width, height }, colour, tolerance = 24) {
  let count = 0;
  for (let i = 0; i < pixels.length; i += 3) {
    if (colour.every((value, c) => Math.abs(pixels[i + c] - value) <= tolerance)) count++;
  }
  return count / (width * height);
}

/** Ids of the running processes whose program is `binary`. */
async function processesOf(binary) {
  const found = [];
  for (const entry of await readdir('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if ((await readlink(`/proc/${entry}/exe`)) === binary) found.push(Number(entry));
    } catch {
      // gone meanwhile, or not ours to read
    }
  }
  return found;
}

/**
 * Runs a command in a mount namespace of its own with the work tree covered
 * by an empty folder; what the command starts stays in that namespace. Its
 * errors go to a file, not a pipe: the program it starts would inherit the
 * pipe and hold this test's process open for as long as it runs.
 */
async function runWithoutWorkTree(env, command, args) {
  const errors = join(work, `${command}-errors.txt`);
  const errorFile = await open(errors, 'w');
  try {
    const child = spawn(
      'unshare',
      ['--mount', '--', 'sh', '-c', 'mount -t tmpfs none "$0" && exec "$@"', ROOT, command, ...args],
      { env, stdio: ['ignore', 'ignore', errorFile.fd] },
    );
    const [code] = await once(child, 'exit');
    assert.equal(code, 0, `${command} ${args.join(' ')}: ${await readFile(errors, 'utf8')}`);
  } finally {
    await errorFile.close();
  }
}

/** Asks every process running `binary` to end, and makes any that lingers 10 s. */
async function endProgram(binary) {
  for (const pid of await processesOf(binary)) process.kill(pid, 'SIGTERM');
  const ended = await waitFor(async () => (await processesOf(binary)).length === 0, { timeout: 10000 }).then(
    () => true,
    () => false,
  );
  if (ended) return;
  for (const pid of await processesOf(binary)) process.kill(pid, 'SIGKILL');
  assert.fail(`${binary} did not end within 10 s of being asked to`);
}

/** The window's X class, as a window manager reads it to find the window's launcher. */
async function windowClass(env, id) {
  const text = await run('xprop', ['-id', String(id), 'WM_CLASS'], { env });
  const [, instance, className] = text.match(/^WM_CLASS\(STRING\) = "([^"]*)", "([^"]*)"$/m) ?? [];
  return { instance, className };
}

/** The sizes ("48x48") of the icons the window offers the window manager (_NET_WM_ICON). */
async function windowIconSizes(env, id) {
  const text = await run('xprop', ['-id', String(id), '-notype', '-f', '_NET_WM_ICON', '32c', ' $0+', '_NET_WM_ICON'], {
    env,
    maxBuffer: 64 * 1024 * 1024,
  });
  // Width, height and width × height pixels, for each icon in turn.
  const numbers = text
    .replace(/^_NET_WM_ICON\s*/, '')
    .split(',')
    .map(Number);
  const sizes = [];
  for (let at = 0; at + 1 < numbers.length; at += 2 + numbers[at] * numbers[at + 1]) {
    sizes.push(`${numbers[at]}x${numbers[at + 1]}`);
  }
  return sizes;
}

/** Whether the process runs with an empty file system mounted over the work tree. */
async function seesNoWorkTree(pid) {
  const mounts = (await readFile(`/proc/${pid}/mountinfo`, 'utf8')).split('\n');
  return mounts.some((line) => line.split(' ')[4] === ROOT && line.includes(' - tmpfs '));
}

/** The program's window, once it is on the display. */
async function waitForProgramWindow(env) {
  const [id] = await waitFor(() => programWindows(env).then((ids) => (ids.length ? ids : null)), {
    timeout: 20000,
    message: "the program's window did not appear",
  });
  return id;
}

/**
 * The desktop of a user who installed the program under `prefix`: the prefix's
 * programs and data come first, the program is the default for PDFs, and
 * `gio open` opens files with it. Checks what the user sees of two files
 * opened one after the other, then closes the program.
 */
async function openTwoFilesFromTheDesktop(prefix) {
  const binary = join(prefix, 'bin/lirrow');
  const session = await startDesktopSession({
    env: {
      PATH: `${join(prefix, 'bin')}:${SYSTEM_PATH}`,
      XDG_DATA_DIRS: `${join(prefix, 'share')}:/usr/local/share:/usr/share`,
      XDG_CURRENT_DESKTOP: '',
    },
  });
  const { env } = session;
  try {
    await run('update-desktop-database', [join(prefix, 'share/applications')], { env });
    await run('xdg-mime', ['default', `${APP_ID}.desktop`, 'application/pdf'], { env });
    assert.equal(await run('xdg-mime', ['query', 'default', 'application/pdf'], { env }), `${APP_ID}.desktop`);

    await runWithoutWorkTree(env, 'gio', ['open', redPdf]);
    const id = await waitForProgramWindow(env);
    await waitFor(async () => colourShare(await captureWindow(env, id), RED) > 0.1, {
      timeout: 20000,
      interval: 200,
      message: "the first PDF's page on the screen",
    });
    assert.deepEqual(await windowClass(env, id), { instance: WINDOW_CLASS, className: WINDOW_CLASS });
    assert.equal(await windowName(env, id), 'Lirrow');
    // The theme's icon (its 48 px picture among them), not the built-in one.
    assert.ok((await windowIconSizes(env, id)).includes('48x48'), "the window's icon is not the theme's");
    const [primary, ...others] = await processesOf(binary);
    assert.ok(primary, `no process runs ${binary}`);
    assert.deepEqual(others, []);
    assert.ok(await seesNoWorkTree(primary), 'the program ran with the work tree in sight');

    // The second file goes to the running window; its own process ends.
    await runWithoutWorkTree(env, 'gio', ['open', bluePdf]);
    await waitFor(async () => colourShare(await captureWindow(env, id), BLUE) > 0.1, {
      timeout: 20000,
      interval: 200,
      message: "the second PDF's page in the same window",
    });
    await waitFor(async () => (await processesOf(binary)).length === 1, { message: 'the second launch did not end' });
    assert.deepEqual(await processesOf(binary), [primary]);
    assert.deepEqual(await programWindows(env), [id]);
    await captureWindow(env, id);
  } finally {
    try {
      await endProgram(binary);
    } finally {
      await session.stop();
    }
  }
}

test('without an installed icon the window carries the built-in one', async () => {
  const session = await startDesktopSession({ env: { XDG_DATA_DIRS: '/usr/share' } });
  const child = spawn(BINARY, [], { env: session.env, stdio: 'ignore' });
  try {
    const id = await waitForProgramWindow(session.env);
    // The icon is set once the window shows and its page is loading.
    await waitFor(async () => (await windowIconSizes(session.env, id)).length > 0, {
      timeout: 20000,
      message: "the window's icon",
    });
    assert.deepEqual(await windowIconSizes(session.env, id), ['256x256']);
    assert.deepEqual(await windowClass(session.env, id), { instance: WINDOW_CLASS, className: WINDOW_CLASS });
  } finally {
    await stop(child);
    await session.stop();
  }
});

test('cmake --install puts a program the desktop opens PDFs with', async (t) => {
  const prefix = join(work, 'prefix');
  await run('cmake', ['--install', join(ROOT, 'build'), '--prefix', prefix]);
  const share = join(prefix, 'share');

  await t.test('the desktop entry and the AppStream metadata pass their validators', async () => {
    await run('desktop-file-validate', [join(share, `applications/${APP_ID}.desktop`)]);
    await run('appstreamcli', ['validate', '--no-net', '--pedantic', join(share, `metainfo/${APP_ID}.metainfo.xml`)]);
  });

  await t.test('the icon is in the hicolor theme at every size', async () => {
    for (const size of [48, 128, 256]) {
      const png = await readFile(join(share, `icons/hicolor/${size}x${size}/apps/${APP_ID}.png`));
      assert.equal(png.toString('latin1', 1, 4), 'PNG');
      // The header chunk (IHDR) holds the width and the height.
      assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [size, size]);
    }
    assert.match(await readFile(join(share, `icons/hicolor/scalable/apps/${APP_ID}.svg`), 'utf8'), /^<svg /);
  });

  await t.test('the installed program tells its version', async () => {
    assert.equal(await run(join(prefix, 'bin/lirrow'), ['--version']), `lirrow ${VERSION}`);
  });

  await t.test('gio open shows a PDF in the installed program, and a second one in the same window', () =>
    openTwoFilesFromTheDesktop(prefix),
  );
});

test('the Debian package holds the installed files and its program opens PDFs', async (t) => {
  const out = join(work, 'package');
  await run('cpack', ['-G', 'DEB', '-B', out, '--config', CPACK_CONFIG]);
  const deb = join(out, `lirrow_${VERSION}_amd64.deb`);

  await t.test('lintian reports no error and no warning', async () => {
    const report = await exec('lintian', ['--fail-on', 'none', deb]).then(({ stdout }) => stdout);
    const problems = report.split('\n').filter((line) => /^[EW]: /.test(line));
    assert.deepEqual(problems, []);
  });

  await t.test(
    'the control fields name the package, its version, the fonts and recognition data it needs',
    async () => {
      const field = (name) => run('dpkg-deb', ['-f', deb, name]);
      assert.equal(await field('Package'), 'lirrow');
      assert.equal(await field('Version'), VERSION);
      const depends = (await field('Depends')).split(', ').map((entry) => entry.split(' ')[0]);
      for (const needed of [
        'fonts-noto-core',
        'fonts-noto-cjk',
        'fonts-dejavu-core',
        'libwebkit2gtk-4.1-0',
        'libgtk-3-0',
        'tesseract-ocr-eng',
      ]) {
        assert.ok(depends.includes(needed), `Depends lacks ${needed}: ${depends.join(', ')}`);
      }
      assert.ok(
        depends.some((entry) => entry.startsWith('libtesseract')),
        `Depends lacks the recognition library: ${depends.join(', ')}`,
      );
      const recommends = (await field('Recommends')).split(', ');
      for (const code of ['ara', 'ben', 'spa', 'fra', 'hin', 'por', 'rus', 'urd', 'chi-sim'])
        assert.ok(recommends.includes(`tesseract-ocr-${code}`), `Recommends lacks tesseract-ocr-${code}`);
    },
  );

  await t.test('dpkg-deb -c lists the program, entry, icons, metadata, manual page and copyright', async () => {
    const listing = await run('dpkg-deb', ['-c', deb]);
    const files = listing.split('\n').map((line) => line.split(/\s+/).at(-1));
    const expected = [
      './usr/bin/lirrow',
      `./usr/share/applications/${APP_ID}.desktop`,
      `./usr/share/icons/hicolor/scalable/apps/${APP_ID}.svg`,
      ...[48, 128, 256].map((size) => `./usr/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png`),
      `./usr/share/metainfo/${APP_ID}.metainfo.xml`,
      './usr/share/man/man1/lirrow.1.gz',
      './usr/share/doc/lirrow/copyright',
      './usr/share/doc/lirrow/changelog.gz',
    ];
    for (const file of expected) assert.ok(files.includes(file), `${file} is not in the package`);
    const strays = files.filter(
      (file) => !file.endsWith('/') && !expected.includes(file) && !file.includes('/lintian/'),
    );
    assert.deepEqual(strays, [], 'files nobody asked for');
  });

  await t.test('the program taken out of the package opens PDFs from the desktop', async () => {
    const root = join(work, 'unpacked');
    await run('dpkg-deb', ['-x', deb, root]);
    await openTwoFilesFromTheDesktop(join(root, 'usr'));
  });
});

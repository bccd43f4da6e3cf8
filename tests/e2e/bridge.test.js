// The page's bridge to the host, driven from inside the running program: the
// PDF file commands, argument checks, unknown commands, the file URL, the asset
// scheme, and the bounds of the page (navigation, URL opening).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, readdirSync } from 'node:fs';
import { copyFile, readFile, stat } from 'node:fs/promises';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { promisify } from 'node:util';
import { INDEX_URL, startReader } from './harness.mjs';
import { CHUNK_CAP, makeTestFiles } from './files.mjs';
import { fakeHandlers, handlerReaderSettings, handlerUmask, READER_GL_SETTINGS } from './handlers.mjs';
import { findHostPid, readProc, webProcessPids } from './processes.mjs';
import { dragFilesOnto, eventually, withTempDir } from './reader-helpers.mjs';

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

// Page code: `hex(buffer)` gives the SHA-256 of an ArrayBuffer as hex text.
const PAGE_SHA256 = `const hex = async (buffer) => Array.from(new Uint8Array(await crypto.subtle.digest("SHA-256", buffer)),
  (b) => b.toString(16).padStart(2, "0")).join("");`;

test('the page bridge', async (t) => {
  const files = await makeTestFiles({ big: true });
  const reader = await startReader();
  t.after(async () => {
    await reader.quit();
    await files.remove();
  });
  const bytesOf = async (path) => readFile(path);
  const sizeOf = async (path) => (await stat(path)).size;
  // The host serves the page only what the user handed the program: all of
  // these are dropped on its window, the missing file and the folder too.
  const handed = [
    files.text,
    files.notes,
    files.empty,
    files.unicode,
    files.missing,
    files.folder,
    files.tiny,
    files.tinyDat,
    files.noExtension,
    files.bySignature,
    files.big,
  ];
  await dragFilesOnto(reader, handed);

  await t.test('pdf_file_size gives the size of any regular file the user chose', async () => {
    const cases = [
      [files.text, { value: await sizeOf(files.text) }],
      [files.notes, { value: await sizeOf(files.notes) }],
      [files.empty, { value: 0 }],
      [files.unicode, { value: await sizeOf(files.unicode) }],
      [files.missing, { error: 'file not found' }],
      [files.folder, { error: 'file not found' }],
    ];
    for (const [path, expected] of cases) {
      assert.deepEqual(await reader.invoke('pdf_file_size', { path }), expected, path);
    }
  });

  await t.test('read_pdf_bytes gives the whole file as numbers, for PDF files only', async () => {
    const cases = [
      [files.tiny, { value: [37, 80, 68] }],
      [files.noExtension, { value: [...(await bytesOf(files.noExtension))] }],
      [files.notes, { error: 'not a pdf file' }],
      [files.missing, { error: 'not a pdf file' }],
      [files.folder, { error: 'not a pdf file' }],
      [files.tinyDat, { error: 'not a pdf file' }],
    ];
    for (const [path, expected] of cases) {
      assert.deepEqual(await reader.invoke('read_pdf_bytes', { path }), expected, path);
    }
  });

  await t.test('read_pdf_chunk gives the exact bytes of the range, cut at the end of the file', async () => {
    const text = await bytesOf(files.text);
    const cases = [
      [files.text, 0, 4096],
      [files.text, 0, 1_000_000],
      [files.text, 1000, 500],
      [files.text, text.length - 100, 500],
      [files.text, text.length - 1, 1],
      [files.text, text.length, 10],
      [files.text, text.length + 5000, 10],
      [files.tiny, 0, 10],
      [files.noExtension, 5, 64],
      [files.bySignature, 100, 200],
      [files.unicode, 0, 64],
    ];
    for (const [path, offset, len] of cases) {
      const expected = [...(await bytesOf(path)).subarray(offset, offset + len)];
      assert.deepEqual(
        await reader.invoke('read_pdf_chunk', { path, offset, len }),
        { bytes: expected },
        `${path} at ${offset}, ${len} bytes`,
      );
    }
  });

  await t.test('read_pdf_chunk takes chunks up to the cap, byte for byte', async () => {
    const big = await bytesOf(files.big);
    const cases = [
      [7, CHUNK_CAP],
      [CHUNK_CAP, CHUNK_CAP], // the rest of the file, shorter than asked
    ];
    for (const [offset, len] of cases) {
      const result = await reader.run(
        `${PAGE_SHA256}
         const buffer = await window.__shell.invoke("read_pdf_chunk", args);
         return { length: buffer.byteLength, sha256: await hex(buffer) };`,
        { path: files.big, offset, len },
      );
      const expected = big.subarray(offset, offset + len);
      assert.deepEqual(result, { length: expected.length, sha256: sha256(expected) }, `at ${offset}`);
    }
  });

  await t.test('read_pdf_chunk reports its errors by their texts', async () => {
    const cases = [
      [{ path: files.notes, offset: 0, len: 10 }, 'not a pdf file'],
      [{ path: files.missing, offset: 0, len: 10 }, 'not a pdf file'],
      [{ path: files.folder, offset: 0, len: 10 }, 'not a pdf file'],
      [{ path: files.text, offset: 0, len: 0 }, 'bad chunk length'],
      [{ path: files.text, offset: 0, len: CHUNK_CAP + 1 }, 'bad chunk length'],
      // The PDF test comes before the length check.
      [{ path: files.notes, offset: 0, len: 0 }, 'not a pdf file'],
    ];
    for (const [args, error] of cases) {
      assert.deepEqual(await reader.invoke('read_pdf_chunk', args), { error }, JSON.stringify(args));
    }
  });

  await t.test('arguments of the wrong shape are refused before the command runs', async () => {
    const path = files.text;
    const cases = [
      ['read_pdf_chunk', { path, offset: -1, len: 10 }, 'offset'],
      ['read_pdf_chunk', { path, offset: 1.5, len: 10 }, 'offset'],
      ['read_pdf_chunk', { path, offset: '0', len: 10 }, 'offset'],
      ['read_pdf_chunk', { path, len: 10 }, 'offset'],
      ['read_pdf_chunk', { path, offset: 0, len: -1 }, 'len'],
      ['read_pdf_chunk', { path, offset: 0 }, 'len'],
      ['read_pdf_chunk', { offset: 0, len: 10 }, 'path'],
      ['read_pdf_chunk', { path: 5, offset: 0, len: 10 }, 'path'],
      ['read_pdf_bytes', { path: [path] }, 'path'],
      ['pdf_file_size', {}, 'path'],
      ['pdf_file_size', { path: null }, 'path'],
      // save_data takes the store's text as its body, its arguments beside it:
      // a JSON body is not taken for the text.
      ['save_data', { ifUnchanged: 'yes' }, 'ifUnchanged', '{}'],
      ['save_data', { ifUnchanged: true }, 'text'],
      ['window_set_fullscreen', { fullscreen: 'yes' }, 'fullscreen'],
      // The PDF test would see the whole text, the system only the part before the NUL.
      ['read_pdf_chunk', { path: '/etc/passwd\u0000.pdf', offset: 0, len: 10 }, 'path'],
      ['read_pdf_bytes', { path: `${files.notes}\u0000.pdf` }, 'path'],
      ['pdf_file_size', { path: `${path}\u0000anything` }, 'path'],
      ['read_pdf_chunk', { path: 'file:///etc/passwd%00.pdf', offset: 0, len: 10 }, 'path'],
      ['dialog_open', { title: 'Open\u0000 PDF' }, 'title'],
      ['open_url', { url: 'mailto:a@example.org\u0000file:///etc/passwd' }, 'url'],
    ];
    for (const [name, args, argument, text] of cases) {
      const result = await reader.invoke(name, args, { text });
      const label = `${name} ${JSON.stringify(args)}`;
      assert.deepEqual(Object.keys(result), ['error'], label);
      assert.match(result.error, new RegExp(`\\b${argument}\\b`), label);
    }
    // Arguments that are not an object at all.
    for (const args of ['text', [files.text], 7]) {
      const result = await reader.invoke('pdf_file_size', args);
      assert.equal(typeof result.error, 'string', JSON.stringify(args));
    }
  });

  await t.test('dialog_open checks its filters like its top-level arguments, before any dialog opens', async () => {
    const cases = [
      [{ filters: [{ name: 5, extensions: ['pdf'] }] }, 'filters[0].name'],
      [{ filters: [{ name: 'PDF', extensions: ['pdf', null, 7] }] }, 'filters[0].extensions[1]'],
      [{ filters: [{ name: 'PDF', extensions: 'pdf' }] }, 'filters[0].extensions'],
      [{ filters: ['PDF'] }, 'filters[0]'],
      [{ filters: [{ name: 'PDF\u0000' }] }, 'filters[0].name'],
      [{ title: 7 }, 'title'],
    ];
    for (const [args, member] of cases) {
      const result = await reader.invoke('dialog_open', args, { timeout: 5000 });
      assert.deepEqual(Object.keys(result), ['error'], JSON.stringify(args));
      assert.ok(result.error.startsWith(`invalid args \`${member}\` for command \`dialog_open\``), result.error);
      assert.doesNotMatch(result.error, /exception/, JSON.stringify(args));
    }
  });

  await t.test('an unknown command is answered with an error', async () => {
    for (const name of ['no_such_command', 'READ_PDF_CHUNK', 'load_data ', '../load_data', '__proto__', '']) {
      const result = await reader.invoke(name, {}, { timeout: 5000 });
      assert.deepEqual(Object.keys(result), ['error'], JSON.stringify(name));
      assert.equal(typeof result.error, 'string');
      assert.notEqual(result.error, '');
    }
  });

  await t.test('the file URL streams chosen PDF files only', async () => {
    const chosen = join(files.dir, `chosen-${process.pid}-${Date.now()}.pdf`);
    await copyFile(files.text, chosen);
    await dragFilesOnto(reader, [chosen]);
    // A PDF the program has never been told about.
    const unchosen = join(files.dir, `unchosen-${process.pid}-${Date.now()}.pdf`);
    await copyFile(files.text, unchosen);
    const cases = [
      [chosen, 200],
      [unchosen, 403],
      [files.noExtension, 200],
      [files.unicode, 200],
      [files.empty, 200],
      [files.notes, 403],
      [files.folder, 403],
      [files.missing, 404],
      [`${files.notes}\u0000.pdf`, 400],
      [`file://${files.notes}%00.pdf`, 400],
    ];
    for (const [path, status] of cases) {
      const result = await reader.run(
        `${PAGE_SHA256}
         const response = await fetch(window.__shell.fileUrl(args.path));
         return { status: response.status, sha256: await hex(await response.arrayBuffer()) };`,
        { path },
      );
      assert.equal(result.status, status, path);
      if (status === 200) assert.equal(result.sha256, sha256(await bytesOf(path)), path);
    }
  });

  await t.test('the asset scheme serves the interface and nothing outside it', async () => {
    const cases = [
      ['lirrow://app/index.html', 200],
      ['lirrow://app/', 200],
      ['lirrow://app/vendor/pdfjs/pdf.min.mjs', 200],
      ['lirrow://app/vendor/pdfjs/cmaps/UniGB-UCS2-H.bcmap', 200],
      ['lirrow://app/no-such-file.js', 404],
      // The shell's own files sit beside the interface's in the program; escapes must not reach them.
      ['lirrow://app/..%2Fshell%2Fbridge.js', 404],
      ['lirrow://app/vendor/..%2F..%2Fshell%2Fbridge.js', 404],
      ['lirrow://app/vendor%2F..%2F..%2Fshell%2Fbridge.js', 404],
      ['lirrow://app/%2e%2e%2fshell%2flirrow-256.png', 404],
      ['lirrow://app/shell/bridge.js', 404],
    ];
    for (const [url, status] of cases) {
      assert.equal(await reader.run('return (await fetch(args.url)).status;', { url }), status, url);
    }
  });

  await t.test('responses name their content type', async () => {
    // The bridge tells raw bytes from JSON by this header.
    const post = (args) => ({ method: 'POST', body: JSON.stringify(args) });
    const cases = [
      ['lirrow://app/index.html', {}, /^text\/html/],
      ['lirrow://app/vendor/pdfjs/pdf.min.mjs', {}, /^text\/javascript/],
      [`lirrow://app/.file/${encodeURIComponent(files.text)}`, {}, /^application\/pdf/],
      ['lirrow://app/.ipc/pdf_file_size', post({ path: files.text }), /^application\/json/],
      [
        'lirrow://app/.ipc/read_pdf_chunk',
        post({ path: files.text, offset: 0, len: 10 }),
        /^application\/octet-stream/,
      ],
      ['lirrow://app/.ipc/read_pdf_chunk', post({ path: files.notes, offset: 0, len: 10 }), /^application\/json/],
    ];
    for (const [url, init, type] of cases) {
      const result = await reader.run("return (await fetch(args.url, args.init)).headers.get('Content-Type');", {
        url,
        init,
      });
      assert.match(String(result), type, url);
    }
  });

  await t.test('the page cannot be navigated away from the interface', async () => {
    const marker = `stay-${Date.now()}`;
    await reader.run('window.__marker = args.marker;', { marker });
    for (const target of ['https://example.org/', 'file:///etc/hostname', 'lirrow://other/index.html', 'about:blank']) {
      await reader.run('location.href = args.target;', { target });
      // A refused navigation leaves no trace to wait for; give an allowed one time to show.
      await sleep(500);
      assert.equal(await reader.driver.getCurrentUrl(), INDEX_URL, target);
      assert.equal(await reader.run('return window.__marker;'), marker, `${target}: the page was reloaded`);
    }
  });

  await t.test('open_url refuses URLs outside its scope with a permission error', async () => {
    // Only refused URLs here: there is no browser to open an allowed one.
    for (const url of [
      'ftp://example.org/book.pdf',
      'file:///etc/hostname',
      'FILE:///etc/hostname',
      'javascript:alert(1)',
      'tel:+441234567',
    ]) {
      const result = await reader.invoke('open_url', { url });
      assert.deepEqual(Object.keys(result), ['error'], url);
      assert.match(result.error, /permission/i, url);
    }
  });
});

// Without a GPU device node the reader draws without GL, told to its toolkit and
// WebKit by environment variables (host/shell/software_gl.cpp).
const hasGpuDevice = () => existsSync('/dev/dri') || readdirSync('/dev').some((name) => name.startsWith('nvidia'));

test("a mail link reaches the mail program with its recipients, subject and body only, and the user's umask and environment", async () => {
  await withTempDir(async (home) => {
    const handed = await fakeHandlers(home);
    const reader = await startReader({ home });
    try {
      const url = 'mailto:a@example.org?Subject=Notes&attach=/etc/passwd&body=see%20page%203&x-attach=%2Fetc';
      assert.deepEqual(await reader.invoke('open_url', { url }), { value: null });
      const mail = await eventually(async () => (await handed()).trim() || null, 5000, 'the mail program');
      assert.equal(mail, 'mailto:a@example.org?subject=Notes&body=see%20page%203');
      const { stdout } = await promisify(execFile)('sh', ['-c', 'umask']);
      assert.equal(
        await handlerUmask(home),
        parseInt(stdout, 8),
        "the mail program has the user's umask, not the reader's",
      );
      // The web process, started after they were set, shows them.
      const [web] = webProcessPids(await findHostPid(reader.env.XDG_DATA_HOME));
      const environ = readProc(web, 'environ').toString('utf8').split('\0');
      assert.ok(
        environ.some((entry) => entry.startsWith('GLIBC_TUNABLES=glibc.malloc.')),
        "the web process starts with the reader's allocator settings",
      );
      if (!hasGpuDevice()) {
        for (const name of READER_GL_SETTINGS) {
          assert.ok(
            environ.some((entry) => entry.startsWith(`${name}=`)),
            `the reader draws with ${name} set`,
          );
        }
      }
      assert.deepEqual(
        await handlerReaderSettings(home),
        [],
        "the mail program starts without the reader's own settings",
      );
    } finally {
      await reader.quit();
    }
  });
});

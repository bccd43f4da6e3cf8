// Files that the end-to-end tests hand to the program: the shared fixtures, plus
// the odd cases (names, kinds and sizes) made afresh in a temporary folder.
import { mkdir, mkdtemp, readFile, rm, writeFile, copyFile, symlink } from 'node:fs/promises';
import { randomBytes } from 'node:crypto';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { makeFixtures } from '../fixtures/make-fixtures.mjs';

/** Chunks are capped at this many bytes; one byte more is refused. */
export const CHUNK_CAP = 32 * 1024 * 1024;

/**
 * Makes the files and resolves with their paths and `remove()`. `big` adds a
 * PDF of random bytes a little larger than the chunk cap.
 */
export async function makeTestFiles({ big = false } = {}) {
  const fixtures = await makeFixtures();
  const dir = await mkdtemp(join(tmpdir(), 'lirrow-files-'));
  const fixture = (name) => join(fixtures, name);
  const textPdf = await readFile(fixture('text.pdf'));
  const files = {
    dir,
    fixtures,
    text: fixture('text.pdf'),
    cjk: fixture('cjk.pdf'),
    notes: fixture('notes.txt'),
    noExtension: fixture('no-extension'),
    empty: fixture('empty.pdf'),
    // Three bytes under a .pdf name: accepted by the name alone.
    tiny: join(dir, 'x.pdf'),
    // The same three bytes under another name: too short for the signature.
    tinyDat: join(dir, 'x.dat'),
    folder: join(dir, 'book.pdf'),
    // Plain text under an upper-case .PDF name: accepted by the name alone.
    upperCase: join(dir, 'Scan.PDF'),
    // A PDF under a name that does not say so: accepted by its signature.
    bySignature: join(dir, 'report.bin'),
    spaced: join(dir, 'My Book.pdf'),
    // Legal Linux names that other systems would read otherwise.
    quoted: join(dir, '  "Quoted".pdf'),
    colon: join(dir, 'a:b.pdf'),
    // What link/../doc.pdf names from `dir`: link points into deep/inner.
    linked: join(dir, 'deep/doc.pdf'),
    // A name that reads like an option.
    dashed: join(dir, '-dash.pdf'),
    unicode: join(dir, '中文 書 كتاب.pdf'),
    missing: join(dir, 'missing.pdf'),
    big: big ? join(dir, 'big.pdf') : undefined,
    remove: () => rm(dir, { recursive: true, force: true }),
  };
  await writeFile(files.tiny, Buffer.from([37, 80, 68]));
  await writeFile(files.tinyDat, Buffer.from([37, 80, 68]));
  await mkdir(files.folder);
  await copyFile(files.notes, files.upperCase);
  await writeFile(files.bySignature, textPdf);
  await writeFile(files.spaced, textPdf);
  await writeFile(files.quoted, textPdf);
  await writeFile(files.colon, textPdf);
  await mkdir(join(dir, 'deep/inner'), { recursive: true });
  await writeFile(files.linked, textPdf);
  await symlink(join(dir, 'deep/inner'), join(dir, 'link'));
  await writeFile(files.dashed, textPdf);
  await writeFile(files.unicode, textPdf);
  if (big) await writeFile(files.big, Buffer.concat([Buffer.from('%PDF-1.7\n'), randomBytes(CHUNK_CAP + 4096)]));
  return files;
}

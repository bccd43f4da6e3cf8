// Stand-in handlers installed in a test's home: the desktop's opener hands
// them what the program opens, and they write it down.
import { chmod, mkdir, readFile, writeFile } from 'node:fs/promises';
import { join } from 'node:path';

const handlerUmaskFile = (home) => join(home, 'handler-umask.txt');
const handlerEnvironmentFile = (home) => join(home, 'handler-environment.txt');

/** The variables the reader may set for its own drawing (no GPU), as the program it starts for a link sees them. */
export const READER_GL_SETTINGS = ['GDK_GL', 'WEBKIT_DISABLE_DMABUF_RENDERER'];
/** Every variable the reader sets for itself and its web processes: the GL ones and the allocator's. */
export const READER_OWN_SETTINGS = [...READER_GL_SETTINGS, 'GLIBC_TUNABLES'];

/** The umask the handler last ran with, as a number, or null before it ran. */
export const handlerUmask = (home) =>
  readFile(handlerUmaskFile(home), 'utf8').then(
    (text) => parseInt(text, 8),
    () => null,
  );

/** READER_OWN_SETTINGS that the handler last ran with, as `NAME=value` lines (none when all were unset). */
export const handlerReaderSettings = (home) =>
  readFile(handlerEnvironmentFile(home), 'utf8').then(
    (text) => text.split('\n').filter(Boolean),
    () => null,
  );

/**
 * A handler for mail and web links (and for `mimeTypes` besides) in the test's
 * own home: it writes what it was given (and its umask and environment, see
 * handlerUmask and handlerReaderSettings).
 * Returns a reader of what it got.
 */
export async function fakeHandlers(home, mimeTypes = []) {
  const apps = join(home, 'data/applications');
  await mkdir(apps, { recursive: true });
  await mkdir(join(home, 'config'), { recursive: true });
  const handed = join(home, 'handed.txt');
  const script = join(home, 'handler.sh');
  const settings = READER_OWN_SETTINGS.map((name) => `\${${name}+${name}=$${name}}`).join(' ');
  await writeFile(
    script,
    `#!/bin/sh\numask > '${handlerUmaskFile(home)}'\nfor s in ${settings}; do echo "$s"; done > '${handlerEnvironmentFile(home)}'\nprintf '%s\\n' "$1" >> '${handed}'\n`,
  );
  await chmod(script, 0o755);
  const types = ['x-scheme-handler/mailto', 'x-scheme-handler/https', ...mimeTypes];
  await writeFile(
    join(apps, 'fake-handler.desktop'),
    [
      '[Desktop Entry]',
      'Type=Application',
      'Name=Fake handler',
      `Exec=${script} %u`,
      'NoDisplay=true',
      `MimeType=${types.join(';')};`,
      '',
    ].join('\n'),
  );
  await writeFile(
    join(home, 'config/mimeapps.list'),
    ['[Default Applications]', ...types.map((type) => `${type}=fake-handler.desktop`), ''].join('\n'),
  );
  return () => readFile(handed, 'utf8').catch(() => '');
}

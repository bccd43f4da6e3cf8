// PDF paths on the command line of the first launch, in the forms the program
// is given them: among options and other files, relative, odd names, as a file URL.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { basename } from 'node:path';
import { pathToFileURL } from 'node:url';
import { startReader, waitFor } from './harness.mjs';
import { makeTestFiles } from './files.mjs';

const files = await makeTestFiles();
test.after(() => files.remove());

// The program hands its launch path out once, to whoever asks first, and the
// interface asks during its start. So the path shows as the document the
// interface opened (which needs the path to name the file), and the test's
// own request after that gets nothing.
const cases = [
  {
    name: "the first PDF after options, '-', a text file and a folder named like a PDF",
    args: ['--verbose', '--devtools', '-', files.notes, files.folder, files.missing, files.text, files.cjk],
    opens: files.text,
  },
  {
    name: 'a relative path, against the working directory',
    args: [basename(files.cjk)],
    cwd: files.fixtures,
    opens: files.cjk,
  },
  { name: "a name starting with '-', after '--'", args: ['--', '-dash.pdf'], cwd: files.dir, opens: files.dashed },
  { name: 'a name starting with spaces and a quote', args: [files.quoted], opens: files.quoted },
  { name: 'a relative name with a colon, not a web address', args: ['a:b.pdf'], cwd: files.dir, opens: files.colon },
  {
    name: "'..' after a link, as the system resolves it",
    args: ['link/../doc.pdf'],
    cwd: files.dir,
    opens: files.linked,
  },
  {
    name: 'a file URL with percent-encoded spaces and letters',
    args: [pathToFileURL(files.unicode).href],
    opens: files.unicode,
  },
];

for (const { name, args, cwd, opens } of cases) {
  test(`launch path: ${name}`, async () => {
    const reader = await startReader({ args, cwd });
    try {
      const title = basename(opens);
      await waitFor(
        () => reader.run("return document.getElementById('docTitle')?.textContent === args.title;", { title }),
        { timeout: 15000, message: `the interface did not open ${title}` },
      );
      assert.deepEqual(await reader.invoke('take_launch_pdf'), { value: null }, 'the launch path was handed out again');
    } finally {
      await reader.quit();
    }
  });
}

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { actionPage, destinationPoint, externalAddress, linkBox, linkTarget } from '../../../ui/text/link-target.js';

test('links lead to pages, to the web and mail, and nowhere else', () => {
  const link = (fields) => ({ subtype: 'Link', ...fields });
  const cases = [
    [
      'explicit destination',
      link({ dest: [{ num: 4, gen: 0 }, { name: 'XYZ' }, 0, 700, null] }),
      { dest: [{ num: 4, gen: 0 }, { name: 'XYZ' }, 0, 700, null] },
    ],
    ['named destination', link({ dest: 'chapter2' }), { dest: 'chapter2' }],
    ['web address', link({ url: 'https://example.org/a?b=1' }), { url: 'https://example.org/a?b=1' }],
    ['mail', link({ url: 'mailto:someone@example.org' }), { url: 'mailto:someone@example.org' }],
    ['file is refused', link({ unsafeUrl: 'file:///etc/passwd' }), null],
    ['javascript is refused', link({ unsafeUrl: 'javascript:alert(1)' }), null],
    ['relative address is refused', link({ unsafeUrl: 'other.pdf' }), null],
    ['named action', link({ action: 'NextPage' }), { action: 'NextPage' }],
    ['other actions are ignored', link({ action: 'Print' }), null],
    ['not a link', { subtype: 'Text', dest: 'x' }, null],
    ['empty destination', link({ dest: [] }), null],
  ];
  for (const [what, annotation, expected] of cases) assert.deepEqual(linkTarget(annotation), expected, what);
  assert.equal(externalAddress(`https://example.org/${'a'.repeat(10_000)}`), null);
  assert.equal(actionPage('NextPage', 5, 5), null);
  assert.equal(actionPage('LastPage', 2, 9), 9);
  const viewport = { convertToViewportPoint: (x, y) => [x, 100 - y] };
  assert.deepEqual(linkBox(viewport, [10, 20, 30, 40]), { left: 10, top: 60, width: 20, height: 20 });
});

test('a destination names the point it shows, on the axes it gives', () => {
  const ref = { num: 4, gen: 0 };
  const cases = [
    [[ref, { name: 'XYZ' }, 72, 500, 0], { left: 72, top: 500 }],
    [[ref, { name: 'XYZ' }, null, 500, null], { left: null, top: 500 }],
    [[ref, { name: 'XYZ' }, null, null, 2], null],
    [[ref, { name: 'FitH' }, 300], { left: null, top: 300 }],
    [[ref, { name: 'FitBH' }, null], null],
    [[ref, { name: 'FitV' }, 40], { left: 40, top: null }],
    [[ref, { name: 'FitR' }, 10, 20, 30, 40], { left: 10, top: 40 }],
    [[ref, { name: 'Fit' }], null],
    [[ref, { name: 'XYZ' }, 'x', Infinity], null],
    ['chapter-2', null],
    [null, null],
  ];
  for (const [dest, point] of cases) assert.deepEqual(destinationPoint(dest), point, JSON.stringify(dest));
});

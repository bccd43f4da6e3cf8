import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  APP_VERSION,
  buildLangRequestMessage,
  LANG_REQUEST_MAIL,
  langRequestMailLink,
  submitLangRequest,
} from '../../../ui/panels/lang-request.js';

describe('request text', () => {
  test('four lines for a language alone, trimmed', () => {
    assert.equal(
      buildLangRequestMessage('  Thai ', '', 'en'),
      [
        '[Lirrow / lirrow.app \u2014 language request]',
        'Desired language: Thai',
        'Current UI: en',
        `App version: ${APP_VERSION}`,
      ].join('\n'),
    );
  });

  for (const [note, last] of [
    ['   ', `App version: ${APP_VERSION}`],
    [undefined, `App version: ${APP_VERSION}`],
    [' for my students ', 'Note: for my students'],
    ['line one\nline two\n', 'Note: line one\nline two'],
  ]) {
    test(`a note of ${JSON.stringify(note)}`, () => {
      const text = buildLangRequestMessage('Thai', note, 'zh');
      assert.ok(text.endsWith(last), text);
      assert.match(text, /^Current UI: zh$/m);
    });
  }
});

test('the mail link encodes subject and body as URI components', () => {
  const link = langRequestMailLink('Lirrow language request: Tiếng Việt & co', 'a b\nc');
  assert.equal(
    link,
    `mailto:${LANG_REQUEST_MAIL}?subject=Lirrow%20language%20request%3A%20Ti%E1%BA%BFng%20Vi%E1%BB%87t%20%26%20co&body=a%20b%0Ac`,
  );
  assert.match(langRequestMailLink('x\uD800', ''), /subject=x%EF%BF%BD&/);
});

describe('handing a request over', () => {
  function recorder({ refuseClipboard = false } = {}) {
    const calls = [];
    return {
      calls,
      clipboard: {
        writeText: async (text) => {
          calls.push(['copy', text]);
          if (refuseClipboard) throw new Error('denied');
        },
      },
      openLink: (url) => calls.push(['open', url]),
      persist: (entry) => calls.push(['persist', entry]),
      onDone: () => calls.push(['done']),
      onEmpty: () => calls.push(['empty']),
      now: () => 1700000000000,
    };
  }

  test('records, copies, opens the mail, then is done, in that order', async () => {
    const r = recorder();
    assert.equal(await submitLangRequest({ ...r, lang: ' Thai ', note: ' ', locale: 'fr', subject: 'S: Thai' }), true);
    const text = buildLangRequestMessage('Thai', '', 'fr');
    assert.deepEqual(r.calls, [
      ['persist', { lang: 'Thai', note: '', ui: 'fr', ts: 1700000000000 }],
      ['copy', text],
      ['open', langRequestMailLink('S: Thai', text)],
      ['done'],
    ]);
  });

  test('a refused clipboard still opens the mail', async () => {
    const r = recorder({ refuseClipboard: true });
    assert.equal(await submitLangRequest({ ...r, lang: 'Thai', locale: 'en', subject: 's' }), true);
    assert.deepEqual(
      r.calls.map(([what]) => what),
      ['persist', 'copy', 'open', 'done'],
    );
  });

  test('a blank language only says so', async () => {
    const r = recorder();
    assert.equal(await submitLangRequest({ ...r, lang: ' \t', note: 'x', locale: 'en', subject: 's' }), false);
    assert.deepEqual(r.calls, [['empty']]);
  });
});

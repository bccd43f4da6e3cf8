// Reading aloud with the real speech service (speech-dispatcher and espeak-ng
// on a null sound sink, tests/e2e/speech-service.mjs): what is heard of a
// two-column book, the page turning during the sentence that crosses it, the
// mark on the screen over the sentence being read, a French book read with a
// French voice, pause and resume with A, and the web view's voices when the
// service is absent. What was read comes from the speech events the interface
// logged (lirrowTest.speechLog). Captures go to /work/captures/speech-*.png.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { createServer } from 'node:net';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { By, Key } from 'selenium-webdriver';
import { SPOKEN_BOOK, SPOKEN_SENTENCES } from '../fixtures/speech-books.mjs';
import { clickAt, clickElement, pressKeys } from './input.mjs';
import { eventually, fixture, recordToasts, toasts, waitForView, withReader } from './reader-helpers.mjs';
import { captureProgramWindow } from './screen.mjs';
import { findHostPid, launcherTellingTheEnd } from './processes.mjs';
import { absentSpeechService, startSpeechService } from './speech-service.mjs';

const CAPTURES = '/work/captures';
const log = (reader) => reader.run('return lirrowTest.speechLog();');
const spoken = async (reader) => (await log(reader)).filter((entry) => entry.kind === 'sentence');
const indicator = (reader) => reader.run("return document.getElementById('pageIndicator').textContent;");

async function withSpeech(work) {
  const service = await startSpeechService();
  try {
    return await work(service);
  } finally {
    await service.stop();
  }
}

async function waitForSentence(reader, text, ms = 60000) {
  return eventually(async () => (await spoken(reader)).find((entry) => entry.text === text), ms, `"${text}" read`);
}

test('a two-column book is read as its prose, the page turning within the sentence that crosses it', async () => {
  await withSpeech((service) =>
    withReader({ args: [fixture('spoken-book.pdf')], env: service.env }, async (reader) => {
      await waitForView(reader, 'spoken-book.pdf', '1 / 4');
      await pressKeys(reader, ['a']);
      // The mark over the sentence being read, on the X server's picture.
      const waterfall = SPOKEN_SENTENCES[2];
      await waitForSentence(reader, waterfall, 30000);
      const marks = await eventually(
        async () => {
          const shown = await reader.run('return lirrowTest.speechMarks();');
          return shown.length && shown[0].boxes.length ? shown : null;
        },
        5000,
        'the mark drawn',
      );
      assert.equal(marks[0].page, 1);
      // "It runs past the old mill and the water-" / "fall that …": two lines of the left column.
      assert.equal(marks[0].boxes.length, 2);
      const markedText = await reader.run(`
        const boxes = lirrowTest.speechMarks()[0].boxes;
        const spans = [...document.querySelectorAll('.page-text[data-page="1"] .textLayer span:not(.glyph)')];
        return spans.filter((span) => {
          const r = span.getBoundingClientRect();
          const y = r.top + r.height / 2;
          return boxes.some((b) => y > b.top && y < b.bottom && r.left < b.right && r.right > b.left);
        }).map((span) => span.textContent).join('|');`);
      assert.equal(markedText, 'It runs past the old mill and the water-|fall that the village is proud of.');
      await mkdir(CAPTURES, { recursive: true });
      const picture = await captureProgramWindow(reader.env, { save: join(CAPTURES, 'speech-mark.png') });
      const dpr = await reader.run('return devicePixelRatio;');
      const box = marks[0].boxes[0];
      // The tint: the mark's pixels between the glyphs are no longer the page's white.
      let tinted = 0;
      for (let x = Math.ceil(box.left * dpr); x < Math.floor(box.right * dpr); x += 1) {
        const i = (Math.round(((box.top + box.bottom) / 2) * dpr) * picture.width + x) * 3;
        const [r, g, b] = picture.rgb.subarray(i, i + 3);
        if (r - b > 12 && g > 170) tinted += 1;
      }
      assert.ok(tinted > (box.right - box.left) * dpr * 0.3, `${tinted} tinted pixels along the mark`);

      await waitForSentence(reader, 'Children skate on the ice.', 90000);
      const entries = await log(reader);
      const heard = entries.filter((entry) => entry.kind === 'sentence').map((entry) => entry.text);
      assert.deepEqual(heard, SPOKEN_SENTENCES.slice(0, heard.length));
      for (const text of heard) {
        assert.ok(!text.includes(SPOKEN_BOOK.head), `no running head in "${text}"`);
        assert.ok(!/\b[1-4]\s*$/.test(text) && !/^\s*[1-4]\b/.test(text), `no page number in "${text}"`);
      }
      // The crossing sentence reached page 3 while it was read, and the page turned then.
      const crossing = SPOKEN_SENTENCES[10];
      const start = entries.findIndex((entry) => entry.kind === 'sentence' && entry.text === crossing);
      const reached = entries.findIndex(
        (entry) => entry.kind === 'page' && entry.text === crossing && entry.page === 3,
      );
      const next = entries.findIndex((entry) => entry.kind === 'sentence' && entry.page === 3);
      assert.ok(start >= 0 && reached > start && next > reached, JSON.stringify(entries.slice(start, start + 3)));
      assert.equal(await indicator(reader), '3 / 4');
    }),
  );
});

// The text of the spans under the mark, and the sentence read now, taken at one moment.
const markAndSentence = (reader) =>
  reader.run(`
    const read = lirrowTest.speechLog().filter((e) => e.kind === 'sentence').at(-1);
    const marks = lirrowTest.speechMarks();
    const under = [];
    for (const { page, boxes } of marks) {
      for (const span of document.querySelectorAll('.page-text[data-page="' + page + '"] .textLayer span')) {
        const r = span.getBoundingClientRect();
        const [x, y] = [r.left + r.width / 2, r.top + r.height / 2];
        if (boxes.some((b) => x > b.left && x < b.right && y > b.top && y < b.bottom)) under.push(span.textContent);
      }
    }
    return { sentence: read?.text ?? '', under: under.join(' ').replace(/- /g, ''), pages: marks.map((m) => m.page) };`);

test('the mark stays on the sentence read in spread view, with the interface turned and in zone zoom', async () => {
  const modes = [
    ['spread', ['d'], ['d']],
    ['turned', ['r'], ['r', 'r']],
    ['zone', ['u'], ['Escape']],
  ];
  await withSpeech((service) =>
    withReader({ args: [fixture('spoken-book.pdf')], env: service.env }, async (reader) => {
      await waitForView(reader, 'spoken-book.pdf', '1 / 4');
      await pressKeys(reader, ['a']);
      await waitForSentence(reader, SPOKEN_SENTENCES[1], 20000);
      await mkdir(CAPTURES, { recursive: true });
      for (const [name, keys, back] of modes) {
        await pressKeys(reader, keys);
        // Drawn again over the new view's text: the spans under it are the sentence's.
        const seen = await eventually(
          async () => {
            const now = await markAndSentence(reader);
            const words = now.sentence.replace(/[.,]/g, '').split(' ').slice(0, 4).join(' ');
            return now.under && now.under.replace(/[.,]/g, '').includes(words) ? now : null;
          },
          15000,
          `the mark on the sentence read (${name})`,
        );
        assert.ok(seen.pages.length >= 1, name);
        await captureProgramWindow(reader.env, { save: join(CAPTURES, `speech-${name}.png`) });
        await pressKeys(reader, back);
        await sleep(800);
      }
    }),
  );
});

test('a French book is read with a French voice; A pauses and goes on; a click reads from the sentence clicked', async () => {
  await withSpeech((service) =>
    withReader({ args: [fixture('livre-lu.pdf')], env: service.env }, async (reader) => {
      await waitForView(reader, 'livre-lu.pdf', '1 / 2');
      await pressKeys(reader, ['a']);
      const first = await waitForSentence(reader, 'La rivière naît dans les collines.', 20000);
      assert.equal(first.engine, 'service');
      const start = (await log(reader)).find((entry) => entry.kind === 'start');
      assert.equal(start.language, 'fr-FR');
      // The service's voices listed, a French one picked and shown in the bar.
      const voice = await eventually(
        async () => (await log(reader)).findLast((entry) => entry.kind === 'voice' && entry.voice),
        10000,
        'a voice picked',
      );
      assert.match(voice.voice, /^French/);
      const chosen = await reader.run("return document.getElementById('speechVoice').value;");
      assert.equal(chosen, voice.voice);

      await pressKeys(reader, ['a']);
      await eventually(async () => (await log(reader)).at(-1).kind === 'pause', 3000, 'the pause');
      const before = (await spoken(reader)).length;
      await sleep(4000);
      assert.equal((await spoken(reader)).length, before, 'nothing read while paused');
      assert.equal(
        await reader.run("return document.getElementById('speechBar').classList.contains('closed');"),
        false,
      );
      await pressKeys(reader, ['a']);
      await eventually(async () => (await spoken(reader)).length > before, 10000, 'reading going on');
      const kinds = (await log(reader)).map((entry) => entry.kind);
      assert.ok(kinds.indexOf('resume') > kinds.indexOf('pause'));

      // A click on the right column's sentence reads from there.
      const [x, y] = await reader.run(`
        const span = [...document.querySelectorAll('.page-text[data-page="1"] .textLayer span')]
          .find((s) => s.textContent.startsWith('Les pêcheurs'));
        const r = span.getBoundingClientRect();
        return [r.left + 8, r.top + r.height / 2];`);
      const clickedAt = (await spoken(reader)).length;
      await clickAt(reader, x, y);
      await eventually(
        async () => (await spoken(reader)).slice(clickedAt).some((e) => e.text === 'Les pêcheurs attendent à l’aube.'),
        10000,
        'the clicked sentence read',
      );
    }),
  );
});

test('the speed and the voice chosen in the bar are remembered for the next start', async () => {
  const home = await mkdtemp(join(tmpdir(), 'lirrow-speech-home-'));
  try {
    await withSpeech(async (service) => {
      const options = { args: [fixture('livre-lu.pdf')], env: service.env, home };
      await withReader(options, async (reader) => {
        await waitForView(reader, 'livre-lu.pdf', '1 / 2');
        await pressKeys(reader, ['a']);
        await eventually(
          async () => (await log(reader)).some((entry) => entry.kind === 'voice' && entry.voice),
          15000,
          'the voices listed',
        );
        // Typed into the bar's lists as a user does.
        await reader.driver.findElement(By.id('speechSpeed')).sendKeys('1.5');
        // The voice before French (France) in the list, sorted by language: French (Switzerland).
        await reader.driver.findElement(By.id('speechVoice')).sendKeys(Key.ARROW_UP);
        await eventually(
          async () =>
            (await reader.run("return document.getElementById('speechVoice').value;")) === 'French (Switzerland)',
          5000,
          'the voice chosen',
        );
        await reader.run('return lirrowTest.flushStore();');
        const { settings } = JSON.parse(await readFile(reader.storePath, 'utf8'));
        assert.equal(settings.speechSpeed, 1.5);
        assert.equal(settings.speechVoices.fr, 'French (Switzerland)');
      });
      await withReader(options, async (reader) => {
        await waitForView(reader, 'livre-lu.pdf', '1 / 2');
        await pressKeys(reader, ['a']);
        const start = await eventually(
          async () => (await log(reader)).find((entry) => entry.kind === 'start'),
          10000,
          'reading started',
        );
        // The remembered voice from the first sentence on, before the voices are listed.
        assert.equal(start.voice, 'French (Switzerland)');
        assert.equal(await reader.run("return document.getElementById('speechSpeed').value;"), '1.5');
      });
    });
  } finally {
    await rm(home, { recursive: true, force: true });
  }
});

test('a speech service that ends mid-book gives a toast, and the next start reads with the web view', async () => {
  const service = await startSpeechService();
  try {
    await withReader({ args: [fixture('spoken-book.pdf')], env: service.env }, async (reader) => {
      await waitForView(reader, 'spoken-book.pdf', '1 / 4');
      await recordToasts(reader);
      await pressKeys(reader, ['a']);
      await waitForSentence(reader, SPOKEN_SENTENCES[1], 20000);
      await service.stop();
      await eventually(
        async () => (await toasts(reader)).some((text) => text.startsWith('Reading aloud stopped')),
        30000,
        'the failure told',
      );
      assert.equal(await reader.run("return document.getElementById('speechBar').classList.contains('closed');"), true);
      assert.ok((await log(reader)).some((entry) => entry.kind === 'error'));
      await pressKeys(reader, ['a']);
      const again = await eventually(
        async () => (await spoken(reader)).find((entry) => entry.engine === 'web'),
        20000,
        'read again with the web view',
      );
      assert.ok(SPOKEN_SENTENCES.includes(again.text));
    });
  } finally {
    await service.stop();
  }
});

test('another document stops reading; back on the book, A goes on from the sentence it stopped at', async () => {
  await withSpeech((service) =>
    withReader({ args: [fixture('spoken-book.pdf')], env: service.env }, async (reader) => {
      await waitForView(reader, 'spoken-book.pdf', '1 / 4');
      await pressKeys(reader, ['a']);
      const stoppedAt = SPOKEN_SENTENCES[2];
      await waitForSentence(reader, stoppedAt, 30000);
      // Another document, opened as the desktop opens one in the running window.
      assert.equal(await reader.launchAgain([fixture('livre-lu.pdf')]), 0);
      await waitForView(reader, 'livre-lu.pdf', '1 / 2');
      await eventually(async () => (await log(reader)).at(-1).kind === 'stop', 5000, 'reading stopped');
      assert.equal(await reader.run("return document.getElementById('speechBar').classList.contains('closed');"), true);
      assert.deepEqual(await reader.run('return lirrowTest.speechMarks();'), []);
      const heardBefore = (await spoken(reader)).length;
      assert.equal(await reader.launchAgain([fixture('spoken-book.pdf')]), 0);
      await waitForView(reader, 'spoken-book.pdf', '1 / 4');
      await pressKeys(reader, ['a']);
      const next = await eventually(async () => (await spoken(reader))[heardBefore], 20000, 'reading again');
      // The sentence being read when the other document came (the one waited for, or the next if it had just ended).
      const lastRead = (await spoken(reader))[heardBefore - 1];
      assert.equal(next.text, lastRead.text);
      assert.ok(SPOKEN_SENTENCES.indexOf(lastRead.text) >= SPOKEN_SENTENCES.indexOf(stoppedAt));
    }),
  );
});

test('told to end while reading aloud, the program ends cleanly', async () => {
  const home = await mkdtemp(join(tmpdir(), 'lirrow-speech-end-'));
  try {
    const launcher = await launcherTellingTheEnd(home);
    await withSpeech((service) =>
      withReader({ args: [fixture('spoken-book.pdf')], env: service.env, binary: launcher.binary }, async (reader) => {
        await waitForView(reader, 'spoken-book.pdf', '1 / 4');
        await pressKeys(reader, ['a']);
        await waitForSentence(reader, SPOKEN_SENTENCES[1], 30000);
        process.kill(await findHostPid(reader.env.XDG_DATA_HOME), 'SIGTERM');
        assert.equal(await launcher.exitStatus(15000), '0', 'the exit status (128 + n for signal n)');
      }),
    );
  } finally {
    await rm(home, { recursive: true, force: true });
  }
});

test('a speech service that takes the connection and never answers does not hold up the end', async () => {
  const home = await mkdtemp(join(tmpdir(), 'lirrow-speech-mute-'));
  const heard = [];
  const mute = createServer((socket) => socket.on('data', () => heard.push(socket)));
  try {
    const launcher = await launcherTellingTheEnd(home);
    const socket = join(home, 'mute-speechd.sock');
    await new Promise((listening) => mute.listen(socket, listening));
    await withReader(
      {
        args: [fixture('spoken-book.pdf')],
        env: { SPEECHD_ADDRESS: `unix_socket:${socket}` },
        binary: launcher.binary,
      },
      async (reader) => {
        await waitForView(reader, 'spoken-book.pdf', '1 / 4');
        await pressKeys(reader, ['a']);
        // The program's first words to the service: a lane now waits for its answer.
        await eventually(() => heard.length > 0, 10000, 'the program calling the service');
        process.kill(await findHostPid(reader.env.XDG_DATA_HOME), 'SIGTERM');
        assert.equal(await launcher.exitStatus(15000), '0', 'the exit status (128 + n for signal n)');
      },
    );
  } finally {
    mute.close();
    for (const socket of heard) socket.destroy();
    await rm(home, { recursive: true, force: true });
  }
});

test('without the speech service the web view reads, and says once what to install', async () => {
  await withReader({ args: [fixture('livre-lu.pdf')], env: absentSpeechService() }, async (reader) => {
    await waitForView(reader, 'livre-lu.pdf', '1 / 2');
    await recordToasts(reader);
    await pressKeys(reader, ['a']);
    const first = await waitForSentence(reader, 'La rivière naît dans les collines.', 20000);
    assert.equal(first.engine, 'web');
    await eventually(
      async () => (await toasts(reader)).some((text) => text.includes('speech-dispatcher-espeak-ng')),
      5000,
      'the fallback named',
    );
    // Stopped and started again: the service is tried again, the message not repeated.
    await clickElement(reader, '#btnSpeechClose');
    await pressKeys(reader, ['a']);
    const starts = (engine) => async () =>
      (await log(reader)).filter((entry) => entry.kind === 'start' && entry.engine === engine).length;
    await eventually(async () => (await starts('web')()) === 2, 10000, 'a second start with the web view');
    assert.equal(await starts('service')(), 2, 'the service tried at each start');
    await sleep(500);
    assert.equal((await toasts(reader)).filter((text) => text.includes('speech-dispatcher-espeak-ng')).length, 1);
  });
});

test('a document without text says so, and reading does not start', async () => {
  await withReader({ args: [fixture('no-text.pdf')], env: absentSpeechService() }, async (reader) => {
    await waitForView(reader, 'no-text.pdf', '1 / 2');
    await recordToasts(reader);
    await pressKeys(reader, ['a']);
    await eventually(
      async () => (await toasts(reader)).includes('Page 1 has no text to read aloud.'),
      10000,
      'the page said to have no text',
    );
    assert.equal(await reader.run("return document.getElementById('speechBar').classList.contains('closed');"), true);
    assert.deepEqual(await spoken(reader), []);
  });
});

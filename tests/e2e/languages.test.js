// The interface's language in the real program: the first start's guess
// (desktop languages, then the country lookup), the selector, right-to-left
// layout, and the language request and support link handed to other programs.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { copyFile, mkdir, readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { setTimeout as sleep } from 'node:timers/promises';
import { startReader } from './harness.mjs';
import { fakeHandlers } from './handlers.mjs';
import { traceService } from './trace-service.mjs';
import {
  dragFilesOnto,
  eventually,
  fixture,
  recordToasts,
  toasts,
  waitForStoreFile,
  waitForToast,
  waitForView,
  withReader,
  withTempDir,
} from './reader-helpers.mjs';
import { captureProgramWindow, elementRect, inkPixels, waitForInkOnScreen } from './screen.mjs';
import {
  clickAt,
  clickBarButton,
  clickElement,
  focusProgram,
  pointAt,
  pressKeys,
  resizeProgram,
  revealBarControl,
} from './input.mjs';

const language = (reader) =>
  reader.run(`
  const text = (id) => document.getElementById(id).textContent;
  return { lang: document.documentElement.lang, dir: document.documentElement.dir,
           open: text('btnStartOpen'), support: text('btnSupportStart'), select: document.getElementById('langSelect').value,
           options: document.getElementById('langSelect').options.length };`);

const catalogueOf = async (id) =>
  JSON.parse(await readFile(new URL(`../../ui/locales/${id}.json`, import.meta.url), 'utf8'));

const waitForLanguage = (reader, lang) =>
  eventually(
    async () => ((await language(reader)).lang === lang ? language(reader) : null),
    8000,
    `the document in ${lang}`,
  );

test("the first start takes the desktop's language, else the country's; a guess is never stored", async () => {
  let reader = await startReader({ env: { LANGUAGE: 'fr_CA:en' } });
  try {
    const fr = await waitForLanguage(reader, 'fr');
    assert.equal(fr.open, 'Ouvrir un PDF');
    assert.equal(fr.support, 'Soutenir', 'the support texts are French too');
    assert.deepEqual([fr.select, fr.options], ['fr', 10]);
  } finally {
    await reader.quit();
  }

  for (const [body, lang] of [
    ['fl=1\nh=x\nloc=BR\nts=1\n', 'pt-BR'],
    ['loc=DE\n', 'en'],
    [null, 'en'],
  ]) {
    const trace = await traceService(body);
    reader = await startReader({ env: { LANGUAGE: 'de_DE', LIRROW_TRACE_URL: trace.url } });
    try {
      const chosen = await waitForLanguage(reader, lang);
      assert.equal(chosen.dir, 'ltr');
      const store = await reader.run("return window.__shell.invoke('load_data');");
      assert.ok(!String(store).includes('"locale"'), 'the guess is not stored');
    } finally {
      await reader.quit();
      trace.close();
    }
  }
});

test('the country lookup ends within its bound however slowly the service answers, and can be turned off', async () => {
  const trace = await traceService('fl=1\nh=x\nloc=BR\nts=1\n', { trickle: true });
  let reader = await startReader({ env: { LANGUAGE: 'de_DE', LIRROW_TRACE_URL: trace.url } });
  try {
    const took = await reader.run(`
      const start = performance.now();
      try { await window.__shell.invoke('country_trace'); } catch {}
      return performance.now() - start;`);
    assert.ok(took < 4500, `the lookup took ${Math.round(took)} ms`);
  } finally {
    await reader.quit();
  }
  const before = trace.requests;
  reader = await startReader({
    env: { LANGUAGE: 'de_DE', LIRROW_TRACE_URL: trace.url, LIRROW_NO_COUNTRY_LOOKUP: '1' },
  });
  try {
    await waitForLanguage(reader, 'en');
    const answer = await reader.run(`
      try { return await window.__shell.invoke('country_trace'); } catch (error) { return 'refused: ' + (error?.message ?? error); }`);
    assert.equal(answer, 'refused: country lookup turned off');
    assert.equal(trace.requests, before, 'no request reached the service');
  } finally {
    await reader.quit();
    trace.close();
  }
});

test('a language picked in the selector applies at once, Arabic right to left, and is kept for the next start', async () => {
  await withTempDir(async (home) => {
    let reader = await startReader({ home, args: [fixture('text.pdf')] });
    try {
      await waitForView(reader, 'text.pdf', '1 / 12');
      await pointAt(reader, 400, 10);
      await sleep(400);
      await revealBarControl(reader, 'langSelect');
      await reader.driver.findElement({ css: '#langSelect option[value="ar"]' }).click();
      const ar = await waitForLanguage(reader, 'ar');
      assert.equal(ar.dir, 'rtl');
      const labels = await reader.run(`
        const text = (id) => document.getElementById(id).textContent;
        return { jumpOpen: !document.getElementById('jumpBox').classList.contains('closed'),
                 jumpInput: document.getElementById('jumpInput').value, jumpTotal: text('jumpTotal'),
                 spread: text('btnSpread'), zoom: text('btnZoomReset'), title: document.title };`);
      const catalogue = await catalogueOf('ar');
      assert.deepEqual(labels, {
        jumpOpen: true,
        jumpInput: '',
        jumpTotal: catalogue.jumpTotal.replace('{n}', '12'),
        spread: catalogue.singlePage,
        zoom: catalogue.zoomLabel.replace('{pct}', '100'),
        title: catalogue.docTitle,
      });
      await waitForStoreFile(reader, (s) => s.settings?.locale === 'ar', 'the choice stored');

      // Right to left on the screen: the outline panel comes in from the right.
      await clickBarButton(reader, 'btnOutline');
      await sleep(500);
      const panel = await elementRect(reader, '#outlinePanel');
      const [width] = await reader.run('return [innerWidth * devicePixelRatio];');
      assert.ok(panel.x > width / 2, 'the outline panel stands at the right edge');
      const shot = await captureProgramWindow(reader.env, { save: '/tmp/lirrow-arabic.png' });
      assert.ok(inkPixels(shot, panel) > 300, "the panel's Arabic text is on the screen");
    } finally {
      await reader.quit();
    }

    reader = await startReader({ home, env: { LANGUAGE: 'fr_FR' } });
    try {
      assert.equal((await waitForLanguage(reader, 'ar')).dir, 'rtl');
    } finally {
      await reader.quit();
    }
  });
});

// The selector once the interface shows and the bar's texts have their fonts (it may still
// show the chosen name only), with the window's picture then.
async function selectorOnShow(reader) {
  const state = await reader.run(`
    while (!performance.getEntriesByName('interface-ready', 'mark').length) await new Promise((wake) => setTimeout(wake, 5));
    await document.fonts.ready;
    await new Promise((wake) => requestAnimationFrame(() => requestAnimationFrame(wake)));
    const select = document.getElementById('langSelect');
    const r = select.getBoundingClientRect();
    return { width: r.width, options: select.options.length, value: select.value, text: select.selectedOptions[0]?.textContent,
             rect: { x: r.x * devicePixelRatio, y: r.y * devicePixelRatio, w: r.width * devicePixelRatio, h: r.height * devicePixelRatio } };`);
  // The first capture that shows it: the frame may reach the screen a moment after the mark.
  const picture = await eventually(
    async () => {
      const shot = await captureProgramWindow(reader.env);
      return inkPixels(shot, state.rect) > 50 ? shot : null;
    },
    5000,
    'the selector on the screen',
  );
  return { ...state, picture };
}

const allNames = (reader) =>
  eventually(
    async () => {
      const state = await reader.run(`const select = document.getElementById('langSelect');
      return { width: select.getBoundingClientRect().width, options: select.options.length };`);
      return state.options === 10 ? state : null;
    },
    8000,
    'the selector with all ten names',
  );

/** Whether two captures show the same pixels inside `rect`. */
function samePixels(a, b, { x, y, w, h }) {
  for (let row = Math.floor(y); row < Math.ceil(y + h); row++) {
    for (let col = Math.floor(x); col < Math.ceil(x + w); col++) {
      const i = (row * a.width + col) * 3;
      const j = (row * b.width + col) * 3;
      if (a.rgb[i] !== b.rgb[j] || a.rgb[i + 1] !== b.rgb[j + 1] || a.rgb[i + 2] !== b.rgb[j + 2]) return false;
    }
  }
  return true;
}

// In Chinese the selector keeps its place in the bar of the 1100 px window.
test('a later start shows the selector at the width its ten names took, the same on the screen, and puts them in', async () => {
  await withTempDir(async (home) => {
    let reader = await startReader({ home, env: { LANGUAGE: 'zh_CN' } });
    let first;
    let kept;
    try {
      await waitForLanguage(reader, 'zh-CN');
      first = await allNames(reader);
      const shown = await selectorOnShow(reader);
      first = { ...first, picture: shown.picture, rect: shown.rect };
      kept = (await waitForStoreFile(reader, (s) => s.settings?.langSelectWidth, "the selector's width kept")).settings
        .langSelectWidth;
    } finally {
      await reader.quit();
    }
    assert.deepEqual(kept, { locale: 'zh', width: first.width }, 'the width of all ten names is kept');

    reader = await startReader({ home, env: { LANGUAGE: 'zh_CN' } });
    try {
      const later = await selectorOnShow(reader);
      assert.equal(later.width, first.width, 'the same width from the start');
      assert.ok(later.options === 1 || later.options === 10, `${later.options} names`);
      assert.deepEqual([later.value, later.text], ['zh', '简体中文']);
      assert.deepEqual(later.rect, first.rect);
      assert.ok(samePixels(first.picture, later.picture, first.rect), 'the selector looks the same on the screen');
      const settled = await allNames(reader);
      assert.equal(settled.width, first.width, 'all ten names, at the same width');
    } finally {
      await reader.quit();
    }
  });
});

test("the width kept while the selector waits in the bar's menu is the width it takes in the bar", async () => {
  await withTempDir(async (home) => {
    const reader = await startReader({ home, env: { LANGUAGE: 'en_US' } });
    try {
      await waitForLanguage(reader, 'en');
      await allNames(reader);
      assert.ok(
        await reader.run("return document.getElementById('moreMenu').contains(document.getElementById('langSelect'));"),
        'in English the 1100 px bar has no room for the selector',
      );
      const kept = (await waitForStoreFile(reader, (s) => s.settings?.langSelectWidth, "the selector's width kept"))
        .settings.langSelectWidth;
      await resizeProgram(reader, 1600, 900);
      const inBar = await eventually(
        () =>
          reader.run(`const select = document.getElementById('langSelect');
        return document.getElementById('moreMenu').contains(select) ? null : getComputedStyle(select).width;`),
        5000,
        'the selector back in the bar',
      );
      assert.equal(kept.width, Number.parseFloat(inBar));
    } finally {
      await reader.quit();
    }
  });
});

const CAPTURES = '/work/captures';

/** Switches the interface language (ar, ur, hi or bn) with the top bar's selector, as a pick there does. */
async function pickLanguage(reader, id) {
  await reader.run(
    `const select = document.getElementById('langSelect');
    select.value = args.id; select.dispatchEvent(new Event('change'));`,
    { id },
  );
  await waitForLanguage(reader, id);
}

test('in Arabic a file name of mixed direction keeps its own order inside a toast', async () => {
  await withTempDir(async (dir) => {
    const name = '[scan] 2024 report.pdf';
    await withReader({ env: { LANGUAGE: 'ar_EG' } }, async (reader) => {
      await waitForLanguage(reader, 'ar');
      await dragFilesOnto(reader, [join(dir, name)]);
      const expected = (await catalogueOf('ar')).openFailed.replace('{name}', `\u2068${name}\u2069`);
      await eventually(
        async () => (await reader.run("return document.getElementById('toast').textContent;")) === expected,
        8000,
        'the openFailed toast with the isolated name',
      );
      // The toast fades in: it is on the screen once its ink is.
      await waitForInkOnScreen(reader, '#toast', { min: 300 });
      await mkdir(CAPTURES, { recursive: true });
      await captureProgramWindow(reader.env, { save: join(CAPTURES, 'languages-ar-toast.png') });

      // Where each piece of the name is drawn: left to right, as the name is written.
      const lefts = await reader.run(`
        const node = document.getElementById('toast').firstChild;
        const at = (piece) => {
          const start = node.data.indexOf(piece);
          const range = document.createRange();
          range.setStart(node, start);
          range.setEnd(node, start + piece.length);
          return range.getBoundingClientRect().left;
        };
        return ['[', 'scan', ']', '2024', 'report', '.pdf'].map(at);`);
      assert.deepEqual(
        [...lefts].sort((a, b) => a - b),
        lefts,
        `pieces drawn at ${lefts}`,
      );
      // The Arabic words stand on both sides of the name, right to left: "could not open" right of it.
      const [nameLeft, sentenceLeft] = await reader.run(`
        const node = document.getElementById('toast').firstChild;
        const range = document.createRange();
        range.setStart(node, 0);
        range.setEnd(node, 3);
        const r = range.getBoundingClientRect().left;
        range.setStart(node, node.data.indexOf('[')); range.setEnd(node, node.data.indexOf('[') + 1);
        return [range.getBoundingClientRect().left, r];`);
      assert.ok(sentenceLeft > nameLeft, 'the sentence begins at the right, before the name');
    });
  });
});

test('in Urdu a refusal of a damaged file names it, isolated', async () => {
  await withTempDir(async (dir) => {
    const name = '[scan] 2024 report.pdf';
    await copyFile(fixture('damaged.pdf'), join(dir, name));
    await withReader({ env: { LANGUAGE: 'ur_PK' } }, async (reader) => {
      await waitForLanguage(reader, 'ur');
      await recordToasts(reader);
      assert.equal(await reader.launchAgain([join(dir, name)]), 0);
      const expected = (await catalogueOf('ur')).corruptPdf.replace('{name}', `\u2068${name}\u2069`);
      await waitForToast(reader, expected);
      await waitForInkOnScreen(reader, '#toast', { min: 300 });
      await captureProgramWindow(reader.env, { save: join(CAPTURES, 'languages-ur-refusal.png') });
    });
  });
});

// The overlay's key caps whose letters are not drawn left to right, each letter
// right of the one before ("Alt+←" drawn as "←+Alt" in a right-to-left line).
const capsDrawnOutOfOrder = (reader) =>
  reader.run(`
    const leftOf = (node, i) => {
      const range = document.createRange();
      range.setStart(node, i);
      range.setEnd(node, i + 1);
      return range.getBoundingClientRect().left;
    };
    return [...document.querySelectorAll('#hintOverlay kbd')]
      .filter((cap) => {
        const node = cap.firstChild;
        const lefts = Array.from({ length: node.length }, (_, i) => leftOf(node, i));
        return lefts.some((left, i) => i > 0 && left <= lefts[i - 1]);
      })
      .map((cap) => cap.textContent);`);

const overlayOpen = "return !document.getElementById('hintOverlay').classList.contains('closed');";

test('Arabic, Urdu, Hindi and Bengali are drawn without letter-spacing; English keeps it', async () => {
  const spaced = [
    '.start-title',
    '.start-sub',
    '.start-btn',
    '.recent-title',
    '.start-credit',
    '.support-note',
    '#dropMask span',
    '.app-name',
  ];
  const spacing = (reader) =>
    reader.run(`return args.spaced.map((s) => getComputedStyle(document.querySelector(s)).letterSpacing);`, { spaced });
  await mkdir(CAPTURES, { recursive: true });
  await withReader({ env: { LANGUAGE: 'en_US' } }, async (reader) => {
    assert.ok(
      (await spacing(reader)).every((value) => value !== 'normal'),
      'English keeps its spaced titles',
    );
    for (const id of ['ar', 'ur', 'hi', 'bn']) {
      await pickLanguage(reader, id);
      assert.deepEqual(
        await spacing(reader),
        spaced.map(() => 'normal'),
        id,
      );
      await sleep(300);
      const shot = await captureProgramWindow(reader.env, { save: join(CAPTURES, `languages-${id}-start.png`) });
      assert.ok(inkPixels(shot, await elementRect(reader, '.start-title')) > 200, `${id}: the title is drawn`);
    }
  });
  await withReader({ args: [fixture('text.pdf')], env: { LANGUAGE: 'en_US' } }, async (reader) => {
    await waitForView(reader, 'text.pdf', '1 / 12');
    for (const id of ['ar', 'ur', 'hi', 'bn']) {
      await pickLanguage(reader, id);
      await pointAt(reader, 400, 10);
      await pressKeys(reader, ['space']);
      await eventually(() => reader.run(overlayOpen), 3000, 'the overlay');
      await sleep(400);
      await captureProgramWindow(reader.env, { save: join(CAPTURES, `languages-${id}-reading.png`) });
      const title = await reader.run("return document.querySelector('.hint-overlay-title').textContent;");
      assert.equal(title, (await catalogueOf(id)).hintOverlayTitle);
      assert.deepEqual(await capsDrawnOutOfOrder(reader), [], `${id}: key caps read left to right`);
      await pressKeys(reader, ['space']);
      await eventually(async () => !(await reader.run(overlayOpen)), 3000, 'the overlay hidden');
    }
  });
});

const boxOpen = (reader) =>
  reader.run("return !document.getElementById('langRequestBox').classList.contains('closed');");

test('a language request is stored, copied and handed to the mail program; the support button opens the browser', async () => {
  await withTempDir(async (home) => {
    const handed = await fakeHandlers(home);
    const reader = await startReader({ home });
    try {
      await recordToasts(reader);
      await clickElement(reader, '#btnLangRequestStart');
      await eventually(() => boxOpen(reader), 3000, 'the request panel');
      await pressKeys(reader, ['Return']);
      await waitForToast(reader, 'Please enter a language name');
      assert.ok(await boxOpen(reader), 'an empty request keeps the panel');

      // Keys typed into the fields stay there: no rotation, no spread view, no turn.
      await pressKeys(reader, [
        'space',
        'T',
        'h',
        'a',
        'i',
        'space',
        'r',
        'd',
        'BackSpace',
        'BackSpace',
        'Left',
        'Right',
      ]);
      await focusProgram(reader);
      await promisify(execFile)('xdotool', ['type', '--delay', '20', '  & co'], { env: reader.env });
      await reader.run("document.getElementById('langRequestNote').value = 'for my\\nstudents';");
      await clickElement(reader, '#langRequestInput');
      await pressKeys(reader, ['End', 'Return']);
      await waitForToast(reader, 'Request copied — complete sending in your email app');
      assert.ok(!(await boxOpen(reader)));
      assert.ok(!(await toasts(reader)).some((t) => /Portrait|spread/i.test(t)), 'no shortcut ran');

      const stored = await waitForStoreFile(reader, (s) => s.langRequests?.length === 1, 'the request stored');
      const [entry] = stored.langRequests;
      assert.deepEqual(
        { ...entry, ts: typeof entry.ts },
        { lang: 'Thai   & co', note: 'for my\nstudents', ui: 'en', ts: 'number' },
      );
      const text = [
        '[Lirrow / lirrow.app — language request]',
        'Desired language: Thai   & co',
        'Current UI: en',
        'App version: 2.8.3',
        'Note: for my\nstudents',
      ].join('\n');
      const mail = await eventually(async () => (await handed()).trim() || null, 5000, 'the mail program');
      assert.equal(
        mail,
        `mailto:hello@lirrow.app?subject=${encodeURIComponent('Lirrow language request: Thai   & co')}&body=${encodeURIComponent(text)}`,
      );
      const clipboard = await promisify(execFile)('xclip', ['-o', '-selection', 'clipboard'], { env: reader.env });
      assert.equal(clipboard.stdout, text);

      // Escape in a field closes the panel with no document; a click inside keeps it, the backdrop closes it.
      await clickElement(reader, '#btnLangRequestStart');
      await eventually(() => boxOpen(reader), 3000, 'the panel again');
      await pressKeys(reader, ['Escape']);
      await eventually(async () => !(await boxOpen(reader)), 3000, 'Escape closing the panel');
      await clickElement(reader, '#btnLangRequestStart');
      await clickElement(reader, '.lang-request-desc');
      await sleep(300);
      assert.ok(await boxOpen(reader), 'a click inside keeps the panel');
      await clickAt(reader, 5, 5);
      await eventually(async () => !(await boxOpen(reader)), 3000, 'the backdrop closing the panel');

      await clickElement(reader, '#btnSupportStart');
      await eventually(async () => (await handed()).includes('https://buymeacoffee.com/lirrow'), 5000, 'the browser');
    } finally {
      await reader.quit();
    }
  });
});

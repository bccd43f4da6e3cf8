// Every screen of the reader in night reading, left to right (English) and
// right to left (Arabic), on X captures: none of them keeps a light surface
// of the day theme. With LIRROW_CAPTURE_DIR set, the captures are kept there
// for a person to look at.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { startReader } from './harness.mjs';
import { clickBarButton, clickElement, pressKeys } from './input.mjs';
import { eventually, fixture, waitForView } from './reader-helpers.mjs';
import { captureProgramWindow, elementRect, lumaAt } from './screen.mjs';

// The share of the rectangle's pixels that are light (luma above 200).
function lightShare(picture, rect = { x: 0, y: 0, w: picture.width, h: picture.height }) {
  let light = 0;
  let all = 0;
  for (let y = Math.max(0, Math.floor(rect.y)); y < Math.min(picture.height, rect.y + rect.h); y += 2) {
    for (let x = Math.max(0, Math.floor(rect.x)); x < Math.min(picture.width, rect.x + rect.w); x += 2) {
      all++;
      if (lumaAt(picture, x, y) > 200) light++;
    }
  }
  return light / all;
}

const settle = (reader, ms = 450) => reader.run('return new Promise((done) => setTimeout(done, args.ms));', { ms });

async function shot(reader, lang, name, { region, maxLight = 0.12 } = {}) {
  const dir = process.env.LIRROW_CAPTURE_DIR;
  const picture = await captureProgramWindow(reader.env, { save: dir && join(dir, `night-${lang}-${name}.png`) });
  const rect = region ? await elementRect(reader, region) : undefined;
  const share = lightShare(picture, rect);
  assert.ok(
    share < maxLight,
    `${lang} ${name}: ${(share * 100).toFixed(1)} % light pixels${region ? ` in ${region}` : ''}`,
  );
}

for (const [lang, dir] of [
  ['en', 'ltr'],
  ['ar', 'rtl'],
]) {
  test(`every screen is dark in night reading (${dir})`, async () => {
    const reader = await startReader({ env: { LANGUAGE: lang } });
    try {
      await eventually(
        () =>
          reader.run(
            "return document.documentElement.dir === args.dir && !document.documentElement.classList.contains('dressing');",
            { dir },
          ),
        10000,
        dir,
      );
      await pressKeys(reader, ['n']);
      await eventually(() => reader.run("return document.documentElement.classList.contains('night');"), 5000, 'night');
      await settle(reader);
      await shot(reader, lang, 'start');

      await reader.launchAgain([fixture('images.pdf')]);
      await waitForView(reader, 'images.pdf', '1 / 8');
      await reader.launchAgain([fixture('outline.pdf')]);
      await waitForView(reader, 'outline.pdf', '1 / 10');
      await settle(reader, 800);
      await shot(reader, lang, 'page');

      await clickBarButton(reader, 'btnOutline');
      await clickBarButton(reader, 'btnBookmarks');
      await settle(reader);
      await shot(reader, lang, 'panels', { region: '#outlinePanel' });
      await shot(reader, lang, 'panels-bookmarks', { region: '#bookmarkPanel' });
      await pressKeys(reader, ['Escape']);

      await pressKeys(reader, ['space']);
      await settle(reader);
      await shot(reader, lang, 'shortcuts', { region: '.hint-overlay-panel' });
      await pressKeys(reader, ['space']);

      await pressKeys(reader, ['ctrl+g']);
      await settle(reader);
      await shot(reader, lang, 'jump', { region: '#jumpBox' });
      await pressKeys(reader, ['Escape']);

      await pressKeys(reader, ['m']);
      await settle(reader, 800);
      await shot(reader, lang, 'zone');
      await pressKeys(reader, ['Escape']);

      await pressKeys(reader, ['d']);
      await settle(reader, 800);
      await pressKeys(reader, ['Right']);
      await settle(reader, 1200);
      await shot(reader, lang, 'spread');
      await pressKeys(reader, ['d']);
      await settle(reader, 800);

      // The curl, slowed down so that a capture catches the paper's back.
      await clickBarButton(reader, 'btnTurnStyle');
      await reader.run("document.documentElement.style.setProperty('--turn-ms', '4000ms');");
      await pressKeys(reader, ['Right']);
      await settle(reader, 1500);
      await shot(reader, lang, 'curl');
      await settle(reader, 3000);
      await reader.run("document.documentElement.style.removeProperty('--turn-ms');");

      await reader.launchAgain([fixture('images.pdf')]);
      await waitForView(reader, 'images.pdf', '1 / 8');
      await settle(reader, 800);
      // A scan is inverted whole: its light areas turn dark.
      await shot(reader, lang, 'scan', { region: '#pageHost' });
      await clickBarButton(reader, 'btnLangRequest');
      await settle(reader);
      await shot(reader, lang, 'request', { region: '.lang-request-panel' });
      await clickElement(reader, '#btnLangRequestClose');

      await reader.launchAgain([fixture('encrypted.pdf')]);
      await eventually(
        () => reader.run("return !document.getElementById('passwordBox').classList.contains('closed');"),
        10000,
        'the password box',
      );
      await settle(reader);
      await shot(reader, lang, 'password', { region: '.password-panel' });
      await pressKeys(reader, ['Escape']);
    } finally {
      await reader.quit();
    }
  });
}

// Night reading on the real program, judged on X captures of its window: the
// page's white paper turns dark, its black text light, the photograph on it
// keeps its colours; the choice survives a restart.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startReader } from './harness.mjs';
import { pressKeys } from './input.mjs';
import { eventually, fixture, waitForStoreFile, waitForView } from './reader-helpers.mjs';
import { captureProgramWindow, elementRect, luma } from './screen.mjs';

const A4 = [595, 842];
// Where the fixture's parts lie, in PDF units from the page's lower left.
const PHOTO = { x: 100, y: 150, width: 395, height: 300 };
const TEXT_BAND = { x: 120, y: 670, width: 355, height: 50 };
const PAPER = { x: 30, y: 760, width: 60, height: 50 };

const capture = (reader, name) =>
  captureProgramWindow(reader.env, {
    save: process.env.LIRROW_CAPTURE_DIR && join(process.env.LIRROW_CAPTURE_DIR, name),
  });

// A PDF-unit rectangle as window pixels, inset by `inset` of its size on every side.
function onScreen(page, { x, y, width, height }, inset = 0) {
  const sx = page.w / A4[0];
  const sy = page.h / A4[1];
  return {
    x: page.x + (x + width * inset) * sx,
    y: page.y + (A4[1] - y - height * (1 - inset)) * sy,
    w: width * (1 - 2 * inset) * sx,
    h: height * (1 - 2 * inset) * sy,
  };
}

function pixelsOf(picture, rect) {
  const out = [];
  for (let y = Math.ceil(rect.y); y < Math.floor(rect.y + rect.h); y++) {
    for (let x = Math.ceil(rect.x); x < Math.floor(rect.x + rect.w); x++) {
      const i = (y * picture.width + x) * 3;
      out.push([picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]]);
    }
  }
  return out;
}

const mean = (pixels) => [0, 1, 2].map((c) => pixels.reduce((sum, p) => sum + p[c], 0) / pixels.length);

const pageRect = (reader) => elementRect(reader, '#pageHost canvas.page-layer.base');
const isNight = (reader) => reader.run("return document.documentElement.classList.contains('night');");

// Waits until the picture on screen is the one drawn for `night`.
const waitForPage = (reader, night) =>
  eventually(
    async () => {
      const picture = await capture(reader, 'probe.png');
      const paper = mean(pixelsOf(picture, onScreen(await pageRect(reader), PAPER)));
      return night ? luma(paper) < 60 : luma(paper) > 230;
    },
    10000,
    night ? 'a dark page' : 'a white page',
  );

test('night reading turns paper dark and ink light, keeps the photograph, and is remembered', async () => {
  const home = await mkdtemp(join(tmpdir(), 'lirrow-e2e-'));
  try {
    let reader = await startReader({ home, args: [fixture('photo-page.pdf')] });
    let day;
    try {
      await waitForView(reader, 'photo-page.pdf', '1 / 1');
      assert.equal(await isNight(reader), false, 'day at the first start on a desktop without a dark preference');
      await waitForPage(reader, false);
      day = await capture(reader, 'night-before.png');
      const page = await pageRect(reader);
      const dayPhoto = pixelsOf(day, onScreen(page, PHOTO, 0.1));

      await pressKeys(reader, ['n']);
      await eventually(() => isNight(reader), 5000, 'night mode');
      await waitForPage(reader, true);
      const night = await capture(reader, 'night-page.png');
      const nightPage = await pageRect(reader);
      assert.deepEqual(nightPage, page, 'the page keeps its place');

      const paper = mean(pixelsOf(night, onScreen(page, PAPER)));
      assert.ok(luma(paper) < 50, `the paper is dark: ${paper}`);
      const text = pixelsOf(night, onScreen(page, TEXT_BAND));
      const dayText = pixelsOf(day, onScreen(page, TEXT_BAND));
      const darkInDay = dayText.filter((p) => luma(p) < 60).length;
      const lightAtNight = text.filter((p) => luma(p) > 200).length;
      assert.ok(darkInDay > 500, `the day text is black ink: ${darkInDay}`);
      assert.ok(
        Math.abs(lightAtNight - darkInDay) < darkInDay * 0.25,
        `the black ink is light at night: ${lightAtNight} light pixels for ${darkInDay} dark ones`,
      );

      const nightPhoto = pixelsOf(night, onScreen(page, PHOTO, 0.1));
      const [dm, nm] = [mean(dayPhoto), mean(nightPhoto)];
      for (let c = 0; c < 3; c++)
        assert.ok(Math.abs(dm[c] - nm[c]) < 4, `photograph channel ${c}: ${dm[c]} by day, ${nm[c]} at night`);
      const far = nightPhoto.filter((p, i) => p.some((v, c) => Math.abs(v - dayPhoto[i][c]) > 6)).length;
      assert.ok(far < nightPhoto.length * 0.01, `photograph pixels changed: ${far} of ${nightPhoto.length}`);

      await waitForStoreFile(reader, (data) => data.settings?.night === true, 'night in the settings');
    } finally {
      await reader.quit();
    }

    reader = await startReader({ home, args: [fixture('photo-page.pdf')] });
    try {
      await waitForView(reader, 'photo-page.pdf', '1 / 1');
      assert.equal(await isNight(reader), true, 'night again after a restart');
      await waitForPage(reader, true);
      assert.equal(
        await reader.run("return document.getElementById('btnNight').getAttribute('aria-pressed');"),
        'true',
      );
      await pressKeys(reader, ['n']);
      await waitForPage(reader, false);
      await waitForStoreFile(reader, (data) => data.settings?.night === false, 'day in the settings');
    } finally {
      await reader.quit();
    }
  } finally {
    await rm(home, { recursive: true, force: true });
  }
});

test("at the first start night reading follows the desktop's dark preference", async () => {
  const beforeLaunch = async (env) => {
    const folder = join(env.XDG_CONFIG_HOME, 'gtk-3.0');
    await mkdir(folder, { recursive: true });
    await writeFile(join(folder, 'settings.ini'), '[Settings]\ngtk-application-prefer-dark-theme=1\n');
  };
  const reader = await startReader({ beforeLaunch, args: [fixture('photo-page.pdf')] });
  try {
    await waitForView(reader, 'photo-page.pdf', '1 / 1');
    assert.equal(await reader.run("return matchMedia('(prefers-color-scheme: dark)').matches;"), true);
    assert.equal(await isNight(reader), true, 'night reading without having been asked for');
    await waitForPage(reader, true);
  } finally {
    await reader.quit();
  }
});

// Recent documents on the start screen of the real program: the empty start,
// an opening that records its entry with a thumbnail, the cards of the next
// start, and a card whose file has gone.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { copyFile, mkdir, rm, writeFile } from 'node:fs/promises';
import { statSync } from 'node:fs';
import { join } from 'node:path';
import { clickElement } from './input.mjs';
import {
  eventually,
  fixture,
  recordToasts,
  waitForStoreFile,
  waitForToast,
  waitForView,
  withReader,
  withTempDir,
} from './reader-helpers.mjs';
import { captureProgramWindow, elementRect, inkPixels } from './screen.mjs';

const JPEG_DATA_URL = /^data:image\/jpeg;base64,[A-Za-z0-9+/]+=*$/;

/** What the start screen's recent box shows. */
const recentView = (reader) =>
  reader.run(`
    const box = document.getElementById('recentBox');
    return {
      closed: box.classList.contains('closed'),
      displayed: getComputedStyle(box).display !== 'none',
      cards: [...document.querySelectorAll('#recentList .recent-card')].map((card) => ({
        title: card.title,
        name: card.querySelector('.recent-name')?.textContent,
        image: card.querySelector('img.recent-thumb')?.getAttribute('src') ?? null,
        loaded: card.querySelector('img.recent-thumb')?.naturalWidth ?? 0,
        placeholder: card.querySelector('.recent-thumb-placeholder')?.textContent ?? null,
      })),
    };`);

test('an opened document becomes a card with its thumbnail at the next start', async () => {
  await withTempDir(async (dir) => {
    const home = join(dir, 'home');
    await mkdir(home);
    const book = join(dir, 'book.pdf');
    await copyFile(fixture('text.pdf'), book);

    await withReader({ home }, async (reader) => {
      const empty = await recentView(reader);
      assert.deepEqual({ ...empty, cards: empty.cards.length }, { closed: true, displayed: false, cards: 0 });
    });

    let list;
    await withReader({ home, args: [book] }, async (reader) => {
      await waitForView(reader, 'book.pdf', '1 / 12');
      const stored = await waitForStoreFile(
        reader,
        (data) => data.recents?.[0]?.thumb,
        'the recent entry with its thumbnail',
      );
      list = stored.recents;
    });
    assert.equal(list.length, 1);
    const [entry] = list;
    assert.deepEqual(
      { path: entry.path, name: entry.name, size: entry.size },
      { path: book, name: 'book.pdf', size: statSync(book).size },
    );
    assert.match(entry.thumb, JPEG_DATA_URL);
    assert.ok(Math.abs(entry.ts - Date.now()) < 120000, 'ts is the time of the opening');

    await withReader({ home }, async (reader) => {
      const shown = await eventually(
        async () => {
          const v = await recentView(reader);
          return v.cards[0]?.loaded > 0 ? v : null;
        },
        10000,
        "the card's thumbnail",
      );
      assert.equal(shown.closed, false);
      assert.equal(shown.cards.length, 1);
      assert.deepEqual(
        { title: shown.cards[0].title, name: shown.cards[0].name, image: shown.cards[0].image },
        { title: book, name: 'book.pdf', image: entry.thumb },
      );
      // The thumbnail is 140 px wide: page 1 reduced, never enlarged.
      assert.equal(shown.cards[0].loaded, 140);
      // On the X display the card's picture holds the page's text, not a blank box.
      const picture = await captureProgramWindow(reader.env);
      assert.ok(
        inkPixels(picture, await elementRect(reader, '#recentList img.recent-thumb')) > 30,
        "ink in the card's thumbnail",
      );
      assert.ok(
        inkPixels(picture, await elementRect(reader, '#recentList .recent-name')) > 10,
        "the card's name is on screen",
      );
    });
  });
});

test('a card whose file was deleted says openFailed and leaves the list', async () => {
  await withTempDir(async (dir) => {
    const home = join(dir, 'home');
    const storeDir = join(home, 'data/com.quenby.app');
    await mkdir(storeDir, { recursive: true });
    const kept = join(dir, 'kept.pdf');
    await copyFile(fixture('text.pdf'), kept);
    const gone = join(dir, 'gone.pdf');
    await copyFile(fixture('text.pdf'), gone);
    const recents = [
      { path: gone, name: 'gone.pdf', ts: 2, size: statSync(gone).size },
      { path: kept, name: 'kept.pdf', ts: 1, size: statSync(kept).size },
    ];
    await writeFile(
      join(storeDir, 'data.json'),
      JSON.stringify({ migrated: true, progress: {}, recents, settings: {} }),
    );

    await withReader({ home }, async (reader) => {
      await rm(gone);
      await recordToasts(reader);
      const before = await recentView(reader);
      assert.deepEqual(
        before.cards.map((card) => card.name),
        ['gone.pdf', 'kept.pdf'],
      );
      await clickElement(reader, `#recentList .recent-card[title="${gone}"]`);
      await waitForToast(reader, 'Cannot open gone.pdf: missing or unreadable');
      const after = await recentView(reader);
      assert.deepEqual(
        after.cards.map((card) => card.name),
        ['kept.pdf'],
      );
      const data = await waitForStoreFile(reader, (d) => d.recents?.length === 1, 'the store without the gone entry');
      assert.equal(data.recents[0].path, kept);
      // The start screen stays: nothing was opened.
      assert.equal(
        await reader.run("return document.getElementById('startScreen').classList.contains('closed');"),
        false,
      );
    });
  });
});

test('entries from an earlier release, without size or thumbnail, get thumbnails in the background', async () => {
  await withTempDir(async (dir) => {
    const home = join(dir, 'home');
    const storeDir = join(home, 'data/com.quenby.app');
    await mkdir(storeDir, { recursive: true });
    const names = ['seven.pdf', 'mixed-sizes.pdf', 'images.pdf'];
    const recents = [];
    for (const name of names) {
      await copyFile(fixture(name), join(dir, name));
      recents.push({ path: join(dir, name), name, ts: recents.length + 1 });
    }
    await writeFile(
      join(storeDir, 'data.json'),
      JSON.stringify({ migrated: true, progress: {}, recents, settings: {} }),
    );

    await withReader({ home }, async (reader) => {
      const data = await eventually(
        async () => {
          const stored = await waitForStoreFile(reader, (d) => Array.isArray(d.recents));
          return stored.recents.every((entry) => entry.thumb) ? stored : null;
        },
        20000,
        'thumbnails for every entry in the store file',
      );
      assert.deepEqual(
        data.recents.map((entry) => entry.name),
        names,
        'the list keeps its order',
      );
      for (const entry of data.recents) {
        assert.match(entry.thumb, JPEG_DATA_URL);
        assert.equal(entry.size, statSync(entry.path).size, `${entry.name}'s size was asked of the host`);
      }
      const shown = await eventually(
        async () => {
          const v = await recentView(reader);
          return v.cards.every((card) => card.loaded > 0) ? v : null;
        },
        10000,
        "every card's thumbnail",
      );
      assert.deepEqual(
        shown.cards.map((card) => card.placeholder),
        [null, null, null],
      );
    });
  });
});

// The later parts' loader (ui/open/later.js): what is asked of the parts
// before they are in waits for them, they are bound once before anything uses
// them, and their state reads as closed until then.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { laterParts } from '../../../ui/open/later.js';

// Parts whose import resolves when `arrive()` is called; `log` records what happened in order.
function fakeParts() {
  const log = [];
  let arrive;
  const arrived = new Promise((resolve) => {
    arrive = resolve;
  });
  let imports = 0;
  const module = {
    bindLaterParts: () => log.push('bound'),
    openFind: (from) => {
      log.push(`open ${from}`);
      return `opened ${from}`;
    },
    findOpen: () => true,
  };
  const importParts = () => {
    imports++;
    return arrived.then(() => module);
  };
  return { log, arrive: () => arrive(), importParts, imports: () => imports };
}

test('a call made before the parts are in acts once they are, after their binding, in the order made', async () => {
  const fake = fakeParts();
  const later = laterParts(fake.importParts);
  const open = later.call('openFind');
  const first = open('key');
  const second = open('button');
  assert.deepEqual(fake.log, [], 'nothing acts before the parts are in');
  fake.arrive();
  assert.deepEqual(await Promise.all([first, second]), ['opened key', 'opened button']);
  assert.deepEqual(fake.log, ['bound', 'open key', 'open button']);
  assert.equal(open('again'), 'opened again', 'once in, a call acts at once');
  assert.equal(fake.imports(), 1);
});

test('load imports and binds once however often it is asked, calls or not', async () => {
  const fake = fakeParts();
  const later = laterParts(fake.importParts);
  const loads = [later.load(), later.load(), later.call('openFind')('key'), later.load()];
  fake.arrive();
  await Promise.all(loads);
  await later.load();
  assert.equal(fake.imports(), 1);
  assert.deepEqual(fake.log, ['bound', 'open key']);
});

test('a question has its answer before the parts are in, and theirs after', async () => {
  const fake = fakeParts();
  const later = laterParts(fake.importParts);
  const findOpen = later.answer('findOpen', false);
  assert.equal(findOpen(), false);
  assert.equal(fake.imports(), 0, 'asking loads nothing');
  fake.arrive();
  await later.load();
  assert.equal(findOpen(), true);
});

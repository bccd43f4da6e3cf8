// The picture cache: keys, the scale tolerance of a hit, use order, the entry
// limit and which pictures are handed back through the eviction callback.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { createRenderCache, spreadKey, zoneKey } from '../../../ui/surface/render-cache.js';

const picture = (name) => ({ name });

// A cache that records the pictures it evicts.
function trackedCache() {
  const evicted = [];
  const cache = createRenderCache({ onEvict: (p) => evicted.push(p.name) });
  return { cache, evicted };
}

function fill(cache, keys, scale = 1) {
  for (const key of keys) cache.put(key, scale, picture(String(key)));
}

describe('keys', () => {
  test('a spread is keyed by "s" and its first page', () => {
    assert.equal(spreadKey(4), 's4');
  });

  for (const [page, zone, scale, key] of [
    [12, 'top', 1.2345678, 'pz12-top-1.23457'],
    [3, 'middle', 1.6, 'pz3-middle-1.60000'],
    [7, 'bottom', 0.987654321, 'pz7-bottom-0.98765'],
  ]) {
    test(`zone section of page ${page}, ${zone}, at ${scale} → ${key}`, () => {
      assert.equal(zoneKey(page, zone, scale), key);
    });
  }

  test('page numbers and spread keys are different entries', () => {
    const { cache } = trackedCache();
    cache.put(4, 1, picture('page'));
    cache.put(spreadKey(4), 1, picture('spread'));
    assert.equal(cache.get(4, 1).name, 'page');
    assert.equal(cache.get('s4', 1).name, 'spread');
    assert.equal(cache.get('4', 1), null);
  });
});

describe('hit rule', () => {
  const stored = 0.8931116389548693;
  for (const [offset, hit] of [
    [0, true],
    [0.99e-6, true],
    [-0.99e-6, true],
    [1.01e-6, false],
    [-1.01e-6, false],
    [0.1, false],
  ]) {
    test(`wanted scale ${offset >= 0 ? '+' : ''}${offset} from the stored one is ${hit ? 'a hit' : 'a miss'}`, () => {
      const { cache } = trackedCache();
      const p = picture('p');
      cache.put(1, stored, p);
      assert.equal(cache.get(1, stored + offset), hit ? p : null);
    });
  }

  test('a hit returns the stored picture itself', () => {
    const { cache } = trackedCache();
    const p = picture('p');
    cache.put(2, 1.5, p);
    assert.strictEqual(cache.get(2, 1.5), p);
  });

  test('an unknown key is a miss', () => {
    const { cache } = trackedCache();
    assert.equal(cache.get(9, 1), null);
  });
});

describe('use order and limit', () => {
  test('eight pages at one scale leave the last seven', () => {
    const { cache, evicted } = trackedCache();
    fill(cache, [1, 2, 3, 4, 5, 6, 7, 8]);
    assert.deepEqual(cache.keys(), [2, 3, 4, 5, 6, 7, 8]);
    assert.equal(cache.get(1, 1), null);
    assert.deepEqual(evicted, ['1']);
  });

  test('a hit makes an entry outlive the next insertions', () => {
    const { cache, evicted } = trackedCache();
    fill(cache, [1, 2, 3, 4, 5, 6, 7]);
    assert.ok(cache.get(1, 1));
    fill(cache, [8, 9]);
    assert.deepEqual(cache.keys(), [4, 5, 6, 7, 1, 8, 9]);
    assert.deepEqual(evicted, ['2', '3']);
  });

  test('a miss on scale does not refresh the entry', () => {
    const { cache, evicted } = trackedCache();
    fill(cache, [1, 2, 3, 4, 5, 6, 7]);
    assert.equal(cache.get(1, 2), null);
    fill(cache, [8]);
    assert.deepEqual(evicted, ['1']);
  });

  test('storing under a present key replaces it as most recent without growing', () => {
    const { cache, evicted } = trackedCache();
    fill(cache, [1, 2, 3, 4, 5, 6, 7]);
    const fresh = picture('1 at 2');
    cache.put(1, 2, fresh);
    assert.equal(cache.size, 7);
    assert.deepEqual(evicted, []);
    assert.strictEqual(cache.get(1, 2), fresh);
    assert.equal(cache.get(1, 1), null);
    fill(cache, [8]);
    assert.deepEqual(evicted, ['2']);
  });

  test('the limit counts pages, spreads and zone sections together', () => {
    const { cache, evicted } = trackedCache();
    const keys = [
      1,
      2,
      3,
      spreadKey(2),
      spreadKey(4),
      zoneKey(3, 'top', 1.6),
      zoneKey(3, 'middle', 1.6),
      zoneKey(3, 'bottom', 1.6),
    ];
    fill(cache, keys);
    assert.equal(cache.size, 7);
    assert.deepEqual(cache.keys(), keys.slice(1));
    assert.deepEqual(evicted, ['1']);
  });
});

describe('eviction callback', () => {
  test('hits, misses and stores of kept entries report nothing', () => {
    const { cache, evicted } = trackedCache();
    fill(cache, [1, 2, 3]);
    cache.get(1, 1);
    cache.get(2, 5);
    cache.get(42, 1);
    cache.put(3, 1, picture('3 again'));
    assert.deepEqual(evicted, []);
  });

  test('reports each evicted picture once, oldest first', () => {
    const { cache, evicted } = trackedCache();
    fill(cache, [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]);
    assert.deepEqual(evicted, ['1', '2', '3']);
  });

  test('clearing reports every stored picture and empties the cache', () => {
    const { cache, evicted } = trackedCache();
    fill(cache, [1, spreadKey(2), 3]);
    cache.clear();
    assert.deepEqual(evicted.sort(), ['1', '3', 's2']);
    assert.equal(cache.size, 0);
    assert.equal(cache.get(1, 1), null);
  });

  test('a cache without a callback still evicts', () => {
    const cache = createRenderCache();
    fill(cache, [1, 2, 3, 4, 5, 6, 7, 8]);
    assert.deepEqual(cache.keys(), [2, 3, 4, 5, 6, 7, 8]);
  });
});

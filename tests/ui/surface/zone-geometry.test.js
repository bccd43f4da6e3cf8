// Zone zoom's section sizes and click zones, on an A4 page (595 × 842 PDF units).
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { fitScale } from '../../../ui/surface/layout.js';
import { zoneKey } from '../../../ui/surface/render-cache.js';
import { availableArea, pageClickZone, sectionLayout, zoneSourceTop } from '../../../ui/surface/zone-geometry.js';

const A4 = { pageWidth: 595, pageHeight: 842 };

function section(stageWidth, stageHeight, zoom = 1, dpr = 1) {
  const baseScale = fitScale({ ...A4, stageWidth, stageHeight });
  const layout = sectionLayout({ ...A4, renderScale: baseScale * zoom, area: availableArea(stageWidth, stageHeight) });
  return {
    ...layout,
    display: [Math.floor(layout.displayWidth), Math.floor(layout.displayHeight)],
    bitmap: [Math.floor(layout.displayWidth * dpr), Math.floor(layout.displayHeight * dpr)],
  };
}

describe('section layout', () => {
  test('1,000 × 800 stage: the width limits', () => {
    const s = section(1000, 800, 1, 2);
    assert.ok(Math.abs(s.scale - 1.6) < 1e-9, `scale ${s.scale}`);
    assert.equal(zoneKey(3, 'top', s.scale), 'pz3-top-1.60000');
    assert.deepEqual(s.display, [952, 449]);
    assert.deepEqual(s.bitmap, [1904, 898]);
  });

  test("1,900 × 400 stage: the height limits, in the page's own proportions", () => {
    const s = section(1900, 400);
    assert.ok(Math.abs(s.scale - 1.2541567) < 1e-6, `scale ${s.scale}`);
    assert.deepEqual(s.display, [746, 352]);
  });

  test('the zoom does not change the section', () => {
    const [one, two] = [section(1000, 800, 1), section(1000, 800, 2)];
    assert.ok(Math.abs(one.scale - two.scale) < 1e-9);
    assert.deepEqual(one.display, two.display);
  });
});

describe('click zones', () => {
  for (const [f, zone] of [
    [0, 'top'],
    [0.333, 'top'],
    [1 / 3, 'middle'],
    [0.5, 'middle'],
    [0.666, 'middle'],
    [2 / 3, 'bottom'],
    [1, 'bottom'],
  ]) {
    test(`${f} is ${zone}`, () => assert.equal(pageClickZone(f), zone));
  }
});

test('source rows of each third', () => {
  assert.deepEqual(
    ['top', 'middle', 'bottom'].map((z) => zoneSourceTop(z, 900)),
    [0, 300, 600],
  );
});

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { clientBoxesToQuads, clientToLayer, joinLineBoxes, quadToLayerBox } from '../../../ui/marks/mark-geometry.js';

// A layer of 200 × 100 layout pixels shown at twice its size, upright or turned.
const size = { width: 200, height: 100 };
const upright = { left: 10, top: 20, right: 410, bottom: 220, width: 400, height: 200 };
const turned = { left: 10, top: 20, right: 210, bottom: 420, width: 200, height: 400 };

test('a client point lands on the same place of the layer however the interface is turned', () => {
  const cases = [
    [0, upright, [10, 20], [0, 0]],
    [0, upright, [410, 220], [200, 100]],
    [0, upright, [110, 70], [50, 25]],
    // Turned 90: the layer's left edge runs along the box's top, its top along the box's right.
    [90, turned, [210, 20], [0, 0]],
    [90, turned, [10, 420], [200, 100]],
    [90, turned, [160, 120], [50, 25]],
    // Turned 270: its left edge along the box's bottom, its top along the box's left.
    [270, turned, [10, 420], [0, 0]],
    [270, turned, [210, 20], [200, 100]],
    [270, turned, [60, 320], [50, 25]],
  ];
  for (const [rotation, box, point, expected] of cases)
    assert.deepEqual(clientToLayer(point, box, rotation, size), expected, `${rotation} ${point}`);
});

test('boxes of one line join, other lines and line-break slivers stay apart', () => {
  const line = (left, right, top = 0, bottom = 10) => ({ left, right, top, bottom });
  const cases = [
    ['touching runs of one line', [line(0, 20), line(20, 50), line(52, 60)], [line(0, 60)]],
    ['two lines', [line(0, 50), line(0, 30, 14, 24)], [line(0, 50), line(0, 30, 14, 24)]],
    ['two columns on one height', [line(0, 50), line(150, 200)], [line(0, 50), line(150, 200)]],
    ['a sliver dropped', [line(0, 50), line(50, 50.2)], [line(0, 50)]],
  ];
  for (const [what, boxes, expected] of cases) assert.deepEqual(joinLineBoxes(boxes), expected, what);
});

test('client boxes become quads in user space and back onto the layer', () => {
  // A page of 200 × 100 user units at scale 1, y up from the bottom.
  const toPdf = ([x, y]) => [x, 100 - y];
  const toView = ([x, y]) => [x, 100 - y];
  const quads = clientBoxesToQuads([{ left: 30, top: 40, right: 130, bottom: 60 }], {
    box: upright,
    rotation: 0,
    size,
    toPdf,
  });
  assert.deepEqual(quads, [[10, 90, 60, 90, 10, 80, 60, 80]]);
  assert.deepEqual(quadToLayerBox(quads[0], toView), { left: 10, top: 10, width: 50, height: 10 });
});

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { restoredImageAreas } from '../../../ui/surface/night-areas.js';

const W = 200;
const H = 100;

test('picture areas of a page in night reading', () => {
  const cases = [
    { name: 'no images', coords: [], areas: [] },
    { name: 'no record', coords: null, areas: [] },
    {
      name: 'a photograph in the upper left quarter',
      coords: [0, 0, 0, 0.5, 0.5, 0],
      areas: [
        [
          { x: 0, y: 0 },
          { x: 0, y: 50 },
          { x: 100, y: 50 },
          { x: 100, y: 0 },
        ],
      ],
    },
    {
      name: 'two pictures side by side',
      coords: [0, 0.5, 0, 1, 0.25, 0.5, 0.5, 0.5, 0.5, 1, 0.75, 0.5],
      areas: [
        [
          { x: 0, y: 50 },
          { x: 0, y: 100 },
          { x: 50, y: 100 },
          { x: 50, y: 50 },
        ],
        [
          { x: 100, y: 50 },
          { x: 100, y: 100 },
          { x: 150, y: 100 },
          { x: 150, y: 50 },
        ],
      ],
    },
    {
      name: 'a turned picture keeps its parallelogram',
      coords: [0.5, 0, 0.25, 0.5, 0.75, 0.5],
      areas: [
        [
          { x: 100, y: 0 },
          { x: 50, y: 50 },
          { x: 100, y: 100 },
          { x: 150, y: 50 },
        ],
      ],
    },
    { name: 'a scan covering the page is inverted whole', coords: [0, 0, 0, 1, 1, 0], areas: [] },
    { name: 'a scan in strips is a scan too', coords: [0, 0, 0, 0.5, 1, 0, 0, 0.5, 0, 1, 1, 0.5], areas: [] },
    { name: 'an image of no extent is left out', coords: [0.3, 0.3, 0.3, 0.3, 0.6, 0.3], areas: [] },
    {
      name: 'a trailing partial record is ignored',
      coords: [0, 0, 0, 0.5, 0.5, 0, 0.1, 0.2],
      areas: [
        [
          { x: 0, y: 0 },
          { x: 0, y: 50 },
          { x: 100, y: 50 },
          { x: 100, y: 0 },
        ],
      ],
    },
  ];
  for (const { name, coords, areas } of cases) {
    assert.deepEqual(restoredImageAreas(coords, W, H), areas, name);
  }
});

test('a page of no size has no areas', () => {
  assert.deepEqual(restoredImageAreas([0, 0, 0, 1, 1, 0], 0, 0), []);
});

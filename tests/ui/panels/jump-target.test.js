import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { printedLabels } from '../../../ui/document/page-labels.js';
import { jumpTarget } from '../../../ui/panels/jump-target.js';

describe('jump box', () => {
  for (const [text, expected] of [
    ['12', { page: 12 }],
    ['12.7', { page: 12 }],
    ['1', { page: 1 }],
    ['20', { page: 20 }],
    ['0', { outOfRange: true }],
    ['21', { outOfRange: true }],
    ['-3', { outOfRange: true }],
    ['', {}],
    ['  ', {}],
  ]) {
    test(`"${text}" of 20 pages`, () => assert.deepEqual(jumpTarget(text, 20), expected));
  }
});

describe('jump box with labels', () => {
  const labels = printedLabels(['i', 'ii', 'iii', 'iv', ...Array.from({ length: 16 }, (_, i) => String(i + 1))], 20);
  for (const [text, expected] of [
    ['7', { page: 11, byLabel: true }],
    ['iii', { page: 3, byLabel: true }],
    ['IV', { page: 4, byLabel: true }],
    ['19', { page: 19, byLabel: false }],
    ['20', { page: 20, byLabel: false }],
    ['21', { outOfRange: true }],
    ['v', { outOfRange: true }],
    ['', {}],
  ]) {
    test(`"${text}" of 20 labelled pages`, () => assert.deepEqual(jumpTarget(text, 20, labels), expected));
  }
});

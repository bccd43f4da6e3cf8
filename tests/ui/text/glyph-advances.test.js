import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { advanceTable, itemAdvances } from '../../../ui/text/glyph-advances.js';

// A simple font as PDF.js hands it over with its extra properties: widths by
// character code (code 2 a ligature, code 3 without a width), a ToUnicode
// map, thousandths of the text size.
const simpleFont = {
  widths: { 2: 550, 65: 700, 102: 300, 105: 250, 109: 800 },
  defaultWidth: 500,
  fontMatrix: [0.001, 0, 0, 0.001, 0, 0],
  toUnicode: { _map: { 65: 'A', 102: 'f', 105: 'i', 109: 'm', 2: 'fi', 3: 'x' } },
};

const item = (str, width, { size = 10, stretch = 1, dir = 'ltr' } = {}) => ({
  str,
  dir,
  width,
  transform: [size * stretch, 0, 0, size, 72, 700],
});

const rounded = (advances) => advances?.map(({ char, advance }) => [char, Number(advance.toFixed(4))]);

describe('advanceTable', () => {
  test('maps what each glyph stands for to its advance in text sizes', () => {
    const table = advanceTable(simpleFont);
    assert.deepEqual(
      [...table.single].map(([char, advance]) => [char, Number(advance.toFixed(4))]),
      [
        ['x', 0.5],
        ['A', 0.7],
        ['f', 0.3],
        ['i', 0.25],
        ['m', 0.8],
      ],
      'a code without a width takes the default width',
    );
    assert.deepEqual([...table.multiple], [['f', [['fi', 0.55]]]], 'a ligature is found by its first character');
  });

  test('a composite font finds widths by CID, through its CMap, and a Type 3 font by its own matrix', () => {
    const composite = {
      composite: true,
      cMap: { _map: { 0x0102: 7 } },
      widths: { 7: 600, 0x0103: 400 },
      defaultWidth: 1000,
      toUnicode: { _map: { 0x0102: 'k', 0x0103: 'q' } },
    };
    const table = advanceTable(composite);
    assert.equal(table.single.get('k'), 0.6);
    assert.equal(table.single.get('q'), 0.4, 'a code the CMap does not map is its own CID');
    const type3 = { widths: { 65: 50 }, fontMatrix: [0.01, 0, 0, 0.01, 0, 0], toUnicode: { _map: { 65: 'A' } } };
    assert.equal(advanceTable(type3).single.get('A'), 0.5);
  });

  test('an identity map covers its whole range', () => {
    const table = advanceTable({ widths: { 66: 200 }, defaultWidth: 0, toUnicode: { firstChar: 65, lastChar: 67 } });
    assert.deepEqual([...table.single.keys()], ['A', 'B', 'C']);
    assert.equal(table.single.get('B'), 0.2);
  });

  test('a font without widths or characters has no table', () => {
    for (const font of [null, {}, { widths: null, toUnicode: { _map: { 65: 'A' } } }, { widths: {}, toUnicode: null }])
      assert.equal(advanceTable(font), null);
  });
});

describe('itemAdvances', () => {
  const table = advanceTable(simpleFont);

  test('characters take their glyphs advances and the spaces share what the glyphs leave', () => {
    const cases = [
      // Glyphs exactly fill the width: no spaces, nothing to share.
      {
        str: 'Aim',
        width: 17.5,
        want: [
          ['A', 0.7],
          ['i', 0.25],
          ['m', 0.8],
        ],
      },
      // Two gaps of 0.4 text sizes each.
      {
        str: 'A i m',
        width: 25.5,
        want: [
          ['A', 0.7],
          [' ', 0.4],
          ['i', 0.25],
          [' ', 0.4],
          ['m', 0.8],
        ],
      },
      // A horizontally stretched font widens the glyphs, the spaces take the rest.
      {
        str: 'A m',
        width: 30,
        stretch: 1.5,
        want: [
          ['A', 1.05],
          [' ', 0.75],
          ['m', 1.2],
        ],
      },
      // A ligature's advance is shared by the characters it stands for.
      {
        str: 'fim',
        width: 13.5,
        want: [
          ['f', 0.275],
          ['i', 0.275],
          ['m', 0.8],
        ],
      },
      // Kerning drew the glyphs closer than their widths: they are scaled to the width.
      {
        str: 'Am',
        width: 14.25,
        want: [
          ['A', 0.665],
          ['m', 0.76],
        ],
      },
      // An item that is one gap.
      { str: ' ', width: 30, want: [[' ', 3]] },
    ];
    for (const { str, width, stretch, want } of cases) {
      const advances = itemAdvances(item(str, width, { stretch }), table);
      assert.deepEqual(rounded(advances), want, str);
      const total = advances.reduce((sum, { advance }) => sum + advance, 0);
      assert.ok(Math.abs(total * 10 - width) < 1e-9, `${str}: the advances make up the width`);
    }
  });

  test('an item the font cannot account for keeps the stand-in places', () => {
    const cases = [
      ['a character without a glyph', item('A?m', 17.5)],
      ['glyphs far wider than the item', item('Aim', 10)],
      ['glyphs far narrower than the item', item('Aim', 25)],
      ['a gap wider than a gap within a line', item('A m', 40)],
      ['right to left', item('Aim', 17.5, { dir: 'rtl' })],
      ['no width', item('Aim', 0)],
      ['no text', item('', 10)],
    ];
    for (const [what, it] of cases) assert.equal(itemAdvances(it, table), null, what);
    assert.equal(itemAdvances(item('Aim', 17.5), null), null, 'no table');
  });

  test('a character outside the basic plane is one character, and a combining mark takes no room', () => {
    const wide = advanceTable({
      widths: { 1: 900, 2: 0, 65: 700 },
      toUnicode: { _map: { 1: '𝔸', 2: '\u0301', 65: 'A' } },
    });
    assert.deepEqual(rounded(itemAdvances(item('𝔸A\u0301', 16), wide)), [
      ['𝔸', 0.9],
      ['A', 0.7],
      ['\u0301', 0],
    ]);
  });
});

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  isSameMonitor,
  monitorAnchorPhysical,
  monitorButtonState,
  monitorKey,
  monitorWorkAreaPixels,
  pickSecondaryMonitor,
  primaryMove,
  secondaryMove,
  toggleMove,
} from '../../../ui/window/displays.js';

// A display record as the shell reports it; `work` = [x, y, width, height] of the work area.
function display(x, y, width, height, work) {
  const record = { name: `${width}x${height}`, scaleFactor: 1, position: { x, y }, size: { width, height } };
  if (work) record.workArea = { position: { x: work[0], y: work[1] }, size: { width: work[2], height: work[3] } };
  return record;
}

// Three displays side by side; the panels leave work areas of 1920×1040, 2560×1400 and 1920×1160.
const primary = display(0, 0, 1920, 1080, [0, 40, 1920, 1040]);
const wide = display(1920, 0, 2560, 1440, [1920, 0, 2560, 1400]);
const tall = display(4480, 0, 1920, 1200, [4480, 0, 1920, 1160]);

describe('display identity', () => {
  test('monitorKey joins position and size, ignoring the work area and name', () => {
    assert.equal(monitorKey(wide), '1920,0,2560,1440');
    assert.equal(monitorKey({ ...display(-1280, -200, 1280, 1024), name: 'other' }), '-1280,-200,1280,1024');
  });
  for (const [label, a, b, same] of [
    ['the same record', primary, primary, true],
    [
      'a copy with another work area and name',
      primary,
      { ...display(0, 0, 1920, 1080, [0, 0, 1920, 1080]), name: 'x' },
      true,
    ],
    ['same size elsewhere', primary, display(1920, 0, 1920, 1080), false],
    ['same place, other size', primary, display(0, 0, 1600, 900), false],
    ['one missing', primary, null, false],
    ['both missing', null, undefined, false],
  ]) {
    test(`isSameMonitor: ${label}`, () => assert.equal(isSameMonitor(a, b), same));
  }
});

describe('work-area pixels', () => {
  for (const [label, record, pixels] of [
    ['the work area when reported', primary, 1920 * 1040],
    ['the display without a work area', display(0, 0, 1280, 1024), 1280 * 1024],
    ['0 when neither is known', { position: { x: 0, y: 0 } }, 0],
    ['0 for no record', null, 0],
  ]) {
    test(label, () => assert.equal(monitorWorkAreaPixels(record), pixels));
  }
});

describe('the secondary display', () => {
  // `expected`: the index of the chosen display in `list`, or null for none.
  for (const [label, list, primaryRecord, expected] of [
    ['the largest work area other than the primary', [primary, tall, wide], primary, 2],
    ['the primary is never chosen, though largest', [wide, primary], wide, 1],
    [
      'equal work areas: the first listed',
      [
        primary,
        display(1920, 0, 1920, 1080, [1920, 0, 1920, 1040]),
        display(3840, 0, 1920, 1080, [3840, 0, 1920, 1040]),
      ],
      primary,
      1,
    ],
    ['one display: none', [primary], primary, null],
    ['no display: none', [], primary, null],
    ['no primary reported: the largest of all', [tall, primary, wide], null, 2],
    [
      'without work areas, by display size',
      [display(0, 0, 1920, 1080), display(1920, 0, 1280, 1024), display(3200, 0, 2560, 1440)],
      display(0, 0, 1920, 1080),
      2,
    ],
  ]) {
    test(label, () =>
      assert.equal(pickSecondaryMonitor(list, primaryRecord), expected === null ? null : list[expected]),
    );
  }
  test('the primary is recognised by position and size, not by being the same object', () => {
    const primaryCopy = structuredClone(wide);
    assert.equal(pickSecondaryMonitor([primary, wide], primaryCopy), primary);
  });
});

describe('the anchor of a move', () => {
  for (const [label, record, x, y] of [
    ['20 px inside the work area', primary, 20, 60],
    [
      'a display left of and above the origin',
      display(-2560, -360, 2560, 1440, [-2560, -360, 2560, 1400]),
      -2540,
      -340,
    ],
    ['the display itself without a work area', display(1920, 0, 1280, 1024), 1940, 20],
  ]) {
    test(label, () => assert.deepEqual(monitorAnchorPhysical(record), { unit: 'physical', x, y }));
  }
});

describe('the display commands and the display button', () => {
  const displays = (current, primaryRecord = primary) => ({
    list: [primary, tall, wide],
    primary: primaryRecord,
    current,
  });
  const one = { list: [primary], primary, current: primary };
  for (const [label, state, move, target, toastKey] of [
    ['Ctrl+1 on the primary: the primary again', displays(primary), primaryMove, primary, 'monitorMovedPrimary'],
    ['Ctrl+1 with no primary reported', displays(wide, null), primaryMove, null, 'monitorPrimaryMissing'],
    ['Ctrl+2: the secondary', displays(primary), secondaryMove, wide, 'monitorMovedSecondary'],
    ['Ctrl+2 with one display', one, secondaryMove, null, 'monitorSecondaryMissing'],
    ['Ctrl+2 with no primary: the largest', displays(tall, null), secondaryMove, wide, 'monitorMovedSecondary'],
    ['button on the primary: to the secondary', displays(primary), toggleMove, wide, 'monitorMovedSecondary'],
    ['button on the secondary: to the primary', displays(wide), toggleMove, primary, 'monitorMovedPrimary'],
    ['button on a third display: to the primary', displays(tall), toggleMove, primary, 'monitorMovedPrimary'],
    ['button on an unreported display: to the primary', displays(null), toggleMove, primary, 'monitorMovedPrimary'],
    ['button with one display', one, toggleMove, null, 'monitorSecondaryMissing'],
    ['button with no primary reported', displays(wide, null), toggleMove, null, 'monitorPrimaryMissing'],
  ]) {
    test(label, () => {
      const chosen = move(state);
      assert.equal(chosen.target, target);
      assert.equal(chosen.target ? chosen.moved : chosen.missing, toastKey);
    });
  }
  for (const [label, state, expected] of [
    ['hidden with one display', one, { hidden: true }],
    ['on the primary: "→ Secondary"', displays(primary), { hidden: false, labelKey: 'monitorGoSecondary' }],
    ['on the secondary: "→ Primary"', displays(wide), { hidden: false, labelKey: 'monitorGoPrimary' }],
    ['no primary reported: "→ Primary"', displays(wide, null), { hidden: false, labelKey: 'monitorGoPrimary' }],
  ]) {
    test(`button: ${label}`, () => assert.deepEqual(monitorButtonState(state), expected));
  }
});

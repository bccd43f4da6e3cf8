// Where turns, keys, clicks and zoom steps lead: the pure rules of navigation.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { spreadStartOf, turnTargetOf, viewPagesOf } from '../../../ui/surface/spread.js';
import { escapeStep, keyAction, readerNavFromKey } from '../../../ui/app/key-map.js';
import { logicalX, logicalXFraction, logicalY, logicalViewportWidth, turnFromFraction } from '../../../ui/base/coordinates.js';
import { wheelZoom, ZOOM_MAX, ZOOM_MIN } from '../../../ui/surface/layout.js';
import { parseDurationMs } from '../../../ui/turn/turn-style.js';
import { readsRightToLeft, screenOrder, turnTowards } from '../../../ui/surface/reading-direction.js';
import { ribbonPlaces } from '../../../ui/panels/bookmark-list.js';

// Every view reached by turning from `start` until the turn is refused.
function walk(start, direction, count, spread) {
  const views = [];
  for (let at = start; ;) {
    const next = turnTargetOf(at, direction, count, spread);
    if (next === null) return views;
    views.push(next);
    at = next;
  }
}

describe('turn targets', () => {
  for (const [name, start, direction, count, spread, expected] of [
    ['single view forward to the end', 5, 1, 7, false, [6, 7]],
    ['single view back to the start', 3, -1, 7, false, [2, 1]],
    ['spread view of seven pages, forward from the cover', 1, 1, 7, true, [2, 4, 6]],
    ['spread view of seven pages, back from 6', 6, -1, 7, true, [4, 2, 1]],
    ['spread view of six pages ends on page 6 alone', 1, 1, 6, true, [2, 4, 6]],
    ['spread view from an odd page counts from its spread', 5, 1, 7, true, [6]],
  ]) {
    test(name, () => assert.deepEqual(walk(start, direction, count, spread), expected));
  }

  test('beyond either end is refused', () => {
    assert.equal(turnTargetOf(1, -1, 7, false), null);
    assert.equal(turnTargetOf(7, 1, 7, false), null);
    assert.equal(turnTargetOf(1, -1, 7, true), null);
    assert.equal(turnTargetOf(7, 1, 7, true), null, 'page 7 is in the last spread, 6-7');
  });
});

describe('spread rules', () => {
  test('spreadStart in spread view', () => {
    assert.deepEqual([1, 2, 3, 4, 5].map((p) => spreadStartOf(p, true)), [1, 2, 2, 4, 4]);
  });

  test('spreadStart in single view is the page itself', () => {
    assert.deepEqual([1, 2, 3].map((p) => spreadStartOf(p, false)), [1, 2, 3]);
  });

  for (const [name, first, count, active, expected] of [
    ['the cover alone', 1, 7, true, [1]],
    ['a pair', 2, 7, true, [2, 3]],
    ['an odd page shows its pair', 5, 7, true, [4, 5]],
    ['seven pages at 6 show 6 and 7', 6, 7, true, [6, 7]],
    ['six pages at 6 show 6 alone', 6, 6, true, [6]],
    ['a one-page document', 1, 1, true, [1]],
    ['single view', 5, 7, false, [5]],
  ]) {
    test(`visible pages: ${name}`, () => assert.deepEqual(viewPagesOf(first, count, active), expected));
  }
});

describe('navigation keys', () => {
  const key = (k, extra = {}) => ({ key: k, code: '', ...extra });
  for (const [event, expected] of [
    [key('Home'), 'home'],
    [key('End'), 'end'],
    [key('ArrowRight'), 1],
    [key('ArrowDown'), 1],
    [key('PageDown'), 1],
    [key('ArrowLeft'), -1],
    [key('ArrowUp'), -1],
    [key('PageUp'), -1],
    [key('ArrowRight', { shiftKey: true }), 1],
    [key('ArrowRight', { ctrlKey: true }), 0],
    [key('ArrowLeft', { altKey: true }), 0],
    [key('PageDown', { metaKey: true }), 0],
    [key('Unidentified', { code: 'PageDown' }), 1],
    [key('a', { code: 'KeyA' }), 0],
  ]) {
    test(`${JSON.stringify(event)} → ${expected}`, () => assert.equal(readerNavFromKey(event), expected));
  }
});

describe('a right-to-left book', () => {
  const key = (k, code = '') => ({ key: k, code });
  for (const [event, expected] of [
    [key('ArrowRight'), -1],
    [key('ArrowLeft'), 1],
    [key('Unidentified', 'ArrowRight'), -1],
    [key('ArrowDown'), 1],
    [key('PageDown'), 1],
    [key('ArrowUp'), -1],
    [key('PageUp'), -1],
    [key('Home'), 'home'],
    [key('End'), 'end'],
  ]) {
    test(`${event.key}${event.code ? ` (${event.code})` : ''} → ${expected}`, () =>
      assert.equal(readerNavFromKey(event, { rtl: true }), expected));
  }

  test('a click in the right tenth goes back, in the left tenth forward', () => {
    assert.equal(turnTowards(turnFromFraction(0.95), true), -1);
    assert.equal(turnTowards(turnFromFraction(0.05), true), 1);
    assert.equal(turnTowards(turnFromFraction(0.5), true), 0);
    assert.equal(turnTowards(turnFromFraction(0.95), false), 1);
  });

  test('the later page of a spread lies on the left, and its ribbon with it', () => {
    assert.deepEqual(screenOrder([2, 3], true), [3, 2]);
    assert.deepEqual(screenOrder([2, 3], false), [2, 3]);
    assert.deepEqual(ribbonPlaces(screenOrder([2, 3], true), (p) => p === 2), ['3.5%']);
    assert.deepEqual(ribbonPlaces(screenOrder([2, 3], true), (p) => p === 3), ['53.5%']);
  });

  for (const [saved, documentAsks, expected] of [
    [null, true, true],
    [null, false, false],
    [{ page: 4 }, true, true],
    [{ direction: 'ltr' }, true, false],
    [{ direction: 'rtl' }, false, true],
    [{ direction: 'sideways' }, false, false],
  ]) {
    test(`saved ${JSON.stringify(saved)}, the document ${documentAsks ? 'asks' : 'does not ask'} → ${expected ? 'right to left' : 'left to right'}`,
      () => assert.equal(readsRightToLeft(saved, documentAsks), expected));
  }
});

describe('key dispatch', () => {
  const doc = { hasDocument: true };
  const none = { hasDocument: false };
  const inJump = { hasDocument: true, field: 'jumpInput' };
  const inLang = { hasDocument: true, field: 'langRequestInput' };
  const inNote = { hasDocument: true, field: 'langRequestNote' };
  const inPassword = { hasDocument: true, field: 'passwordInput' };
  const inFind = { hasDocument: true, field: 'findInput' };
  for (const [event, context, expected] of [
    [{ key: 'o', ctrlKey: true }, none, 'open'],
    [{ key: 'O', ctrlKey: true, shiftKey: true }, doc, 'open'],
    [{ key: 'g', ctrlKey: true }, doc, 'jump'],
    [{ key: '0', ctrlKey: true }, doc, 'zoomReset'],
    [{ key: '0' }, doc, null],
    [{ key: '1', ctrlKey: true }, none, 'primaryDisplay'],
    [{ key: 'End', code: 'Numpad1', ctrlKey: true }, doc, 'primaryDisplay'],
    [{ key: '2', ctrlKey: true, altKey: true }, doc, 'secondaryDisplay'],
    [{ key: 'F11', shiftKey: true }, none, 'fullscreen'],
    [{ key: 'r' }, none, 'rotate'],
    [{ key: 'R', shiftKey: true }, doc, 'rotate'],
    [{ key: 'r', ctrlKey: true }, doc, null],
    [{ key: 'r', altKey: true }, doc, null],
    [{ key: '1' }, doc, null],
    [{ key: '3', ctrlKey: true }, doc, null],
    [{ key: 'b' }, doc, 'bookmark'],
    [{ key: 'B', altKey: true }, doc, null],
    [{ key: 'd' }, doc, 'spread'],
    [{ key: 'D', shiftKey: true }, doc, 'spread'],
    [{ key: 'u' }, doc, 'zoneTop'],
    [{ key: 'M' }, doc, 'zoneMiddle'],
    [{ key: 'l' }, doc, 'zoneBottom'],
    [{ key: 't' }, doc, 'direction'],
    [{ key: 'T', shiftKey: true }, doc, 'direction'],
    [{ key: 't', ctrlKey: true }, doc, null],
    [{ key: 'c' }, doc, 'crop'],
    [{ key: 'C', altKey: true }, doc, null],
    [{ key: 'u', ctrlKey: true }, doc, null],
    [{ key: 'n' }, none, 'night'],
    [{ key: 'N', shiftKey: true }, doc, 'night'],
    [{ key: 'n', ctrlKey: true }, doc, null],
    [{ key: ' ' }, doc, 'hintOverlay'],
    [{ key: ' ', shiftKey: true }, doc, null],
    [{ key: ' ' }, none, null],
    [{ key: 'Escape' }, doc, 'escape'],
    [{ key: 'Escape' }, none, null],
    [{ key: 'x' }, doc, null],
    // Keys typed into the jump field keep their editing meaning.
    [{ key: 'Enter' }, inJump, 'jumpGo'],
    [{ key: 'Escape' }, inJump, 'jumpClose'],
    [{ key: ' ' }, inJump, null],
    [{ key: 'b' }, inJump, null],
    [{ key: 'g', ctrlKey: true }, inJump, null],
    [{ key: 'Enter' }, inLang, 'langRequestSend'],
    [{ key: 'Escape' }, inLang, 'langRequestClose'],
    [{ key: 'Enter' }, inNote, null],
    [{ key: 'Escape' }, inNote, 'langRequestClose'],
    [{ key: 'r' }, inNote, null],
    // The password field leaves every key, Enter and Escape too, to its box.
    [{ key: 'n' }, inPassword, null],
    [{ key: 'Enter' }, inPassword, null],
    [{ key: 'Escape' }, inPassword, null],
    // Finding, copying and going back over jumps.
    [{ key: 'f', ctrlKey: true }, doc, 'find'],
    [{ key: 'F', ctrlKey: true, shiftKey: true }, doc, 'find'],
    [{ key: 'c', ctrlKey: true }, doc, 'copy'],
    [{ key: 'a', ctrlKey: true }, doc, 'selectAll'],
    [{ key: 'F3' }, doc, 'findNext'],
    [{ key: 'F3', shiftKey: true }, doc, 'findPrev'],
    [{ key: 'ArrowLeft', altKey: true }, doc, 'back'],
    [{ key: 'ArrowRight', altKey: true }, doc, 'forward'],
    [{ key: 'ArrowLeft', altKey: true, shiftKey: true }, doc, null],
    [{ key: 'Enter' }, inFind, 'findNext'],
    [{ key: 'Enter', shiftKey: true }, inFind, 'findPrev'],
    [{ key: 'F3', shiftKey: true }, inFind, 'findPrev'],
    [{ key: 'Escape' }, inFind, 'findClose'],
    [{ key: 'c', ctrlKey: true }, inFind, null],
    [{ key: 'r' }, inFind, null],
  ]) {
    test(`${JSON.stringify(event)} ${JSON.stringify(context)} → ${expected}`, () =>
      assert.equal(keyAction(event, context)?.action ?? null, expected));
  }

  test('the shortcuts suppress the default; Escape, plain field keys and Enter in the jump field do not', () => {
    assert.equal(keyAction({ key: 'b' }, none).suppress, true);
    assert.equal(keyAction({ key: 'Escape' }, doc).suppress, false);
    assert.equal(keyAction({ key: 'Enter' }, inLang).suppress, true);
    assert.equal(keyAction({ key: 'Escape' }, inLang).suppress, false);
    assert.equal(keyAction({ key: 'Enter' }, inFind).suppress, true);
  });
});

describe('Escape cascade', () => {
  for (const [state, expected] of [
    [{ findOpen: true, overlayOpen: true, zoneZoom: true, langRequestOpen: true }, 'closeFind'],
    [{ overlayOpen: true, zoneZoom: true, langRequestOpen: true }, 'closeOverlay'],
    [{ overlayOpen: false, zoneZoom: true, langRequestOpen: true }, 'leaveZoneZoom'],
    [{ overlayOpen: false, zoneZoom: false, langRequestOpen: true }, 'closeLangRequest'],
    [{ overlayOpen: false, zoneZoom: false, langRequestOpen: false }, 'closePanels'],
  ]) {
    test(`${JSON.stringify(state)} → ${expected}`, () => assert.equal(escapeStep(state), expected));
  }
});

describe('stage click zones', () => {
  for (const [f, expected] of [[0.05, -1], [0.0999, -1], [0.1, 0], [0.5, 0], [0.9, 0], [0.9001, 1], [0.95, 1]]) {
    test(`at ${f} of the width`, () => assert.equal(turnFromFraction(f), expected));
  }
});

describe('logical coordinates', () => {
  // A 1,600 × 1,000 window; the turned viewport covers it.
  const rect = { left: 0, top: 0, right: 1600, bottom: 1000, width: 1600, height: 1000 };
  const point = { x: 400, y: 100 };
  for (const [rotation, fraction, y, x, width] of [
    [0, 0.25, 100, 400, 1600],
    [90, 0.1, 1200, 100, 1000],
    [270, 0.9, 400, 900, 1000],
  ]) {
    test(`rotation ${rotation}`, () => {
      assert.equal(logicalXFraction(point, rect, rotation), fraction);
      assert.equal(logicalY(point, rotation, 1600), y);
      assert.equal(logicalX(point, rect, rotation), x);
      assert.equal(logicalViewportWidth(rect, rotation), width);
    });
  }

  test('turned by 90, the top tenth of the window turns back; by 270, forward', () => {
    assert.equal(turnFromFraction(logicalXFraction({ x: 800, y: 50 }, rect, 90)), -1);
    assert.equal(turnFromFraction(logicalXFraction({ x: 800, y: 50 }, rect, 270)), 1);
  });
});

describe('Ctrl+wheel zoom steps', () => {
  const steps = (deltas, from = 1) => deltas.reduce(wheelZoom, from);
  const close = (actual, expected) => assert.ok(Math.abs(actual - expected) < 1e-9, `${actual} is not ${expected}`);

  test('one step up, two steps up, one step down', () => {
    close(steps([-1]), 1.1);
    close(steps([-1, -1]), 1.21);
    close(steps([1]), 1 / 1.1);
    assert.deepEqual([steps([-1]), steps([-1, -1]), steps([1])].map((z) => Math.round(z * 100)), [110, 121, 91]);
  });

  test('a step with no vertical movement zooms out', () => close(steps([0]), 1 / 1.1));

  test('steps stop at the limits', () => {
    assert.equal(steps(Array(8).fill(1)), ZOOM_MIN);
    assert.equal(steps(Array(30).fill(-1)), ZOOM_MAX);
  });
});

describe('turn length from the style sheet', () => {
  for (const [text, expected] of [['300ms', 300], [' 250ms ', 250], ['0.4s', 400], ['120', 120], ['fast', 300], ['', 300], [undefined, 300]]) {
    test(JSON.stringify(text), () => assert.equal(parseDurationMs(text), expected));
  }
});

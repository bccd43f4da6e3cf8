// What a key does: the turn keys, the shortcuts of each field and the Escape cascade.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { escapeStep, keyAction, readerNavFromKey } from '../../../ui/app/key-map.js';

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
});

describe('key dispatch', () => {
  const doc = { hasDocument: true };
  const none = { hasDocument: false };
  const inJump = { hasDocument: true, field: 'jumpInput' };
  const inLang = { hasDocument: true, field: 'langRequestInput' };
  const inNote = { hasDocument: true, field: 'langRequestNote' };
  const inPassword = { hasDocument: true, field: 'passwordInput' };
  const inFind = { hasDocument: true, field: 'findInput' };
  const inVoices = { hasDocument: true, field: 'speechVoice' };
  const inSpeeds = { hasDocument: true, field: 'speechSpeed' };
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
    [{ key: 'a' }, doc, 'readAloud'],
    [{ key: 'A', shiftKey: true }, doc, 'readAloud'],
    [{ key: 'a', ctrlKey: true }, doc, 'selectAll'],
    [{ key: 'a', altKey: true }, doc, null],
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
    // The reading-aloud bar's lists take their letters: typing a voice's name rotates nothing.
    [{ key: 'r' }, inVoices, null],
    [{ key: 'a' }, inVoices, null],
    [{ key: 'n' }, inSpeeds, null],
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

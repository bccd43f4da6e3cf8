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
  const inMarkNote = { hasDocument: true, field: 'markNoteInput' };
  const inMarkSearch = { hasDocument: true, field: 'markSearchInput' };
  const inVoices = { hasDocument: true, field: 'speechVoice' };
  const inSpeeds = { hasDocument: true, field: 'speechSpeed' };
  for (const [event, context, expected] of [
    [{ key: 'o', ctrlKey: true }, none, 'open'],
    [{ key: 'O', ctrlKey: true, shiftKey: true }, doc, 'open'],
    [{ key: 'g', ctrlKey: true }, doc, 'jump'],
    [{ key: 'p', ctrlKey: true }, doc, 'print'],
    [{ key: 'P', ctrlKey: true, shiftKey: true }, none, 'print'],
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
    [{ key: 'p' }, doc, 'peek'],
    [{ key: 'P', shiftKey: true }, doc, 'peek'],
    [{ key: 'o' }, doc, 'overview'],
    [{ key: 'O', shiftKey: true }, doc, 'overview'],
    [{ key: 'o', altKey: true }, doc, null],
    [{ key: 'o' }, inJump, null],
    [{ key: 'o' }, inFind, null],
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
    // Highlighting, undoing, and a highlight's note, whose keys are its own but Escape.
    [{ key: 'h' }, doc, 'highlight'],
    [{ key: 'H', shiftKey: true }, doc, 'highlight'],
    [{ key: 'h', ctrlKey: true }, doc, null],
    [{ key: 'z', ctrlKey: true }, doc, 'undo'],
    [{ key: 'Z', ctrlKey: true, shiftKey: true }, doc, 'undo'],
    [{ key: 'h' }, inMarkNote, null],
    [{ key: 'z', ctrlKey: true }, inMarkNote, null],
    [{ key: 'Enter' }, inMarkNote, null],
    [{ key: 'Escape' }, inMarkNote, 'markBoxClose'],
    [{ key: 'k' }, doc, 'marksPanel'],
    [{ key: 'k' }, inMarkSearch, null],
    [{ key: 'Escape' }, inMarkSearch, 'marksPanelClose'],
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

describe('keys over the page overview', () => {
  const over = { hasDocument: true, overviewOpen: true };
  for (const [event, expected] of [
    [{ key: 'ArrowLeft' }, 'overviewLeft'],
    [{ key: 'ArrowRight' }, 'overviewRight'],
    [{ key: 'ArrowUp' }, 'overviewUp'],
    [{ key: 'ArrowDown', shiftKey: true }, 'overviewDown'],
    [{ key: 'PageUp' }, 'overviewPageUp'],
    [{ key: 'PageDown' }, 'overviewPageDown'],
    [{ key: 'Home' }, 'overviewHome'],
    [{ key: 'End' }, 'overviewEnd'],
    [{ key: 'Unidentified', code: 'ArrowDown' }, 'overviewDown'],
    [{ key: 'Enter' }, 'overviewChoose'],
    [{ key: 'Enter', code: 'NumpadEnter' }, 'overviewChoose'],
    [{ key: 'Escape' }, 'overviewClose'],
    // O closes it again; what changes the view's look or the window still acts, and the grid follows.
    [{ key: 'o' }, 'overview'],
    [{ key: 'd' }, 'spread'],
    [{ key: 't' }, 'direction'],
    [{ key: 'c' }, 'crop'],
    [{ key: 'n' }, 'night'],
    [{ key: 'r' }, 'rotate'],
    [{ key: 'F11' }, 'fullscreen'],
    [{ key: 'o', ctrlKey: true }, 'open'],
    // What would move or mark the page beneath waits: held back, its default kept from happening.
    [{ key: 'ArrowLeft', altKey: true }, 'none'],
    [{ key: 'ArrowRight', ctrlKey: true }, null],
    [{ key: 'b' }, 'none'],
    [{ key: 'u' }, 'none'],
    [{ key: 'g', ctrlKey: true }, 'none'],
    [{ key: 'f', ctrlKey: true }, 'none'],
    [{ key: ' ' }, 'none'],
    [{ key: 'x' }, null],
  ]) {
    test(`${JSON.stringify(event)} → ${expected}`, () => {
      const found = keyAction(event, over);
      assert.equal(found?.action ?? null, expected);
      if (found) assert.equal(found.suppress, true);
    });
  }

  test("Enter on another control of the overview is that control's; on the grid or the page it chooses", () => {
    assert.equal(keyAction({ key: 'Enter' }, { ...over, field: 'btnOverviewClose' }), null);
    assert.equal(keyAction({ key: 'Enter' }, { ...over, field: 'overviewScroller' }).action, 'overviewChoose');
    assert.equal(keyAction({ key: 'Escape' }, { ...over, field: 'btnOverviewClose' }).action, 'overviewClose');
  });

  test('a field keeps its keys while the overview is open', () => {
    assert.equal(keyAction({ key: 'Enter' }, { ...over, field: 'findInput' }).action, 'findNext');
    assert.equal(keyAction({ key: 'ArrowLeft' }, { ...over, field: 'jumpInput' }), null);
  });
});

describe('Escape cascade', () => {
  for (const [state, expected] of [
    [{ peekOpen: true, findOpen: true, overlayOpen: true, zoneZoom: true, langRequestOpen: true }, 'closePeek'],
    [{ markBoxOpen: true, findOpen: true, overlayOpen: true, zoneZoom: true, langRequestOpen: true }, 'closeMarkBox'],
    [{ findOpen: true, overlayOpen: true, zoneZoom: true, langRequestOpen: true }, 'closeFind'],
    [{ overlayOpen: true, zoneZoom: true, langRequestOpen: true }, 'closeOverlay'],
    [{ overlayOpen: false, zoneZoom: true, langRequestOpen: true }, 'leaveZoneZoom'],
    [{ overlayOpen: false, zoneZoom: false, langRequestOpen: true }, 'closeLangRequest'],
    [{ overlayOpen: false, zoneZoom: false, langRequestOpen: false }, 'closePanels'],
  ]) {
    test(`${JSON.stringify(state)} → ${expected}`, () => assert.equal(escapeStep(state), expected));
  }
});

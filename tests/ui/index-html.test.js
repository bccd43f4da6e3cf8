// Checks the interface document and its style sheet against the contract the interface
// code relies on: ids, initial state classes, marking attributes and the state rules.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, existsSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { dirname, join } from 'node:path';

const UI_DIR = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'ui');
const HTML_SRC = readFileSync(join(UI_DIR, 'index.html'), 'utf8');
const CSS_SRC = readFileSync(join(UI_DIR, 'styles.css'), 'utf8');

// ---------- a small HTML tree builder (enough for our own, well-formed document) ----------

const VOID_TAGS = new Set([
  'area',
  'base',
  'br',
  'col',
  'embed',
  'hr',
  'img',
  'input',
  'link',
  'meta',
  'source',
  'track',
  'wbr',
]);

function decodeEntities(text) {
  return text
    .replace(/&#(\d+);/g, (_, n) => String.fromCodePoint(Number(n)))
    .replace(/&#x([0-9a-f]+);/gi, (_, n) => String.fromCodePoint(parseInt(n, 16)))
    .replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>')
    .replace(/&quot;/g, '"')
    .replace(/&#39;/g, "'")
    .replace(/&amp;/g, '&');
}

function parseAttrs(src) {
  const attrs = {};
  const re = /([^\s"'>/=]+)(?:\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+)))?/g;
  let m;
  while ((m = re.exec(src))) {
    const name = m[1].toLowerCase();
    if (name in attrs) throw new Error(`attribute ${name} given twice`);
    attrs[name] = decodeEntities(m[2] ?? m[3] ?? m[4] ?? '');
  }
  return attrs;
}

function parseHtml(src) {
  const root = { tag: '#root', attrs: {}, children: [], parent: null };
  let cur = root;
  const re =
    /<!--[\s\S]*?-->|<!doctype[^>]*>|<\/([a-z][\w-]*)\s*>|<([a-z][\w-]*)((?:\s+[^\s"'>/=]+(?:\s*=\s*(?:"[^"]*"|'[^']*'|[^\s"'>]+))?)*)\s*(\/?)>|([^<]+)/giy;
  let m;
  while (re.lastIndex < src.length) {
    const at = re.lastIndex;
    m = re.exec(src);
    if (!m) throw new Error(`cannot read the markup at offset ${at}`);
    if (m[1]) {
      const tag = m[1].toLowerCase();
      if (cur.tag !== tag) throw new Error(`</${tag}> at offset ${at} closes <${cur.tag}>`);
      cur.innerEnd = at;
      cur = cur.parent;
    } else if (m[2]) {
      const el = {
        tag: m[2].toLowerCase(),
        attrs: parseAttrs(m[3]),
        children: [],
        parent: cur,
        innerStart: re.lastIndex,
      };
      cur.children.push(el);
      // Drawings (SVG) close their empty elements themselves: <path ... />.
      if (!VOID_TAGS.has(el.tag) && !m[4]) cur = el;
    } else if (m[5]) {
      cur.children.push({ text: decodeEntities(m[5]), parent: cur });
    }
  }
  if (cur !== root) throw new Error(`<${cur.tag}> is never closed`);
  return root;
}

function* elements(node) {
  for (const child of node.children ?? []) {
    if (child.tag) {
      yield child;
      yield* elements(child);
    }
  }
}

const classesOf = (el) => (el.attrs.class ?? '').split(/\s+/).filter(Boolean);
const textOf = (el) => (el.text ?? '') + (el.children ?? []).map(textOf).join('');
const squash = (s) => s.replace(/\s+/g, ' ').trim();
const innerHtmlOf = (el) => HTML_SRC.slice(el.innerStart, el.innerEnd);
const isInside = (el, ancestor) => {
  for (let p = el.parent; p; p = p.parent) if (p === ancestor) return true;
  return false;
};
/** The element's own id, or that of its nearest ancestor with one. */
const anchorOf = (el) => {
  for (let p = el; p; p = p.parent) if (p.attrs?.id) return p.attrs.id;
  return '#root';
};

const DOC = parseHtml(HTML_SRC);
const ALL = [...elements(DOC)];
const byId = (id) => {
  const found = ALL.filter((el) => el.attrs.id === id);
  assert.equal(found.length, 1, `id "${id}" occurs ${found.length} times`);
  return found[0];
};
const body = ALL.find((el) => el.tag === 'body');

// ---------- the inventory ----------

const STATE_CLASSES = ['closed', 'fade-out', 'show', 'hidden-doc', 'visible'];

// id, tag, classes it carries, state classes it starts with.
const INVENTORY = [
  ['viewport', 'div', [], []],
  ['topbar', 'header', [], ['hidden-doc']],
  ['docTitle', 'span', ['doc-title'], []],
  ['langSelect', 'select', ['lang-select'], []],
  ['btnLangRequest', 'button', ['bar-btn'], []],
  ['btnTurnStyle', 'button', ['bar-btn'], []],
  ['btnSpread', 'button', ['bar-btn'], []],
  ['btnDirection', 'button', ['bar-btn'], []],
  ['btnCrop', 'button', ['bar-btn'], []],
  ['btnRotate', 'button', ['bar-btn'], []],
  ['btnMonitor', 'button', ['bar-btn'], []],
  ['btnOverview', 'button', ['bar-btn', 'icon-btn'], []],
  ['btnBookmarks', 'button', ['bar-btn'], []],
  ['btnOutline', 'button', ['bar-btn'], []],
  ['btnJump', 'button', ['bar-btn'], []],
  ['btnFind', 'button', ['bar-btn'], []],
  ['btnPrint', 'button', ['bar-btn'], []],
  ['btnZoomReset', 'button', ['bar-btn'], []],
  ['btnSupport', 'button', ['bar-btn'], []],
  ['btnNight', 'button', ['bar-btn', 'night-btn'], []],
  ['barMore', 'div', ['bar-more'], []],
  ['btnMore', 'button', ['bar-btn', 'icon-btn'], []],
  ['moreMenu', 'div', ['more-menu'], ['closed']],
  ['btnOpen', 'button', ['bar-btn', 'primary'], []],
  ['stage', null, [], []],
  ['pageHost', null, [], []],
  ['startScreen', null, [], []],
  ['btnStartOpen', 'button', ['start-btn'], []],
  ['btnLangRequestStart', 'button', ['start-link-btn'], []],
  ['btnSupportStart', 'button', ['start-link-btn'], []],
  ['recentBox', null, [], ['closed']],
  ['recentList', null, [], []],
  ['pageIndicator', null, [], ['fade-out']],
  ['speechBar', null, ['speech-bar'], ['closed']],
  ['btnSpeechPrev', 'button', ['bar-btn', 'speech-btn'], []],
  ['btnSpeechPlay', 'button', ['bar-btn', 'speech-btn'], []],
  ['btnSpeechNext', 'button', ['bar-btn', 'speech-btn'], []],
  ['speechSpeed', 'select', ['speech-select'], []],
  ['speechVoice', 'select', ['speech-select', 'speech-voice'], []],
  ['btnSpeechClose', 'button', ['bar-btn', 'speech-btn'], []],
  ['shortcutHints', null, [], ['closed']],
  ['edgeHintLeft', 'aside', ['edge-hint', 'edge-hint-left'], []],
  ['edgeHintRight', 'aside', ['edge-hint', 'edge-hint-right'], []],
  ['hintOverlay', null, [], ['closed']],
  ['overview', 'section', [], ['closed']],
  ['btnOverviewClose', 'button', ['bar-btn'], []],
  ['overviewScroller', null, [], []],
  ['overviewGrid', null, [], []],
  ['outlinePanel', 'aside', [], ['closed']],
  ['btnOutlineClose', 'button', ['bar-btn'], []],
  ['outlineList', null, [], []],
  ['bookmarkPanel', 'aside', [], ['closed']],
  ['btnBookmarkClose', 'button', ['bar-btn'], []],
  ['bookmarkList', null, [], []],
  ['marksPanel', 'aside', [], ['closed']],
  ['btnMarksClose', 'button', ['bar-btn'], []],
  ['markSearchInput', 'input', [], []],
  ['marksColours', null, [], []],
  ['marksList', null, [], []],
  ['btnExportMarkdown', 'button', ['bar-btn'], []],
  ['btnExportPdf', 'button', ['bar-btn'], []],
  ['jumpBox', null, [], ['closed']],
  ['jumpInput', 'input', [], []],
  ['jumpTotal', null, [], []],
  ['jumpHint', null, [], []],
  ['findBox', null, [], ['closed']],
  ['findInput', 'input', [], []],
  ['findStatus', null, [], []],
  ['btnFindPrev', 'button', ['bar-btn'], []],
  ['btnFindNext', 'button', ['bar-btn'], []],
  ['findCase', 'input', [], []],
  ['findWords', 'input', [], []],
  ['recognitionLang', 'select', [], []],
  ['btnFindClose', 'button', ['bar-btn'], []],
  ['langRequestBox', null, [], ['closed']],
  ['langRequestInput', 'input', [], []],
  ['langRequestNote', 'textarea', [], []],
  ['btnLangRequestSubmit', 'button', ['start-btn', 'lang-request-submit'], []],
  ['btnLangRequestClose', 'button', ['bar-btn'], []],
  ['passwordBox', null, [], ['closed']],
  ['passwordPrompt', null, [], []],
  ['passwordInput', 'input', [], []],
  ['btnPasswordOpen', 'button', ['start-btn', 'password-open'], []],
  ['btnPasswordCancel', 'button', ['bar-btn'], []],
  ['markBar', null, [], ['closed']],
  ['markBox', null, [], ['closed']],
  ['markBoxTitle', null, [], []],
  ['markBoxColours', null, [], []],
  ['markNoteInput', 'textarea', [], []],
  ['btnDeleteNote', 'button', ['bar-btn'], []],
  ['btnDeleteMark', 'button', ['bar-btn'], []],
  ['btnMarkBoxClose', 'button', ['bar-btn', 'primary'], []],
  ['toast', null, [], ['fade-out']],
  ['dropMask', null, [], ['closed']],
  ['fileInput', 'input', [], []],
];

// Regions the code fills or builds into: they start without content.
const STARTS_EMPTY = [
  'docTitle',
  'langSelect',
  'pageHost',
  'recentList',
  'pageIndicator',
  'speechSpeed',
  'speechVoice',
  'outlineList',
  'bookmarkList',
  'overviewGrid',
  'marksColours',
  'marksList',
  'jumpTotal',
  'jumpHint',
  'findStatus',
  'readProgress',
  'recognitionLang',
  'toast',
  'markBar',
  'markBoxColours',
  'passwordPrompt',
  'moreMenu',
];

const DISABLED_AT_START = new Set([
  'btnBookmarks',
  'btnOutline',
  'btnJump',
  'btnFind',
  'btnPrint',
  'btnZoomReset',
  'btnDirection',
  'btnCrop',
]);

// Every marking attribute of the document, keyed by the element's id or its nearest
// ancestor's id. An entry "key@attr" is data-i18n with data-i18n-attr.
const MARKINGS = [
  ['topbar', 'data-i18n', 'appName'],
  ['langSelect', 'data-i18n', 'langLabel@aria-label'],
  ['btnLangRequest', 'data-i18n', 'btnLangRequest'],
  ['btnLangRequest', 'data-i18n-title', 'btnLangRequestTitle'],
  ['btnTurnStyle', 'data-i18n-title', 'btnTurnStyleTitle'],
  ['btnSpread', 'data-i18n-title', 'btnSpreadTitle'],
  ['btnDirection', 'data-i18n-title', 'btnDirectionTitle'],
  ['btnCrop', 'data-i18n-title', 'btnCropTitle'],
  ['btnRotate', 'data-i18n-title', 'btnRotateTitle'],
  ['btnNight', 'data-i18n', 'btnNight@aria-label'],
  ['btnNight', 'data-i18n-title', 'btnNightTitle'],
  ['btnMonitor', 'data-i18n-title', 'btnMonitorTitle'],
  ['btnOverview', 'data-i18n', 'btnOverview@aria-label'],
  ['btnOverview', 'data-i18n-title', 'btnOverviewTitle'],
  ['btnBookmarks', 'data-i18n', 'btnBookmarks'],
  ['btnBookmarks', 'data-i18n-title', 'btnBookmarksTitle'],
  ['btnOutline', 'data-i18n', 'btnOutline'],
  ['btnOutline', 'data-i18n-title', 'btnOutlineTitle'],
  ['btnJump', 'data-i18n', 'btnJump'],
  ['btnJump', 'data-i18n-title', 'btnJumpTitle'],
  ['btnFind', 'data-i18n', 'btnFind@aria-label'],
  ['btnFind', 'data-i18n-title', 'btnFindTitle'],
  ['btnPrint', 'data-i18n', 'btnPrint'],
  ['btnPrint', 'data-i18n-title', 'btnPrintTitle'],
  ['btnZoomReset', 'data-i18n-title', 'btnZoomResetTitle'],
  ['btnSupport', 'data-i18n', 'btnSupport'],
  ['btnSupport', 'data-i18n-title', 'btnSupportTitle'],
  ['btnMore', 'data-i18n', 'btnMore@aria-label'],
  ['btnMore', 'data-i18n-title', 'btnMore'],
  ['btnOpen', 'data-i18n', 'btnOpen'],
  ['btnOpen', 'data-i18n-title', 'btnOpenTitle'],
  ['startScreen', 'data-i18n', 'appName'],
  ['startScreen', 'data-i18n', 'tagline'],
  ['btnStartOpen', 'data-i18n', 'btnStartOpen'],
  ['startScreen', 'data-i18n', 'startHint'],
  ['btnLangRequestStart', 'data-i18n', 'btnLangRequest'],
  ['btnSupportStart', 'data-i18n', 'btnSupport'],
  ['btnSupportStart', 'data-i18n-title', 'btnSupportTitle'],
  ['recentBox', 'data-i18n', 'recentTitle'],
  ['startScreen', 'data-i18n', 'startCredit'],
  ['startScreen', 'data-i18n', 'supportNote'],
  ['edgeHintLeft', 'data-i18n', 'hintPrevTitle'],
  ['edgeHintLeft', 'data-i18n-html', 'hintPrevKeysHtml'],
  ['edgeHintRight', 'data-i18n', 'hintNextTitle'],
  ['edgeHintRight', 'data-i18n-html', 'hintNextKeysHtml'],
  ['hintOverlay', 'data-i18n', 'hintOverlayTitle'],
  ['hintOverlay', 'data-i18n', 'hintRowTurn'],
  ['hintOverlay', 'data-i18n', 'hintRowBookmark'],
  ['hintOverlay', 'data-i18n', 'hintRowHighlight'],
  ['hintOverlay', 'data-i18n', 'hintRowMarks'],
  ['hintOverlay', 'data-i18n', 'hintRowUndo'],
  ['hintOverlay', 'data-i18n', 'hintRowSpread'],
  ['hintOverlay', 'data-i18n', 'hintRowRotate'],
  ['hintOverlay', 'data-i18n', 'hintRowDirection'],
  ['hintOverlay', 'data-i18n', 'hintRowCrop'],
  ['hintOverlay', 'data-i18n', 'hintRowZoom'],
  ['hintOverlay', 'data-i18n', 'hintRowOverview'],
  ['hintOverlay', 'data-i18n', 'hintRowJump'],
  ['hintOverlay', 'data-i18n', 'hintRowFind'],
  ['hintOverlay', 'data-i18n', 'hintRowPrint'],
  ['hintOverlay', 'data-i18n', 'hintRowHistory'],
  ['hintOverlay', 'data-i18n', 'hintRowMonitor'],
  ['hintOverlay', 'data-i18n', 'hintRowFullscreen'],
  ['hintOverlay', 'data-i18n', 'hintRowNight'],
  ['hintOverlay', 'data-i18n', 'hintRowPeek'],
  ['hintOverlay', 'data-i18n', 'hintRowRead'],
  ['hintOverlay', 'data-i18n', 'hintRowEsc'],
  ['hintOverlay', 'data-i18n', 'hintOverlayFoot'],
  ['overviewTitle', 'data-i18n', 'overviewTitle'],
  ['overview', 'data-i18n', 'overviewHint'],
  ['btnOverviewClose', 'data-i18n', 'btnClose'],
  ['outlinePanel', 'data-i18n', 'outlineHeader'],
  ['btnOutlineClose', 'data-i18n', 'btnClose'],
  ['bookmarkPanel', 'data-i18n', 'bookmarkHeader'],
  ['btnBookmarkClose', 'data-i18n', 'btnClose'],
  ['bookmarkPanel', 'data-i18n-html', 'bookmarkHintHtml'],
  ['marksPanel', 'data-i18n', 'marksHeader'],
  ['btnMarksClose', 'data-i18n', 'btnClose'],
  ['markSearchInput', 'data-i18n', 'marksSearchPlaceholder@placeholder'],
  ['marksColours', 'data-i18n', 'marksColourFilter@aria-label'],
  ['btnExportMarkdown', 'data-i18n', 'btnExportMarkdown'],
  ['btnExportPdf', 'data-i18n', 'btnExportPdf'],
  ['marksPanel', 'data-i18n-html', 'marksHintHtml'],
  ['jumpBox', 'data-i18n', 'jumpLabel'],
  ['jumpInput', 'data-i18n', 'jumpPlaceholder@placeholder'],
  ['findInput', 'data-i18n', 'findPlaceholder@placeholder'],
  ['btnFindPrev', 'data-i18n-title', 'findPrevTitle'],
  ['btnFindNext', 'data-i18n-title', 'findNextTitle'],
  ['findBox', 'data-i18n', 'findMatchCase'],
  ['findBox', 'data-i18n', 'findWholeWords'],
  ['recognitionLang', 'data-i18n-title', 'recognitionLanguage'],
  ['btnFindClose', 'data-i18n', 'btnClose'],
  ['btnFindClose', 'data-i18n-title', 'findCloseTitle'],
  ['langRequestBox', 'data-i18n', 'langRequestTitle'],
  ['langRequestBox', 'data-i18n', 'langRequestDesc'],
  ['langRequestInput', 'data-i18n', 'langRequestPlaceholder@placeholder'],
  ['langRequestNote', 'data-i18n', 'langRequestNotePlaceholder@placeholder'],
  ['btnLangRequestSubmit', 'data-i18n', 'langRequestSubmit'],
  ['btnLangRequestClose', 'data-i18n', 'btnClose'],
  ['langRequestBox', 'data-i18n', 'langRequestHint'],
  ['passwordTitle', 'data-i18n', 'passwordTitle'],
  ['passwordBox', 'data-i18n', 'passwordLabel'],
  ['passwordWrong', 'data-i18n', 'passwordWrong'],
  ['btnPasswordOpen', 'data-i18n', 'passwordOpen'],
  ['btnPasswordCancel', 'data-i18n', 'passwordCancel'],
  ['markBoxTitle', 'data-i18n', 'markBoxTitle'],
  ['markNoteInput', 'data-i18n', 'notePlaceholder@placeholder'],
  ['btnDeleteNote', 'data-i18n', 'btnDeleteNote'],
  ['btnDeleteMark', 'data-i18n', 'btnDeleteMark'],
  ['btnMarkBoxClose', 'data-i18n', 'btnDone'],
  ['dropMask', 'data-i18n', 'dropHint'],
  ['speechBar', 'data-i18n', 'speechBarLabel@aria-label'],
  ['btnSpeechPrev', 'data-i18n', 'speechPrev@aria-label'],
  ['btnSpeechPrev', 'data-i18n-title', 'speechPrev'],
  ['btnSpeechNext', 'data-i18n', 'speechNext@aria-label'],
  ['btnSpeechNext', 'data-i18n-title', 'speechNext'],
  ['speechSpeed', 'data-i18n', 'speechSpeed@aria-label'],
  ['speechSpeed', 'data-i18n-title', 'speechSpeed'],
  ['speechVoice', 'data-i18n', 'speechVoice@aria-label'],
  ['speechVoice', 'data-i18n-title', 'speechVoice'],
  ['btnSpeechClose', 'data-i18n', 'speechClose@aria-label'],
  ['btnSpeechClose', 'data-i18n-title', 'speechClose'],
];

const OVERLAY_ROWS = [
  [['←', '→'], 'hintRowTurn'],
  [['B'], 'hintRowBookmark'],
  [['H'], 'hintRowHighlight'],
  [['K'], 'hintRowMarks'],
  [['Ctrl+Z'], 'hintRowUndo'],
  [['D'], 'hintRowSpread'],
  [['R'], 'hintRowRotate'],
  [['T'], 'hintRowDirection'],
  [['C'], 'hintRowCrop'],
  [['U', 'M', 'L'], 'hintRowZoom'],
  [['O'], 'hintRowOverview'],
  [['Ctrl+G'], 'hintRowJump'],
  [['Ctrl+F'], 'hintRowFind'],
  [['Ctrl+P'], 'hintRowPrint'],
  [['Alt+←', 'Alt+→'], 'hintRowHistory'],
  [['Ctrl+1', 'Ctrl+2'], 'hintRowMonitor'],
  [['F11'], 'hintRowFullscreen'],
  [['N'], 'hintRowNight'],
  [['P'], 'hintRowPeek'],
  [['A'], 'hintRowRead'],
  [['Esc'], 'hintRowEsc'],
];

function actualMarkings() {
  const found = [];
  for (const el of ALL) {
    const anchor = anchorOf(el);
    if ('data-i18n' in el.attrs) {
      const attr = el.attrs['data-i18n-attr'];
      found.push([anchor, 'data-i18n', el.attrs['data-i18n'] + (attr ? `@${attr}` : '')]);
    } else if ('data-i18n-attr' in el.attrs) {
      found.push([anchor, 'data-i18n-attr', 'without data-i18n']);
    }
    for (const name of ['data-i18n-html', 'data-i18n-title']) {
      if (name in el.attrs) found.push([anchor, name, el.attrs[name]]);
    }
  }
  return found;
}

const sortRows = (rows) => rows.map((r) => r.join(' | ')).sort();

describe('interface document', () => {
  test('every id of the inventory occurs exactly once, no id twice', () => {
    for (const [id] of INVENTORY) byId(id);
    const ids = ALL.map((el) => el.attrs.id).filter(Boolean);
    const twice = ids.filter((id, i) => ids.indexOf(id) !== i);
    assert.deepEqual(twice, []);
  });

  test('every region has its element kind and classes', () => {
    for (const [id, tag, classes] of INVENTORY) {
      const el = byId(id);
      if (tag) assert.equal(el.tag, tag, `#${id}`);
      for (const cls of classes) assert.ok(classesOf(el).includes(cls), `#${id} lacks class ${cls}`);
    }
  });

  test('regions start in their initial state', () => {
    for (const [id, , , state] of INVENTORY) {
      const carried = classesOf(byId(id)).filter((c) => STATE_CLASSES.includes(c));
      assert.deepEqual(carried.sort(), [...state].sort(), `state classes of #${id}`);
    }
    for (const el of ALL) {
      if (el.attrs.id) continue;
      const carried = classesOf(el).filter((c) => STATE_CLASSES.includes(c));
      assert.deepEqual(carried, [], `state class on <${el.tag} class="${el.attrs.class}">`);
    }
  });

  test('the document buttons start disabled, every other control enabled', () => {
    for (const el of ALL.filter((e) => ['button', 'input', 'select', 'textarea'].includes(e.tag))) {
      const id = el.attrs.id;
      assert.equal('disabled' in el.attrs, DISABLED_AT_START.has(id), `disabled state of #${id}`);
    }
    for (const el of ALL.filter((e) => e.tag === 'button')) {
      assert.equal(el.attrs.type, 'button', `#${el.attrs.id} must not act as a submit button`);
    }
  });

  test('only btnMonitor, the overview button, the bar menu and the file chooser start hidden', () => {
    const hidden = ALL.filter((el) => 'hidden' in el.attrs)
      .map((el) => el.attrs.id)
      .sort();
    assert.deepEqual(hidden, ['barMore', 'btnMonitor', 'btnOverview', 'fileInput']);
  });

  test('regions filled by the code start empty', () => {
    for (const id of STARTS_EMPTY) {
      assert.equal(byId(id).children.filter((c) => c.tag || c.text.trim()).length, 0, `#${id}`);
    }
    for (const el of ALL.filter((e) => classesOf(e).includes('edge-hint-body'))) {
      assert.equal(squash(textOf(el)), '', 'edge hint body');
    }
  });

  test('the marking attributes carry exactly the inventory keys', () => {
    assert.deepEqual(sortRows(actualMarkings()), sortRows(MARKINGS));
  });

  test('the shortcut overlay lists its nine rows in order', () => {
    const list = ALL.find((el) => classesOf(el).includes('hint-overlay-list'));
    assert.ok(list && isInside(list, byId('hintOverlay')));
    const rows = list.children.filter((c) => c.tag);
    assert.equal(rows.length, OVERLAY_ROWS.length);
    rows.forEach((row, i) => {
      const [caps, key] = OVERLAY_ROWS[i];
      const [keysCell, label] = row.children.filter((c) => c.tag);
      assert.ok(classesOf(keysCell).includes('hint-keys'), `row ${i + 1} starts with its key cell`);
      assert.deepEqual([...elements(keysCell)].filter((e) => e.tag === 'kbd').map(textOf), caps);
      assert.equal(label.attrs['data-i18n'], key);
    });
  });

  test('regions sit in their containers', () => {
    const inside = [
      ['docTitle', 'topbar'],
      ['btnOpen', 'topbar'],
      ['pageHost', 'stage'],
      ['recentList', 'recentBox'],
      ['recentBox', 'startScreen'],
      ['btnStartOpen', 'startScreen'],
      ['edgeHintLeft', 'shortcutHints'],
      ['edgeHintRight', 'shortcutHints'],
      ['btnOutlineClose', 'outlinePanel'],
      ['outlineList', 'outlinePanel'],
      ['btnBookmarkClose', 'bookmarkPanel'],
      ['bookmarkList', 'bookmarkPanel'],
      ['jumpInput', 'jumpBox'],
      ['jumpTotal', 'jumpBox'],
      ['jumpHint', 'jumpBox'],
      ['langRequestInput', 'langRequestBox'],
      ['btnLangRequestClose', 'langRequestBox'],
    ];
    for (const [id, container] of inside) {
      assert.ok(isInside(byId(id), byId(container)), `#${id} inside #${container}`);
    }
    const viewport = byId('viewport');
    for (const [id] of INVENTORY) {
      if (id === 'viewport') continue;
      assert.equal(isInside(byId(id), viewport), id !== 'fileInput', `#${id} and the viewport`);
    }
  });

  test('the controls are set up as the code expects', () => {
    assert.equal(byId('stage').attrs.tabindex, '-1');
    assert.equal(byId('jumpInput').attrs.type, 'number');
    assert.equal(byId('jumpInput').attrs.min, '1');
    assert.equal(byId('langRequestInput').attrs.type, 'text');
    assert.equal(byId('langRequestNote').attrs.rows, '2');
    assert.equal(byId('fileInput').attrs.type, 'file');
    assert.equal(byId('fileInput').attrs.accept, 'application/pdf,.pdf');
    assert.equal(byId('shortcutHints').attrs['aria-hidden'], 'true');
    assert.equal(byId('hintOverlay').attrs['aria-hidden'], 'true');
  });

  test('the document shell: language, title, style sheet and the module scripts, all local', () => {
    const html = ALL.find((el) => el.tag === 'html');
    assert.equal(html.attrs.lang, 'zh-CN');
    assert.equal(squash(textOf(ALL.find((el) => el.tag === 'title'))), 'Lirrow');
    assert.ok(ALL.some((el) => el.tag === 'meta' && el.attrs.charset?.toUpperCase() === 'UTF-8'));
    const viewportMeta = ALL.find((el) => el.tag === 'meta' && el.attrs.name === 'viewport');
    assert.equal(viewportMeta?.attrs.content, 'width=device-width, initial-scale=1.0');

    const sheets = ALL.filter((el) => el.tag === 'link' && el.attrs.rel === 'stylesheet');
    assert.deepEqual(
      sheets.map((el) => el.attrs.href),
      ['./styles.css'],
    );
    assert.ok(sheets.every((el) => el.parent.tag === 'head'));
    const head = ALL.find((el) => el.tag === 'head').children.filter((c) => c.tag);
    assert.ok(
      head.findIndex((el) => el.tag === 'script') < head.findIndex((el) => el.tag === 'link'),
      'the worker starts before the style sheet',
    );

    // PDF.js's first worker starts first, from a plain script in the head ahead
    // of the style sheet (which would hold it back); the interface's bundle
    // (host/resources/bundle-ui.mjs) is the last element.
    const scripts = ALL.filter((el) => el.tag === 'script');
    assert.deepEqual(
      scripts.map((el) => el.attrs),
      [{ src: './bundle/worker-start.js' }, { type: 'module', src: './bundle/lirrow.js' }],
    );
    assert.ok(
      scripts.every((el) => textOf(el).trim() === ''),
      'no inline script',
    );
    const lastInBody = body.children.filter((c) => c.tag).at(-1);
    assert.equal(lastInBody, scripts[1], 'the interface module is the last element of the body');

    assert.ok(!ALL.some((el) => el.tag === 'style'), 'no inline style sheet');
    for (const el of ALL) {
      for (const name of ['src', 'href', 'style']) {
        if (name === 'style') assert.ok(!(name in el.attrs), `inline style on <${el.tag}>`);
        else if (name in el.attrs) assert.doesNotMatch(el.attrs[name], /^([a-z][\w+.-]*:|\/)/i, el.attrs[name]);
      }
    }
  });
});

// ---------- built-in texts against the message catalogues ----------

function loadCatalogue(id) {
  const path = join(UI_DIR, 'locales', `${id}.json`);
  return existsSync(path) ? JSON.parse(readFileSync(path, 'utf8')) : null;
}

describe('built-in texts', () => {
  const zh = loadCatalogue('zh');
  const en = loadCatalogue('en');
  const marked = ALL.filter((el) => ['data-i18n', 'data-i18n-html', 'data-i18n-title'].some((a) => a in el.attrs));

  test(
    'every key of the document is in the English and Chinese catalogues',
    { skip: !(zh && en) && 'catalogues not present' },
    () => {
      for (const el of marked) {
        for (const name of ['data-i18n', 'data-i18n-html', 'data-i18n-title']) {
          const key = el.attrs[name];
          if (key === undefined) continue;
          assert.equal(typeof en[key], 'string', `en lacks ${key}`);
          assert.equal(typeof zh[key], 'string', `zh lacks ${key}`);
        }
      }
    },
  );

  // The built-in texts show until the locale engine labels the page: they must be the
  // Chinese catalogue's, or the page changes under the user at start-up.
  test('built-in texts are the Chinese catalogue texts', { skip: !zh && 'Chinese catalogue not present' }, () => {
    for (const el of marked) {
      const key = el.attrs['data-i18n'];
      if (key !== undefined) {
        const attr = el.attrs['data-i18n-attr'];
        const shown = attr ? el.attrs[attr] : squash(textOf(el));
        assert.equal(shown, squash(zh[key] ?? ''), `built-in text of ${key}`);
      }
      const htmlKey = el.attrs['data-i18n-html'];
      if (htmlKey !== undefined && !classesOf(el).includes('edge-hint-body')) {
        assert.equal(squash(innerHtmlOf(el)), squash(zh[htmlKey] ?? ''), `built-in markup of ${htmlKey}`);
      }
      const titleKey = el.attrs['data-i18n-title'];
      if (titleKey !== undefined) assert.equal(el.attrs.title, zh[titleKey], `built-in tooltip of ${titleKey}`);
    }
  });
});

// ---------- the style sheet ----------

function parseCss(src) {
  const rules = [];
  const body = src.replace(/\/\*[\s\S]*?\*\//g, '');
  const re = /([^{}]+)\{([^{}]*)\}/g;
  let m;
  while ((m = re.exec(body))) {
    const selectors = m[1].split(',').map((s) => squash(s));
    const decls = {};
    for (const part of m[2].split(';')) {
      const colon = part.indexOf(':');
      if (colon < 0) continue;
      decls[part.slice(0, colon).trim()] = squash(part.slice(colon + 1));
    }
    rules.push({ selectors, decls });
  }
  assert.equal(body.replace(re, '').trim(), '', 'the style sheet holds only plain rules');
  return rules;
}

const RULES = parseCss(CSS_SRC);

/** The declarations of every rule that names the selector, later rules winning. */
function declsOf(selector) {
  const rules = RULES.filter((r) => r.selectors.includes(selector));
  assert.ok(rules.length > 0, `no rule for ${selector}`);
  return Object.assign({}, ...rules.map((r) => r.decls));
}

// Classes that only elements made at run time, or the code, put on the page.
const RUNTIME_CLASSES = new Set([
  'mark-amber',
  'mark-sage',
  'mark-sky',
  'mark-rose',
  'page-marks',
  'page-markers',
  'page-marks-inner',
  'page-marks-canvas',
  'mark-handle',
  'has-note',
  'mark-tip',
  'mark-swatch',
  'mark-row',
  'mark-dot',
  'mark-quote',
  'mark-note-words',
  'mark-chapter',
  'marks-export',
  'lost',
  'with-action',
  'toast-action',
  'show',
  'visible',
  'rot90',
  'rot270',
  'page-layer',
  'base',
  'turn-enter-next',
  'turn-enter-prev',
  'turn-to-center',
  'turn-exit-next',
  'turn-exit-prev',
  'turn-active',
  'curl-layer',
  'bookmark-ribbon',
  'part-top',
  'part-middle',
  'part-bottom',
  'part-zoom-wrap',
  'recent-card',
  'recent-thumb',
  'recent-thumb-placeholder',
  'recent-name',
  'outline-item',
  'outline-empty',
  'bm-row',
  'bm-del',
  'hint-sub',
  'cover-right',
  'with-page',
  'outline-title',
  'outline-page',
  'night',
  'wrong',
  'page-text',
  'textLayer',
  'markedContent',
  'glyph',
  'highlight',
  'selected',
  'endOfContent',
  'selecting',
  'link-layer',
  'page-link',
  'note-layer',
  'page-note',
  'mark-layer',
  'peek-mark',
  'peek',
  'peek-text',
  'ov-cell',
  'ov-pictures',
  'lone-start',
  'lone-end',
  'ov-page',
  'drawn',
  'ov-picture',
  'ov-ribbon',
  'ov-sign',
  'ov-label',
  'current',
  'speech-marks',
  'speech-mark',
]);

describe('style sheet', () => {
  test('every id and class it names exists in the document or is set by the code', () => {
    const ids = new Set(ALL.map((el) => el.attrs.id).filter(Boolean));
    const classes = new Set(ALL.flatMap(classesOf));
    for (const { selectors } of RULES) {
      for (const sel of selectors) {
        for (const [, id] of sel.matchAll(/#([\w-]+)/g)) assert.ok(ids.has(id), `${sel}: no #${id}`);
        for (const [, cls] of sel.replace(/\([^)]*\)/g, '').matchAll(/\.([a-zA-Z][\w-]*)/g)) {
          assert.ok(classes.has(cls) || RUNTIME_CLASSES.has(cls), `${sel}: no .${cls}`);
        }
      }
    }
  });

  test('the turn duration is one millisecond value shared by the slide', () => {
    const root = declsOf(':root');
    assert.match(root['--turn-ms'], /^\d+(\.\d+)?ms$/);
    assert.ok(parseFloat(root['--turn-ms']) > 0);
    assert.ok(root['--turn-ease']);
    assert.match(
      declsOf('.turn-active').transition,
      /^transform var\(--turn-ms\) var\(--turn-ease\), opacity var\(--turn-ms\) var\(--turn-ease\)$/,
    );
    const order = ['.turn-enter-next', '.turn-enter-prev', '.turn-to-center'].map((sel) =>
      RULES.findIndex((r) => r.selectors.includes(sel)),
    );
    assert.ok(order[2] > order[0] && order[2] > order[1], 'turn-to-center must come after the enter classes');
  });

  test('each state class has the rule that shows or hides its region', () => {
    const cases = [
      ['#topbar', { transform: 'translateY(-100%)' }],
      ['#topbar.show', { transform: 'none' }],
      ['#topbar.hidden-doc', { transform: 'none' }],
      ['#startScreen.closed', { opacity: '0', 'pointer-events': 'none' }],
      ['#recentBox.closed', { display: 'none' }],
      ['#shortcutHints.closed .edge-hint', { opacity: '0' }],
      ['#hintOverlay.closed', { opacity: '0', visibility: 'hidden', 'pointer-events': 'none' }],
      ['#jumpBox.closed', { display: 'none' }],
      ['#langRequestBox.closed', { display: 'none' }],
      ['#dropMask.closed', { display: 'none' }],
      ['#pageIndicator.fade-out', { opacity: '0' }],
      ['#toast.fade-out', { opacity: '0' }],
      ['[hidden]', { display: 'none !important' }],
      ['.bar-btn:disabled', { opacity: '0.4' }],
    ];
    for (const [selector, expected] of cases) {
      const decls = declsOf(selector);
      for (const [prop, value] of Object.entries(expected)) assert.equal(decls[prop], value, `${selector} ${prop}`);
    }
    for (const panel of [
      '#outlinePanel.closed',
      '#bookmarkPanel.closed',
      'html[dir="rtl"] #outlinePanel.closed',
      'html[dir="rtl"] #bookmarkPanel.closed',
    ]) {
      assert.match(declsOf(panel).transform ?? '', /^translateX\(-?102%\)$/, panel);
    }
  });

  test('layers that let the pointer through', () => {
    for (const sel of ['#pageIndicator', '#shortcutHints', '#toast', '.curl-layer', '.bookmark-ribbon']) {
      assert.equal(declsOf(sel)['pointer-events'], 'none', sel);
    }
  });

  test('the regions stack in the documented order', () => {
    const layers = [
      ['pageIndicator'],
      ['shortcutHints'],
      ['startScreen'],
      ['hintOverlay'],
      ['topbar'],
      ['outlinePanel', 'bookmarkPanel'],
      ['jumpBox'],
      ['langRequestBox', 'toast'],
      ['dropMask'],
    ];
    assert.equal(declsOf('#stage')['z-index'], undefined, 'the stage lies at the bottom without a level');
    let below = -Infinity;
    for (const group of layers) {
      const levels = group.map((id) => {
        const decls = declsOf(`#${id}`);
        assert.equal(decls.position, 'fixed', `#${id} covers its place in the viewport`);
        return Number(decls['z-index']);
      });
      assert.ok(
        levels.every((z) => Number.isInteger(z) && z === levels[0]),
        `one level for ${group}`,
      );
      assert.ok(levels[0] > below, `${group} above the layer before`);
      below = levels[0];
    }
    assert.ok(ALL.indexOf(byId('toast')) > ALL.indexOf(byId('langRequestBox')), 'toast after the request panel');
  });
});

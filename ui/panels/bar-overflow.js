// The top bar keeps its controls on one line: when they do not fit, the least
// used ones move, one after the other, into the menu behind the "more" button,
// and come back to their places as soon as there is room again. Only when the
// bar still does not fit with all of them in the menu do its lines wrap.
import { el } from '../base/dom.js';

/** Controls that may give up their place in the bar, the first to go first. */
const OVERFLOW_ORDER = ['btnSupport', 'btnLangRequest', 'btnPrint', 'langSelect', 'btnTurnStyle', 'btnRotate'];

/** Each movable control's place in the bar (a comment node), in the bar's order. */
const places = new Map();

const row = () => el('topbar').querySelector('.topbar-right');

export const moreMenuOpen = () => !el('moreMenu').classList.contains('closed');

function setMoreMenu(open) {
  el('moreMenu').classList.toggle('closed', !open);
  el('btnMore').setAttribute('aria-expanded', String(open));
}

/** Whether the bar's controls take more than one line. */
function barWraps() {
  const boxes = [...row().children]
    .filter((node) => node.getClientRects().length > 0)
    .map((node) => node.getBoundingClientRect());
  if (boxes.length === 0) return false;
  // Every control of the first line reaches below the line's middle, and the
  // shortest of them ends before any control of the next line begins.
  const firstLineEnd = Math.min(...boxes.map((box) => box.bottom));
  return boxes.some((box) => box.top >= firstLineEnd);
}

/** Puts back into the bar or into the menu whatever the bar's width asks for now. */
function fitTopbar() {
  for (const [id, place] of places) place.after(el(id));
  el('barMore').hidden = true;
  if (!barWraps()) {
    setMoreMenu(false);
    return;
  }
  el('barMore').hidden = false;
  const moved = new Set();
  for (const id of OVERFLOW_ORDER) {
    moved.add(id);
    // The menu lists them in the bar's order.
    el('moreMenu').replaceChildren(...[...places.keys()].filter((key) => moved.has(key)).map(el));
    if (!barWraps()) break;
  }
}

let fitPending = false;

function fitSoon() {
  if (fitPending) return;
  fitPending = true;
  requestAnimationFrame(() => {
    fitPending = false;
    fitTopbar();
  });
}

export function bindBarOverflow() {
  for (const node of row().children) {
    if (OVERFLOW_ORDER.includes(node.id)) {
      const place = document.createComment(node.id);
      node.before(place);
      places.set(node.id, place);
    }
  }
  // A control's width changes with its label (a new language, a new state) and
  // when it is shown or hidden; the bar's with the window, the rotation and the
  // side panels. Moving a control changes neither, so fitting never calls itself.
  const controls = [...row().children].filter((node) => node.id !== 'barMore');
  const labels = new MutationObserver(fitSoon);
  for (const node of controls) {
    labels.observe(node, {
      childList: true,
      characterData: true,
      subtree: true,
      attributes: true,
      attributeFilter: ['hidden'],
    });
  }
  new ResizeObserver(fitSoon).observe(el('topbar'));
  document.fonts?.addEventListener('loadingdone', fitSoon);

  el('btnMore').addEventListener('click', () => setMoreMenu(!moreMenuOpen()));
  // A pick in the menu closes it, after the control itself has acted.
  el('moreMenu').addEventListener('click', (event) => {
    if (event.target.closest('button')) setMoreMenu(false);
  });
  el('moreMenu').addEventListener('change', () => setMoreMenu(false));
  document.addEventListener(
    'pointerdown',
    (event) => {
      if (moreMenuOpen() && !el('barMore').contains(event.target)) setMoreMenu(false);
    },
    true,
  );
  // Escape closes the open menu first, before anything else it would close.
  window.addEventListener(
    'keydown',
    (event) => {
      if (event.key !== 'Escape' || !moreMenuOpen()) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      setMoreMenu(false);
      el('btnMore').focus();
    },
    true,
  );
  fitTopbar();
}

// Peeks: a small popover beside a link or mark that shows just what it leads
// to, cut from the target page and drawn at the current zoom, without a turn
// or a history entry. It comes after a short pause of the pointer over the
// link, a long press on it, or the peek key on the focused link; moving away,
// leaving the link's focus, a wheel turn, Escape or another view closes it. A
// click still follows the link: only the click that ends a long press that
// peeked is taken by the peek.
import { el } from '../base/dom.js';
import { logicalX, logicalY } from '../base/coordinates.js';
import { reader } from '../base/reader.js';
import { t } from '../language/i18n.js';
import { drawCut } from './peek-draw.js';
import { peekCut } from './peek-cut.js';
import { placeBeside } from './peek-place.js';
import { pageLayout } from './page-layout.js';

const HOVER_PAUSE_MS = 350;
const LONG_PRESS_MS = 500;
// A press that moves further than this (layout pixels) is no long press.
const PRESS_SLOP = 6;

// element → { resolve: () => Promise of { page, point } or null, scale }
const sources = new WeakMap();

let popover = null;
// The source whose peek shows or is on its way (`waiting` during the pause), and the peek's run.
let current = null;
let run = 0;
let pauseTimer = null;
let press = null;
// The source whose long press peeked: its coming click is the peek's.
let pressedPeek = null;

/**
 * Offers a peek at what `element` leads to: `resolve()` gives `{ page, point }`
 * (point as a destination's) or null. The peek is drawn at `scale`, layout
 * pixels per PDF unit: that of the page the element lies on (zone zoom's band
 * is larger than the page).
 */
export function offerPeek(element, resolve, scale) {
  sources.set(element, { resolve, scale });
}

/** Whether the click on `element` ends a long press that peeked (and so follows nothing). */
export function peekTookClick(element) {
  const took = pressedPeek === element;
  pressedPeek = null;
  return took;
}

/** Whether a peek shows now. */
export const peekShown = () => popover !== null && !popover.hidden;

function popoverElement() {
  if (popover) return popover;
  popover = document.createElement('div');
  popover.id = 'peek';
  popover.className = 'peek';
  popover.setAttribute('role', 'tooltip');
  popover.setAttribute('aria-live', 'polite');
  popover.hidden = true;
  el('viewport').append(popover);
  return popover;
}

/** Closes the peek on screen and drops the one on its way. */
export function closePeek() {
  clearTimeout(pauseTimer);
  run += 1;
  if (current) current.element.removeAttribute('aria-describedby');
  current = null;
  if (popover) {
    popover.hidden = true;
    popover.replaceChildren();
  }
}

// The element's box in the viewport's own frame (turned with it in portrait rotation).
function anchorBox(element) {
  const frame = el('viewport').getBoundingClientRect();
  const box = element.getBoundingClientRect();
  const corners = [
    { x: box.left, y: box.top },
    { x: box.right, y: box.bottom },
  ].map((point) => [logicalX(point, frame, reader.rotation), logicalY(point, reader.rotation, innerWidth)]);
  const xs = corners.map(([x]) => x);
  const ys = corners.map(([, y]) => y);
  return { left: Math.min(...xs), right: Math.max(...xs), top: Math.min(...ys), bottom: Math.max(...ys) };
}

async function peekPicture(doc, place, scale) {
  const layout = await pageLayout(doc, place.page);
  const cut = peekCut(layout.blocks, place.point, layout.box);
  if (!cut) return null;
  return { cut, canvas: await drawCut(doc, place.page, cut, scale) };
}

function show(element, { cut, canvas }) {
  const box = popoverElement();
  const text = document.createElement('p');
  text.className = 'peek-text';
  text.textContent = cut.text;
  box.setAttribute('aria-label', t('peekLabel'));
  box.replaceChildren(canvas, text);
  const viewport = el('viewport');
  const size = { width: parseFloat(canvas.style.width) + 2, height: parseFloat(canvas.style.height) + 2 };
  const place = placeBeside(anchorBox(element), size, { width: viewport.clientWidth, height: viewport.clientHeight });
  Object.assign(box.style, {
    left: `${place.left}px`,
    top: `${place.top}px`,
    width: `${place.width}px`,
    height: `${place.height}px`,
  });
  box.hidden = false;
  element.setAttribute('aria-describedby', 'peek');
  performance.mark('peek-shown');
}

// Shows the peek of `element`'s target; a later peek or a close drops it.
async function peekAt(element) {
  const source = sources.get(element);
  const doc = reader.pdfDoc;
  if (!source || !doc) return;
  closePeek();
  const mine = ++run;
  current = { element };
  performance.mark('peek-pause');
  try {
    const place = await source.resolve();
    const picture = place && (await peekPicture(doc, place, source.scale));
    if (mine !== run || reader.pdfDoc !== doc || !element.isConnected) return;
    if (picture) show(element, picture);
    else current = null;
  } catch (error) {
    if (mine === run) current = null;
    console.warn('peek failed', error);
  }
}

const sourceOf = (node) => {
  for (let at = node instanceof Element ? node : null; at; at = at.parentElement) if (sources.has(at)) return at;
  return null;
};

function onPointerOver(event) {
  const element = sourceOf(event.target);
  if (!element || current?.element === element) return;
  closePeek();
  current = { element, waiting: true };
  pauseTimer = setTimeout(() => peekAt(element), HOVER_PAUSE_MS);
}

function onPointerOut(event) {
  const element = sourceOf(event.target);
  if (!element || element.contains(event.relatedTarget)) return;
  if (current?.element === element) closePeek();
}

function onPointerDown(event) {
  const element = sourceOf(event.target);
  clearTimeout(press?.timer);
  press = null;
  // A long press that peeked and ended elsewhere leaves no click to take.
  pressedPeek = null;
  if (!element || event.button !== 0) return;
  press = {
    x: event.clientX,
    y: event.clientY,
    timer: setTimeout(() => {
      pressedPeek = element;
      peekAt(element);
    }, LONG_PRESS_MS),
  };
}

function onPointerMove(event) {
  if (press && Math.hypot(event.clientX - press.x, event.clientY - press.y) > PRESS_SLOP) {
    clearTimeout(press.timer);
    press = null;
  }
}

function endPress() {
  clearTimeout(press?.timer);
  press = null;
}

/** The peek key: the focused link's peek comes, or goes when it shows. */
export function togglePeekOfFocused() {
  const element = sourceOf(document.activeElement);
  if (!element) return;
  if (current?.element === element && peekShown()) closePeek();
  else peekAt(element);
}

/** Listens for pauses and long presses over the stage's links and marks. */
export function bindPeek() {
  const stage = el('stage');
  stage.addEventListener('pointerover', onPointerOver);
  stage.addEventListener('pointerout', onPointerOut);
  stage.addEventListener('pointerdown', onPointerDown);
  stage.addEventListener('pointermove', onPointerMove);
  stage.addEventListener('pointerup', endPress);
  stage.addEventListener('pointercancel', endPress);
  stage.addEventListener('focusout', (event) => {
    if (current && sourceOf(event.target) === current.element && !current.waiting) closePeek();
  });
  stage.addEventListener('scroll', closePeek, { passive: true });
  window.addEventListener('wheel', closePeek, { passive: true });
}

// The jump-to-page box (Ctrl+G, the jump button).
import { el } from '../base/dom.js';
import { t } from '../language/i18n.js';
import { showToast } from '../base/messages.js';
import { hasDocument, pageCount } from '../base/reader.js';
import { focusReader, showPage } from '../pages/render.js';
import { jumpTarget } from './jump-target.js';

export const jumpBoxOpen = () => !el('jumpBox').classList.contains('closed');

/** Shows the box, empty, for the open document; with `focus` the typing goes there. */
export function openJumpBox(focus = true) {
  if (!hasDocument()) return;
  const input = el('jumpInput');
  el('jumpTotal').textContent = t('jumpTotal', { n: pageCount() });
  input.value = '';
  input.max = String(pageCount());
  el('jumpBox').classList.remove('closed');
  if (focus) input.focus();
}

export function closeJumpBox() {
  const box = el('jumpBox');
  if (box.contains(document.activeElement)) focusReader();
  box.classList.add('closed');
}

/** Enter in the box: closes it and shows the page typed, or says it is out of range. */
export async function jumpToTypedPage() {
  const text = el('jumpInput').value;
  closeJumpBox();
  if (!hasDocument()) return;
  const { page, outOfRange } = jumpTarget(text, pageCount());
  if (outOfRange) showToast(t('pageOutOfRange'));
  else if (page) await showPage(page);
}

// The jump-to-page box (Ctrl+G, the jump button).
import { el } from '../base/dom.js';
import { t } from '../language/i18n.js';
import { showToast } from '../base/messages.js';
import { hasDocument, pageCount, reader } from '../base/reader.js';
import { labelOf } from '../document/page-labels.js';
import { focusReader, showPage } from '../surface/show.js';
import { jumpTarget } from './jump-target.js';

export const jumpBoxOpen = () => !el('jumpBox').classList.contains('closed');

/** The hint under a document with printed page numbers: what Enter would go to. */
export function updateJumpHint() {
  const hint = el('jumpHint');
  const labels = reader.pageLabels;
  hint.textContent = '';
  if (!labels) return;
  const { page, byLabel, outOfRange } = jumpTarget(el('jumpInput').value, pageCount(), labels);
  if (outOfRange) hint.textContent = t('pageOutOfRange');
  else if (!page) hint.textContent = t('jumpHintEmpty');
  else if (byLabel) hint.textContent = t('jumpHintLabel', { label: labelOf(labels, page), n: page });
  else hint.textContent = t('jumpHintPosition', { n: page });
}

/** Shows the box, empty, for the open document; with `focus` the typing goes there. */
export function openJumpBox(focus = true) {
  if (!hasDocument()) return;
  const input = el('jumpInput');
  el('jumpTotal').textContent = t('jumpTotal', { n: pageCount() });
  // Printed page numbers such as "xii" are letters: the field then takes text.
  input.type = reader.pageLabels ? 'text' : 'number';
  input.value = '';
  input.max = String(pageCount());
  updateJumpHint();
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
  const { page, outOfRange } = jumpTarget(text, pageCount(), reader.pageLabels);
  if (outOfRange) showToast(t('pageOutOfRange'));
  else if (page) await showPage(page);
}

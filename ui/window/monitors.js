// Sending the window to the primary or a secondary display (Ctrl+1, Ctrl+2,
// the display button), and the display button itself.
import {
  currentDisplay,
  focusWindow,
  isFullscreen,
  isMaximized,
  listDisplays,
  maximizeWindow,
  moveWindow,
  primaryDisplay,
  setFullscreen,
  showWindow,
  unmaximizeWindow,
} from '../base/bridge.js';
import { el } from '../base/dom.js';
import { t } from '../language/i18n.js';
import { showToast } from '../base/messages.js';
import { monitorAnchorPhysical, monitorButtonState, primaryMove, secondaryMove, toggleMove } from './displays.js';
import { sleep } from '../base/sleep.js';

// Lets a window restored from maximised reach its size before it is placed.
const UNMAXIMIZE_SETTLE_MS = 80;

/** The displays, the primary and the one holding the window, asked together; either of the last two may be null. */
async function fetchMonitors() {
  const [list, primary, current] = await Promise.all([listDisplays(), primaryDisplay(), currentDisplay()]);
  return { list: list ?? [], primary: primary ?? null, current: current ?? null };
}

/**
 * Puts the window maximised on `target`, out of full screen; false when there
 * is no target. Each step waits for the shell; a failure ends the move there.
 */
async function moveWindowToMonitor(target) {
  if (!target) return false;
  if (await isFullscreen()) await setFullscreen(false);
  if (await isMaximized()) {
    await unmaximizeWindow();
    await sleep(UNMAXIMIZE_SETTLE_MS);
  }
  const anchor = monitorAnchorPhysical(target);
  await moveWindow(anchor.x, anchor.y);
  // The window maximises on the display that holds its corner.
  await maximizeWindow();
  await showWindow();
  await focusWindow();
  return true;
}

/** Runs one display command: `choose` picks the move from the displays. */
async function runMonitorCommand(name, choose) {
  try {
    const move = choose(await fetchMonitors());
    if (!(await moveWindowToMonitor(move.target))) {
      showToast(t(move.missing));
      return;
    }
    showToast(t(move.moved));
    await refreshMonitorButton();
  } catch (error) {
    console.error(name, error);
    showToast(t('monitorMoveFailed'));
  }
}

/** Ctrl+1. */
export const moveToPrimaryMonitor = () => runMonitorCommand('moveToPrimaryMonitor', primaryMove);

/** Ctrl+2. */
export const moveToSecondaryMonitor = () => runMonitorCommand('moveToSecondaryMonitor', secondaryMove);

/** The display button: to the other of the primary and the secondary display. */
export const toggleMonitor = () => runMonitorCommand('toggleMonitor', toggleMove);

/** Shows the display button, aimed at the other display, only while a secondary display exists. */
export async function refreshMonitorButton() {
  const button = el('btnMonitor');
  try {
    const state = monitorButtonState(await fetchMonitors());
    button.hidden = state.hidden;
    if (state.hidden) return;
    button.disabled = false;
    button.textContent = t(state.labelKey);
    button.title = t('btnMonitorTitle');
  } catch (error) {
    console.warn('refreshMonitorButton', error);
    button.hidden = true;
  }
}

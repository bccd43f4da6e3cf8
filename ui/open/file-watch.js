// Follows the file of the document on screen (the host watches it and reports
// a change once it has settled): rewritten or replaced, it is read again and
// shown at the same page; removed, the document stays open and the reader
// says so once.
import { listen } from '../base/bridge.js';
import { t } from '../language/i18n.js';
import { showToast } from '../base/messages.js';
import { fileNameOf } from '../document/file-read.js';
import { currentPath, reloadPath } from './open.js';

let reloading = false;
// A change that came while the file was being read again: read it once more after.
let changedMeanwhile = false;
// The path whose removal was reported, so that it is said once.
let reportedGone = null;

async function reloadUntilSettled(path) {
  reloading = true;
  try {
    do {
      changedMeanwhile = false;
      if (await reloadPath(path)) showToast(t('fileReloaded', { name: fileNameOf(path) }));
    } while (changedMeanwhile && currentPath() === path);
  } finally {
    reloading = false;
  }
}

function onFileChanged({ path, exists } = {}) {
  if (!path || path !== currentPath()) return;
  if (!exists) {
    if (reportedGone !== path) showToast(t('fileDeleted', { name: fileNameOf(path) }));
    reportedGone = path;
    return;
  }
  reportedGone = null;
  if (reloading) {
    changedMeanwhile = true;
    return;
  }
  reloadUntilSettled(path).catch((error) => console.warn('reload failed', error));
}

/** Starts following the host's reports of changes to the document's file. */
export function followFileChanges() {
  listen('pdf-changed', ({ payload }) => onFileChanged(payload));
}

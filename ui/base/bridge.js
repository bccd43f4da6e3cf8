// The interface's one door to the host. Every call to the native side goes
// through here, by the command names the host's table uses.

const shell = () => {
  if (!globalThis.__shell) throw new Error('host bridge missing');
  return globalThis.__shell;
};

/**
 * Calls a host command; rejects with the host's error text. `text` (a string,
 * or its UTF-8 bytes), for a command that takes one, is sent as it is, beside
 * the arguments.
 */
const invoke = (name, args = {}, text = undefined) => shell().invoke(name, args, text);

/** Listens for a host event; resolves to a function that stops listening. */
export const listen = (event, handler) => shell().listen(event, handler);

/** Runs `handler` (which may return a promise) before the window closes; the host waits for it. */
export const beforeClose = (handler) => shell().beforeClose(handler);

// Commands, by the names of the host's table.
const COMMANDS = Object.freeze({
  loadData: 'load_data',
  saveData: 'save_data',
  takeLaunchPdf: 'take_launch_pdf',
  pdfFileInfo: 'pdf_file_info',
  readPdfRanges: 'read_pdf_ranges',
  dialogOpen: 'dialog_open',
  setFullscreen: 'window_set_fullscreen',
  isFullscreen: 'window_is_fullscreen',
  isMaximized: 'window_is_maximized',
  maximize: 'window_maximize',
  unmaximize: 'window_unmaximize',
  moveWindow: 'window_move',
  showWindow: 'window_show',
  focusWindow: 'window_focus',
  listDisplays: 'display_list',
  primaryDisplay: 'display_primary',
  currentDisplay: 'display_current',
  openUrl: 'open_url',
  countryTrace: 'country_trace',
  watchPdf: 'watch_pdf',
  printDocument: 'print_document',
  saveExport: 'export_save',
  speechVoices: 'speech_voices',
  speechSay: 'speech_say',
  speechStop: 'speech_stop',
  recognitionBook: 'recognition_book',
  recognizedPage: 'recognized_page',
  recognizePage: 'recognize_page',
  viewAtRest: 'view_at_rest',
  viewLive: 'view_live',
  processorCount: 'processor_count',
});

const C = COMMANDS;
/** The store's text as stored; "" when there is none yet. */
export const loadData = () => invoke(C.loadData);
// The store's text goes to the host in pieces of this many bytes: WebKit
// copies a request's body on the host's main loop, and a body of a few MiB
// held it for tens of milliseconds.
export const SAVE_PIECE_BYTES = 256 * 1024;

/**
 * Writes the store text unless another instance of the program changed the
 * file since this page last read or wrote it: resolves to null when written,
 * to { changed: true } when not.
 */
export async function saveData(content) {
  const bytes = new TextEncoder().encode(content);
  for (let at = 0; ; at += SAVE_PIECE_BYTES) {
    const piece = bytes.subarray(at, at + SAVE_PIECE_BYTES);
    const reply = await invoke(C.saveData, { ifUnchanged: true, at, size: bytes.length }, piece);
    if (at + SAVE_PIECE_BYTES >= bytes.length) return reply;
  }
}
export const takeLaunchPdf = () => invoke(C.takeLaunchPdf);
/** Resolves to the file's { size, version }. */
export const pdfFileInfo = (path) => invoke(C.pdfFileInfo, { path });
/**
 * An ArrayBuffer of the bytes of each of `ranges` ([{ offset, len }], within
 * the file at `path`) one after another, in one read; with `version`, only
 * while the file is still that version.
 */
export const readPdfRanges = (path, ranges, version) =>
  invoke(C.readPdfRanges, version ? { path, ranges, version } : { path, ranges });

/** `options`: { title, filters: [{ name, extensions }], multiple, directory }. */
export const openDialog = (options) => invoke(C.dialogOpen, options);
export const setFullscreen = (fullscreen) => invoke(C.setFullscreen, { fullscreen });
export const isFullscreen = () => invoke(C.isFullscreen);
export const isMaximized = () => invoke(C.isMaximized);
export const maximizeWindow = () => invoke(C.maximize);
export const unmaximizeWindow = () => invoke(C.unmaximize);
/** Position in physical pixels. */
export const moveWindow = (x, y) => invoke(C.moveWindow, { x: Math.round(x), y: Math.round(y) });
export const showWindow = () => invoke(C.showWindow);
export const focusWindow = () => invoke(C.focusWindow);
/** Displays: { name, scaleFactor, position, size, workArea: { position, size } } in physical pixels. */
export const listDisplays = () => invoke(C.listDisplays);
export const primaryDisplay = () => invoke(C.primaryDisplay);
export const currentDisplay = () => invoke(C.currentDisplay);
export const openUrl = (url) => invoke(C.openUrl, { url });
export const countryTrace = () => invoke(C.countryTrace);
/** Watches the file at `path` (the event `pdf-changed`) instead of the one before; "" watches none. */
export const watchPdf = (path) => invoke(C.watchPdf, { path });
/**
 * Shows the system's print dialog for the PDF at `path` (`page`: the page on
 * screen, for "current page"); `password` opens a protected one. Resolves to
 * { printed: true } once sent, { cancelled: true } when the dialog was closed.
 */
export const printDocument = (path, page, password) =>
  invoke(C.printDocument, password ? { path, page, password } : { path, page });
/**
 * Asks the reader where to save an export (`options`: { title, name, filters,
 * source: the document's path, never written }) and has the host write
 * `body` there: text, or with `encoding: 'base64'` the bytes it spells.
 * Resolves to { path } once written, null when the reader cancelled.
 */
export const saveExport = (options, body) => invoke(C.saveExport, options, body);

/** The speech service's voices, { voices: [{ name, language }] }; rejects when there is no service. */
export const speechVoices = () => invoke(C.speechVoices);
/**
 * Queues one sentence: { parts: [{ mark, text }], voice?, language?, speed? }
 * → { message }. Its reports come as the event `speech` { kind, message, mark? },
 * a mark as the voice reaches its part.
 */
export const speechSay = (sentence) => invoke(C.speechSay, sentence);
/** Drops what is being spoken and what waits. */
export const speechStop = () => invoke(C.speechStop);
/** The book key of the file at `path` (its content's) and the pages whose words the host keeps: { book, pages }. */
export const recognitionBook = (path) => invoke(C.recognitionBook, { path });
/** The kept words of page `page` of the book, or null. */
export const recognizedPage = (book, page) => invoke(C.recognizedPage, { book, page });
/**
 * One piece (bytes `at`… of `size`) of a page's grey picture for recognition;
 * `args`: { book, page, languages, width, height, at, size }. The last piece's
 * reply: { words, cached } or { missing: [package] }; the others' { more }.
 */
export const recognizePage = (args, piece) => invoke(C.recognizePage, args, piece);
/**
 * Whether the view on screen may be pictured when the window closes: at rest,
 * nothing passing over it, the file at `path` of `version` shown.
 */
export const viewAtRest = (allowed, path = null, version = null) =>
  invoke(C.viewAtRest, allowed ? { allowed, path, version } : { allowed });
/** The live view is drawn: the host's picture of the last view may go. */
export const viewLive = () => invoke(C.viewLive);
/** How many processors the program may run on (its affinity), as a number. */
export const processorCount = () => invoke(C.processorCount);

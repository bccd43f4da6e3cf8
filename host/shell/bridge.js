// Injected at document start into the interface page: the page's one door to
// the host. Commands go over the program's own scheme; events come back by
// script evaluation through __emit.
(() => {
  if (window.__shell) return;
  const ORIGIN = "lirrow://app";
  const listeners = new Map();

  // A text reply (the store's) is read as UTF-8 with a leading byte-order mark
  // kept: text() would drop it, and the text must come back as stored.
  const utf8 = new TextDecoder("utf-8", { ignoreBOM: true });

  // `text`, when given (a string, sent as UTF-8, or UTF-8 bytes), is the
  // whole body and the arguments travel in the query; otherwise the body is
  // the arguments' JSON.
  async function invoke(name, args = {}, text) {
    const withText = typeof text === "string" || text instanceof Uint8Array;
    const query = withText ? `?args=${encodeURIComponent(JSON.stringify(args ?? {}))}` : "";
    let response;
    try {
      response = await fetch(`${ORIGIN}/.ipc/${encodeURIComponent(name)}${query}`, {
        method: "POST",
        headers: { "Content-Type": withText ? "text/plain; charset=utf-8" : "application/json" },
        body: withText ? text : JSON.stringify(args ?? {}),
      });
    } catch (error) {
      throw `command ${name} could not be sent: ${error}`;
    }
    const type = response.headers.get("Content-Type") || "";
    if (response.ok) {
      if (type.startsWith("application/octet-stream")) return response.arrayBuffer();
      if (type.startsWith("text/plain")) return utf8.decode(await response.arrayBuffer());
      return response.json();
    }
    let body = null;
    try {
      body = await response.json();
    } catch {}
    throw body && typeof body.error === "string" ? body.error : `command ${name} failed: ${response.status}`;
  }

  function listen(event, handler) {
    if (!listeners.has(event)) listeners.set(event, new Set());
    const entry = (payload) => handler({ event, payload });
    listeners.get(event).add(entry);
    return Promise.resolve(() => listeners.get(event)?.delete(entry));
  }

  function emit({ event, payload }) {
    for (const handler of [...(listeners.get(event) ?? [])]) {
      try {
        handler(payload);
      } catch (error) {
        console.error(`listener for ${event} failed`, error);
      }
    }
  }

  const fileUrl = (path) => `${ORIGIN}/.file/${encodeURIComponent(path)}`;

  // Work the page finishes before its window closes; the host waits for it.
  const closeHandlers = new Set();
  const beforeClose = (handler) => {
    closeHandlers.add(handler);
    return () => closeHandlers.delete(handler);
  };
  const runBeforeClose = () => Promise.allSettled([...closeHandlers].map((handler) => handler()));

  const shell = { invoke, listen, fileUrl, beforeClose };
  Object.defineProperty(shell, "__emit", { value: emit });
  Object.defineProperty(shell, "__beforeClose", { value: runBeforeClose });
  Object.defineProperty(window, "__shell", { value: Object.freeze(shell) });
})();

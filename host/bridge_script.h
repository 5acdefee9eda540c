// The script the host puts into every interface document before its own
// scripts run: the global `window.__veydraHost` with one method
//
//   await window.__veydraHost.invoke("load_store", {})          → text or null
//   await window.__veydraHost.invoke("save_store", {json})      → null, or throws Error(message)
//
// Calls are numbered per document so the host runs them in the order issued;
// the texts of save_store and write_text_file travel as request bodies to the
// private scheme (cheap for megabytes), everything else as script messages.
#pragma once

namespace veydra::host {

inline constexpr const char* kBridgeHandlerName = "veydraHost";

inline constexpr const char* kBridgeScript = R"JS((() => {
  if (window.__veydraHost || !window.webkit || !window.webkit.messageHandlers) return;
  const channel = window.webkit.messageHandlers.veydraHost;
  const page = Math.random().toString(36).slice(2) + Date.now().toString(36);
  let seq = 0;
  const asError = (e) => e instanceof Error ? e : new Error(typeof e === 'string' ? e : String(e && e.message || e));
  async function bodyCall(n, command, body, path) {
    const query = `page=${page}&seq=${n}&command=${encodeURIComponent(command)}` +
      (path === undefined ? '' : `&path=${encodeURIComponent(path)}`);
    let response;
    try {
      response = await fetch(`veydra://app/__host/invoke?${query}`, {
        method: 'POST', body, headers: { 'Content-Type': 'text/plain;charset=utf-8' } });
    } catch (e) {
      // Tell the host this number will never come, so later calls are not held up.
      channel.postMessage(JSON.stringify({ page, seq: n, command: '__skip', args: {} })).catch(() => {});
      throw asError(e);
    }
    const answer = await response.json();
    if (!answer.ok) throw new Error(answer.error);
    return answer.value;
  }
  async function invoke(command, args) {
    const n = ++seq;
    const a = args && typeof args === 'object' ? args : {};
    if (command === 'save_store') return bodyCall(n, command, String(a.json));
    if (command === 'write_text_file' && typeof a.path === 'string' && typeof a.text === 'string')
      return bodyCall(n, command, a.text, a.path);
    try {
      return await channel.postMessage(JSON.stringify({ page, seq: n, command: String(command), args: a }));
    } catch (e) {
      throw asError(e);
    }
  }
  Object.defineProperty(window, '__veydraHost', {
    value: Object.freeze({ invoke }), writable: false, configurable: false, enumerable: false });
})();)JS";

}  // namespace veydra::host

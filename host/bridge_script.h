// The script the host puts into every interface document before its own
// scripts run: the global `window.__veydraHost` with one method that answers
// every host command in one envelope, never throwing:
//
//   await window.__veydraHost.invoke("load_store", {})      → {ok: true, value: "…" | null}
//   await window.__veydraHost.invoke("save_store", {json})  → {ok: true, value: null} | {ok: false, error}
//
// Each document gets a random token, handed to the host by the first message
// (before any page script runs); the host refuses requests with another one.
// Calls are numbered per document so the host runs them in the order issued;
// arguments are turned into text before a number is taken, so a call that
// cannot be sent never leaves a gap the host would wait for. The texts of
// save_store and write_text_file travel as request bodies to the private
// scheme (cheap for megabytes), everything else as script messages.
#pragma once

namespace veydra::host {

inline constexpr const char* kBridgeHandlerName = "veydraHost";

inline constexpr const char* kBridgeScript = R"JS((() => {
  if (window.__veydraHost || !window.webkit || !window.webkit.messageHandlers) return;
  const channel = window.webkit.messageHandlers.veydraHost;
  const post = channel.postMessage.bind(channel);
  const page = Array.from(crypto.getRandomValues(new Uint32Array(4)), (n) => n.toString(36)).join('');
  const hello = post(JSON.stringify({ page, seq: 0, command: '__hello', args: {} })).catch(() => null);
  let seq = 0;
  const refused = (e) => ({ ok: false, error: e instanceof Error ? e.message : typeof e === 'string' ? e : String(e && e.message || e) });
  // The host reads UTF-8: a lone surrogate becomes U+FFFD instead of a text it cannot read.
  const wellFormed = (_key, value) => typeof value === 'string' ? value.toWellFormed() : value;
  async function bodyCall(n, command, body, path) {
    const query = `page=${page}&seq=${n}&command=${encodeURIComponent(command)}` +
      (path === undefined ? '' : `&path=${encodeURIComponent(path)}`);
    let response;
    try {
      response = await fetch(`veydra://app/__host/invoke?${query}`, {
        method: 'POST', body, headers: { 'Content-Type': 'text/plain;charset=utf-8' } });
    } catch (e) {
      // Tell the host this number will never come, so later calls are not held up.
      post(JSON.stringify({ page, seq: n, command: '__skip', args: {} })).catch(() => {});
      return refused(e);
    }
    try {
      return await response.json();
    } catch (e) {
      return refused(e);
    }
  }
  async function invoke(command, args) {
    let name, message, body, path;
    try {
      name = String(command);
      const a = args && typeof args === 'object' ? args : {};
      if (name === 'save_store') body = String(a.json).toWellFormed();
      else if (name === 'write_text_file' && typeof a.path === 'string' && typeof a.text === 'string') {
        body = a.text.toWellFormed();
        path = a.path.toWellFormed();
      } else message = JSON.stringify(a, wellFormed) ?? '{}';
    } catch (e) {
      return refused(e);
    }
    await hello;
    const n = ++seq;
    if (body !== undefined) return bodyCall(n, name, body, path);
    try {
      return await post(`{"page":"${page}","seq":${n},"command":${JSON.stringify(name.toWellFormed())},"args":${message}}`);
    } catch (e) {
      return refused(e);
    }
  }
  Object.defineProperty(window, '__veydraHost', {
    value: Object.freeze({ invoke }), writable: false, configurable: false, enumerable: false });
})();)JS";

}  // namespace veydra::host

// The script the host puts into every interface document before its own
// scripts run: the global `window.__veydraHost` with one method that answers
// every host command in one envelope, never throwing:
//
//   await window.__veydraHost.invoke("load_store", {}, (received, total) => …)  → {ok: true, value: "…" | null}
//   await window.__veydraHost.invoke("save_store", {json})  → {ok: true, value: null} | {ok: false, error}
//
// Each document gets a random token, handed to the host by the first message
// (before any page script runs); the host refuses requests with another one.
// Calls are numbered per document so the host runs them in the order issued;
// arguments are turned into text before a number is taken, so a call that
// cannot be sent never leaves a gap the host would wait for. The texts of
// save_store and write_text_file travel as request bodies to the private
// scheme, encoded to UTF-8 once; the store files of load_store and
// load_store_backup come back as response bodies, read with progress told to
// the optional third argument; everything else goes as script messages.
#pragma once

namespace veydra::host {

inline constexpr const char* kBridgeHandlerName = "veydraHost";
// How an answer on the private scheme is given: its text as the body, or the
// envelope as JSON.
inline constexpr const char* kAnswerFormHeader = "X-Veydra-Answer";
inline constexpr const char* kAnswerFormText = "text";
inline constexpr const char* kAnswerFormEnvelope = "envelope";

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
  // One encoding into the bytes the host writes; it puts U+FFFD for a lone surrogate too.
  // Into a buffer of the largest size the text can take (3 bytes a UTF-16 unit): faster
  // than encode(), which makes its bytes once more for the array it answers.
  const encoder = new TextEncoder();
  const utf8 = (text) => {
    if (text.length > 32 * 1024 * 1024) return encoder.encode(text);
    const bytes = new Uint8Array(text.length * 3);
    return bytes.subarray(0, encoder.encodeInto(text, bytes).written);
  };
  // The store file comes as the response body; the mark at its start is kept, as the file has it.
  const decoder = new TextDecoder('utf-8', { ignoreBOM: true });
  const bodyAnswers = new Set(['load_store', 'load_store_backup']);
  const tell = (progress, received, total) => {
    try {
      progress(received, total);
    } catch {
      // a listener's fault is no fault of the transfer
    }
  };
  async function textAnswer(response, progress) {
    const total = Number(response.headers.get('Content-Length')) || 0;
    let bytes = new Uint8Array(total);
    let used = 0;
    tell(progress, 0, total);
    const reader = response.body.getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (used + value.length > bytes.length) {
        const more = new Uint8Array(Math.max(bytes.length * 2, used + value.length));
        more.set(bytes.subarray(0, used));
        bytes = more;
      }
      bytes.set(value, used);
      used += value.length;
      tell(progress, used, total);
    }
    return { ok: true, value: decoder.decode(bytes.subarray(0, used)) };
  }
  async function bodyCall(n, command, body, path, progress) {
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
      if (response.headers.get('X-Veydra-Answer') === 'text' && response.body) return await textAnswer(response, progress);
      return await response.json();
    } catch (e) {
      return refused(e);
    }
  }
  async function invoke(command, args, progress) {
    let name, message, body, path, viaScheme = false;
    try {
      name = String(command);
      const a = args && typeof args === 'object' ? args : {};
      if (name === 'save_store') {
        body = utf8(String(a.json));
        viaScheme = true;
      } else if (name === 'write_text_file' && typeof a.path === 'string' && typeof a.text === 'string') {
        body = utf8(a.text);
        path = a.path.toWellFormed();
        viaScheme = true;
      } else {
        // Also for the commands answered on the scheme: arguments that cannot be sent are refused alike.
        message = JSON.stringify(a, wellFormed) ?? '{}';
        viaScheme = bodyAnswers.has(name);
      }
    } catch (e) {
      return refused(e);
    }
    await hello;
    const n = ++seq;
    if (viaScheme) return bodyCall(n, name, body, path, typeof progress === 'function' ? progress : () => {});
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

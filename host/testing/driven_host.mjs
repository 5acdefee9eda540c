// Starts the test build of the host (veydra-automation) under Debian's
// WebKitWebDriver and answers a small handle to drive the real window: run
// scripts in the page, call the host bridge, click and type, take screenshots.
// Plain Node (fetch against the W3C WebDriver HTTP API); needs a display, so
// run the caller under `xvfb-run -a dbus-run-session -- ...` on a server.
//
//   import { startDrivenHost } from '../host/testing/driven_host.mjs';
//   const host = await startDrivenHost({ binary: 'build/host/veydra-automation' });
//   await host.invoke('save_store', { json: '[]' });     // null
//   await host.click('button.primary');
//   await host.close();
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function waitForDriver(base, child) {
  for (let i = 0; i < 100; i += 1) {
    if (child.exitCode !== null) throw new Error(`WebKitWebDriver ended with ${child.exitCode}`);
    try {
      const r = await fetch(`${base}/status`);
      if (r.ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error('WebKitWebDriver did not start');
}

/**
 * @param {object} options
 * @param {string} options.binary      path of veydra-automation
 * @param {string} [options.dataHome]  XDG_DATA_HOME for the host (a fresh temporary folder when absent)
 * @param {string} [options.url]       first page (default the interface's entry document)
 * @param {string} [options.driver]    WebKitWebDriver executable
 * @param {Record<string, string>} [options.localStorage]  entries the interface's origin holds before `url` loads
 */
// React may replace an element between finding it and acting on it; the
// driver then no longer knows the reference, so find it once more.
async function onFreshElement(find, act, tries = 5) {
  for (let i = 1; ; i++) {
    try {
      return await act(await find());
    } catch (e) {
      const stale = /Could not parse element info|stale element|no such element/i.test(String(e && e.message));
      if (!stale || i >= tries) throw e;
      await new Promise((r) => setTimeout(r, 100));
    }
  }
}

export async function startDrivenHost({ binary, dataHome, url = 'veydra://app/index.html', driver = 'WebKitWebDriver', localStorage }) {
  if (!binary) throw new Error('startDrivenHost needs the path of veydra-automation');
  const ownHome = !dataHome;
  const home = dataHome ?? mkdtempSync(join(tmpdir(), 'veydra-driven-'));
  const port = await freePort();
  const base = `http://127.0.0.1:${port}`;
  const child = spawn(driver, [`--port=${port}`], {
    env: { ...process.env, XDG_DATA_HOME: home },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let driverLog = '';
  child.stderr.on('data', (d) => { driverLog += d; });
  await waitForDriver(base, child);

  async function call(method, path, body) {
    const r = await fetch(`${base}${path}`, {
      method,
      headers: body ? { 'Content-Type': 'application/json' } : undefined,
      body: body ? JSON.stringify(body) : undefined,
    });
    const answer = await r.json();
    if (answer.value && answer.value.error) {
      throw new Error(`${method} ${path}: ${answer.value.error}: ${answer.value.message}`);
    }
    return answer.value;
  }

  const created = await call('POST', '/session', {
    capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation'] } } },
  });
  const session = `/session/${created.sessionId}`;
  if (localStorage && Object.keys(localStorage).length > 0) {
    // A path the private scheme does not serve answers a bare page of the same
    // origin, where no interface script runs yet.
    await call('POST', `${session}/url`, { url: 'veydra://app/__prepare-local-storage' });
    await call('POST', `${session}/execute/sync`, {
      script: 'for (const [k, v] of Object.entries(arguments[0])) window.localStorage.setItem(k, v); return window.localStorage.length;',
      args: [localStorage],
    });
  }
  await call('POST', `${session}/url`, { url });

  const handle = {
    /** The driver's process id: the host and its web processes are its descendants. */
    driverPid: child.pid,
    dataHome: home,
    storeDir: join(home, 'com.orvane.veydra'),
    get driverLog() { return driverLog; },
    /** Runs `script` (a function body; `arguments` holds args) and answers its return value. */
    execute: (script, ...args) => call('POST', `${session}/execute/sync`, { script, args }),
    /** Runs `script`; it must call `arguments[arguments.length - 1](value)`. */
    executeAsync: (script, ...args) => call('POST', `${session}/execute/async`, { script, args }),
    /** Calls a host command from the page; rejects with the host's error text. */
    async invoke(command, args = {}) {
      const r = await handle.executeAsync(
        `const done = arguments[arguments.length - 1];
         window.__veydraHost.invoke(arguments[0], arguments[1])
           .then((answer) => done(answer), (e) => done({ ok: false, error: String(e && e.message) }));`,
        command, args);
      if (!r.ok) throw new Error(r.error);
      return r.value;
    },
    navigate: (to) => call('POST', `${session}/url`, { url: to }),
    currentUrl: () => call('GET', `${session}/url`),
    title: () => call('GET', `${session}/title`),
    async find(css) {
      const el = await call('POST', `${session}/element`, { using: 'css selector', value: css });
      return el[ELEMENT];
    },
    async click(css) {
      await onFreshElement(() => handle.find(css), (el) => call('POST', `${session}/element/${el}/click`, {}));
    },
    async type(css, text) {
      await onFreshElement(() => handle.find(css), (el) => call('POST', `${session}/element/${el}/value`, { text }));
    },
    async text(css) {
      return call('GET', `${session}/element/${await handle.find(css)}/text`);
    },
    async screenshot(path) {
      const png = Buffer.from(await call('GET', `${session}/screenshot`), 'base64');
      if (path) writeFileSync(path, png);
      return png;
    },
    setWindowRect: (rect) => call('POST', `${session}/window/rect`, rect),
    windowRect: () => call('GET', `${session}/window/rect`),
    async close() {
      try {
        await call('DELETE', session);
      } catch {
        // the session may already be gone
      }
      child.kill('SIGTERM');
      await new Promise((r) => (child.exitCode !== null ? r() : child.once('exit', r)));
      if (ownHome) rmSync(home, { recursive: true, force: true });
    },
  };
  return handle;
}

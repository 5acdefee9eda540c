// The core's binary is a file of its own beside the script: Chromium fetches
// it once with the WebAssembly type, and a page whose binary is missing,
// blocked or not allowed to compile stops with an error naming the file
// instead of a blank window without a word.
import { readdirSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { distDir, openApp } from './harness';

const wasmName = readdirSync(join(distDir, 'assets')).find((f) => f.endsWith('.wasm'));

describe('the core binary', () => {
  it('is one file beside the script, fetched once as application/wasm', async () => {
    expect(wasmName).toMatch(/^veydra_core-[\w-]+\.wasm$/);
    const seen: { url: string; type: string | undefined }[] = [];
    const app = await openApp({
      waitFor: '.app',
      beforeLoad: async (page) =>
        page.on('response', (r) => {
          if (r.url().endsWith('.wasm')) seen.push({ url: r.url(), type: r.headers()['content-type'] });
        }),
    });
    try {
      expect(seen).toEqual([{ url: new URL(`assets/${wasmName}`, app.url).href, type: 'application/wasm' }]);
      expect(app.errors).toEqual([]);
    } finally {
      await app.close();
    }
  });

  const cases: { what: string; cause: RegExp; beforeLoad: (page: Page) => Promise<unknown> }[] = [
    {
      what: 'missing',
      cause: /was answered with status 404/,
      beforeLoad: (page) => page.route('**/*.wasm', (route) => route.fulfill({ status: 404, body: 'not found' })),
    },
    {
      what: 'blocked',
      cause: /could not be fetched/,
      beforeLoad: (page) => page.route('**/*.wasm', (route) => route.abort('blockedbyclient')),
    },
    {
      what: 'not allowed to compile by the content policy',
      cause: /did not compile/,
      // The page's own policy without 'wasm-unsafe-eval', the allowance the host grants.
      beforeLoad: (page) =>
        page.route('**/index.html', async (route) => {
          const response = await route.fetch();
          await route.fulfill({
            response,
            headers: { ...response.headers(), 'content-security-policy': "script-src 'self'; connect-src 'self'" },
          });
        }),
    },
  ];
  it.each(cases)('$what stops start-up with an error naming the file', async ({ cause, beforeLoad }) => {
    const app = await openApp({ waitFor: false, beforeLoad });
    try {
      await app.page.waitForFunction(() => document.readyState === 'complete');
      await expect.poll(() => app.errors.join('\n')).toMatch(/WebAssembly file/);
      const error = app.errors.find((e) => e.includes('WebAssembly file'))!;
      expect(error).toContain(new URL(`assets/${wasmName}`, app.url).href);
      expect(error).toMatch(cause);
      expect(await app.page.locator('#root').innerHTML()).toBe('');
    } finally {
      await app.close();
    }
  });
});

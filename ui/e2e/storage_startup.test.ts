// Start-up in Chromium against the built interface: the storage error screen
// for a database that cannot open and for no database at all, "重试" running
// start-up again, and the desktop's first route and store messages with a
// stand-in host bridge.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { openApp } from './harness';

// Chromium's own text when its IndexedDB backing store is broken. The first
// `failures` page loads of the context fail to open; later ones open normally.
async function breakIndexedDb(page: Page, failures: number): Promise<void> {
  await page.addInitScript((n: number) => {
    const loads = Number(sessionStorage.getItem('__loads') ?? '0') + 1;
    sessionStorage.setItem('__loads', String(loads));
    if (loads > n) return;
    IDBFactory.prototype.open = function () {
      const req = new EventTarget() as IDBOpenDBRequest;
      Object.defineProperty(req, 'error', {
        value: new DOMException('Internal error opening backing store for indexedDB.open.', 'UnknownError'),
      });
      setTimeout(() => (req.onerror as ((e: Event) => void) | null)?.(new Event('error')));
      return req;
    };
  }, failures);
}

// The desktop host's command bridge with the two store files in the page.
async function fakeHost(page: Page, files: { store: string | null; backup: string | null }): Promise<void> {
  await page.addInitScript((f: { store: string | null; backup: string | null }) => {
    (window as unknown as { __veydraHost: unknown }).__veydraHost = {
      // The host answers every command in one envelope.
      raw: async (command: string) => {
        if (command === 'load_store') return f.store;
        if (command === 'load_store_backup') return f.backup;
        if (command === 'save_store') return null;
        throw new Error(`unknown command ${command}`);
      },
      invoke(command: string, args: never) {
        return (this as unknown as { raw: (c: string, a: unknown) => Promise<unknown> }).raw(command, args).then(
          (value: unknown) => ({ ok: true, value }),
          (e: unknown) => ({ ok: false, error: String((e as Error)?.message ?? e) }),
        );
      },
    };
  }, files);
}

const detailOf = (page: Page) => page.textContent('.storage-error__detail');

describe('storage error screen', () => {
  it('shows the database error when IndexedDB cannot be opened', async () => {
    const app = await openApp({ beforeLoad: (p) => breakIndexedDb(p, 1), waitFor: '.storage-error' });
    try {
      const { page } = app;
      expect(await page.textContent('.storage-error__title')).toBe('本地存储打不开');
      expect(await detailOf(page)).toBe('技术信息：Internal error opening backing store for indexedDB.open.');
      expect(await page.isVisible('.storage-error svg')).toBe(true);
      expect(await page.title()).toBe('Veydra');
      expect(await page.locator('.app').count()).toBe(0);
    } finally {
      await app.close();
    }
  });

  it('says "浏览器没有 IndexedDB" when the browser has none', async () => {
    const app = await openApp({
      beforeLoad: (p) =>
        p.addInitScript(() => Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true })),
      waitFor: '.storage-error',
    });
    try {
      expect(await detailOf(app.page)).toBe('技术信息：浏览器没有 IndexedDB');
    } finally {
      await app.close();
    }
  });

  it('"重试" reloads and runs the whole start-up again', async () => {
    const app = await openApp({ beforeLoad: (p) => breakIndexedDb(p, 1), waitFor: '.storage-error' });
    try {
      const { page } = app;
      await page.click('text=重试');
      await page.waitForSelector('.app');
      expect(await page.evaluate(() => sessionStorage.getItem('__loads'))).toBe('2');
      expect(await page.locator('.storage-error').count()).toBe(0);
    } finally {
      await app.close();
    }
  });
});

describe('inside the host', () => {
  it.each([
    { note: 'store "{" and no backup', store: '{', backup: null, detail: '技术信息：桌面数据文件 不是有效的 JSON' },
    { note: 'store missing and an empty backup', store: null, backup: '', detail: '技术信息：桌面数据文件与备份都无法使用' },
  ])('$note: the storage error screen with the store message', async ({ store, backup, detail }) => {
    const app = await openApp({ beforeLoad: (p) => fakeHost(p, { store, backup }), waitFor: '.storage-error' });
    try {
      expect(await detailOf(app.page)).toBe(detail);
    } finally {
      await app.close();
    }
  });

  it.each([
    { hash: '', expected: '#/pc' },
    { hash: '#/settings', expected: '#/settings' },
  ])('opens fragment "$hash" as "$expected"; "{" with a valid backup starts normally', async ({ hash, expected }) => {
    const backup = JSON.stringify({
      format: 'kq-almanac-store',
      version: 1,
      records: [],
      tags: [],
      updated_at: '2026-01-01T00:00:00.000Z',
    });
    const app = await openApp({ hash, beforeLoad: (p) => fakeHost(p, { store: '{', backup }), waitFor: '.app' });
    try {
      expect(await app.page.evaluate(() => location.hash)).toBe(expected);
      expect(await app.page.locator('.storage-error').count()).toBe(0);
    } finally {
      await app.close();
    }
  });
});

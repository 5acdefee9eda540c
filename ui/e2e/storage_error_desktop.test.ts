// The storage error screen inside the desktop window says what is true there:
// the data file and its backup could not be used, nothing was changed, and
// veydra-cli doctor explains both files.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { openApp } from './harness';

type Answer = { text: string | null } | { error: string };

// The host's store commands, each answering a text (null: no file) or failing.
async function fakeHost(page: Page, store: Answer, backup: Answer): Promise<void> {
  await page.addInitScript(
    ([s, b]: [Answer, Answer]) => {
      // The host answers every command in its envelope.
      const answer = async (a: Answer) => ('error' in a ? { ok: false, error: a.error } : { ok: true, value: a.text });
      (window as unknown as { __veydraHost: unknown }).__veydraHost = {
        invoke: async (command: string) => {
          if (command === 'load_store') return answer(s);
          if (command === 'load_store_backup') return answer(b);
          if (command === 'save_store') return { ok: true, value: null };
          return { ok: false, error: `unknown command ${command}` };
        },
      };
    },
    [store, backup] as [Answer, Answer],
  );
}

describe('storage error screen in the desktop window', () => {
  it.each([
    ['a damaged store and no backup', { text: '{' }, { text: null }, '不是有效的 JSON'],
    ['no store and an empty backup', { text: null }, { text: '' }, '都无法使用'],
    [
      'a store the system refuses to read',
      { error: '读取数据文件失败：Permission denied (os error 13)' },
      { text: null },
      'Permission denied',
    ],
  ])('for %s names the two files, says nothing changed, and points to the doctor', async (_name, store, backup, detail) => {
    const app = await openApp({ beforeLoad: (p) => fakeHost(p, store as Answer, backup as Answer), waitFor: '.storage-error' });
    const { page } = app;
    try {
      expect(await page.textContent('.storage-error__title')).toBe('数据文件打不开');
      const text = await page.locator('.storage-error__card').innerText();
      expect(text).toContain('store.json.bak');
      expect(text).toContain('没有被改动');
      expect(await page.locator('.storage-error__card code').textContent()).toBe('veydra-cli doctor');
      expect(text).not.toMatch(/浏览器|无痕|隐私/);
      expect(await page.locator('.storage-error__detail').textContent()).toContain(detail);
    } finally {
      await app.close();
    }
  });
});

import { describe, expect, it } from 'vitest';
import { openApp, serverOrigin } from './harness';

describe('e2e harness', () => {
  it('serves the built interface and seeds local storage before the page runs', async () => {
    const seen: string[] = [];
    const app = await openApp({
      hash: '#/settings',
      localStorage: { 'kq-almanac.probe': 'seeded' },
      beforeLoad: async (page) => {
        await page.exposeFunction('__report', (v: string) => seen.push(v));
        await page.addInitScript(() => (window as any).__report(localStorage.getItem('kq-almanac.probe')));
      },
    });
    try {
      expect(seen[0]).toBe('seeded');
      expect(await app.page.evaluate(() => location.hash)).toBe('#/settings');
      expect(await app.page.evaluate(() => localStorage.getItem('kq-almanac.probe'))).toBe('seeded');
    } finally {
      await app.close();
    }
  });

  it('keeps requests inside the built folder', async () => {
    const base = await serverOrigin();
    expect((await fetch(`${base}/index.html`)).status).toBe(200);
    expect((await fetch(`${base}/..%2Fpackage.json`)).status).toBe(403);
    expect((await fetch(`${base}/no-such-file.js`)).status).toBe(404);
  });
});

// The phone-style frame in Chromium: which tab is marked, what a tab click does.
import { describe, expect, it } from 'vitest';
import { tabLabels, tabOfRoute } from '../frame/testing/tab_routes';
import { openApp } from './harness';

const tabbar = '[aria-label="主导航"]';
const currentTab = (page: import('playwright-core').Page) => page.locator(`${tabbar} [aria-current="page"]`).textContent();

describe('tab bar', () => {
  it.each(tabOfRoute)('on %s marks %s', async (hash, label) => {
    const app = await openApp({ hash, waitFor: tabbar });
    try {
      expect(await currentTab(app.page)).toBe(label);
      expect(await app.page.locator(`${tabbar} button`).allTextContents()).toEqual(tabLabels);
      expect(app.errors).toEqual([]);
    } finally {
      await app.close();
    }
  });

  it('a tab click moves to its screen; a detail keeps the tab the user came from; back returns', async () => {
    const app = await openApp({ hash: '#/', waitFor: tabbar });
    const { page } = app;
    try {
      // The address changes a moment before the tab bar draws its new mark.
      await page.locator(tabbar).getByRole('button', { name: '术普' }).click();
      await page.waitForFunction(() => location.hash === '#/numbers');
      await expect.poll(() => currentTab(page)).toBe('术普');
      await page.evaluate(() => (location.hash = '#/r/rec.1'));
      await page.waitForFunction(() => location.hash === '#/r/rec.1');
      // Typed by hand, so the frame never saw a navigate: the tab falls back to the list's.
      await expect.poll(() => currentTab(page)).toBe('观象');
      await page.locator(tabbar).getByRole('button', { name: '经藏' }).click();
      await page.waitForFunction(() => location.hash === '#/docs');
      await page.goBack();
      await page.waitForFunction(() => location.hash === '#/r/rec.1');
      await page.goBack();
      await page.waitForFunction(() => location.hash === '#/numbers');
      await expect.poll(() => currentTab(page)).toBe('术普');
      const before = await page.evaluate(() => history.length);
      await page.locator(tabbar).getByRole('button', { name: '术普' }).click();
      await page.waitForTimeout(100);
      expect(await page.evaluate(() => history.length)).toBe(before);
    } finally {
      await app.close();
    }
  });

  it('the back-to-top button appears once the page is scrolled, above the tab bar, and scrolls the page up', async () => {
    const app = await openApp({ hash: '#/settings', waitFor: tabbar });
    const { page } = app;
    try {
      const button = page.getByRole('button', { name: '返回顶部' });
      expect(await button.count()).toBe(0);
      await page.evaluate(() => {
        const filler = document.createElement('div');
        filler.style.height = '4000px';
        document.querySelector('.app__main')!.appendChild(filler);
        window.scrollTo(0, 1500);
      });
      const box = (await button.boundingBox())!;
      const viewport = page.viewportSize()!;
      expect([box.width, box.height]).toEqual([48, 48]);
      expect(viewport.width - (box.x + box.width)).toBeCloseTo(16, 0);
      expect(viewport.height - (box.y + box.height)).toBeCloseTo(96, 0);
      await button.click();
      await page.waitForFunction(() => window.scrollY === 0);
    } finally {
      await app.close();
    }
  });

  it('next to the workbench there is no tab bar, and the button scrolls its marked areas up', async () => {
    const app = await openApp({ hash: '#/pc', waitFor: '.app--pc' });
    const { page } = app;
    try {
      expect(await page.locator('[aria-label="主导航"]').count()).toBe(0);
      const button = page.getByRole('button', { name: '返回顶部' });
      const box = (await button.boundingBox())!;
      const viewport = page.viewportSize()!;
      // At the foot of the side navigation, centred in it.
      const side = (await page.locator('.pc__side').boundingBox())!;
      expect(Math.abs(box.x + box.width / 2 - (side.x + side.width / 2))).toBeLessThanOrEqual(2);
      expect(viewport.height - (box.y + box.height)).toBeCloseTo(24, 0);
      await page.evaluate(() => {
        for (const name of ['main', 'table']) {
          const area = document.createElement('div');
          area.setAttribute('data-scroll-region', name);
          area.style.cssText = 'height:200px;overflow:auto';
          area.innerHTML = '<div style="height:3000px"></div>';
          document.querySelector('.app--pc')!.prepend(area);
          area.scrollTop = 900;
        }
      });
      await button.click();
      await page.waitForFunction(() => [...document.querySelectorAll('[data-scroll-region]')].every((el) => el.scrollTop === 0));
    } finally {
      await app.close();
    }
  });
});

// Screens stay whole with any text a user can paste, and the interface's own
// texts break between words, at every text size.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { openApp } from './harness';
import { openWithRecords, row } from './records_fixture';
import {
  desktop,
  documentWidth,
  lineCount,
  longWord,
  midWordBreaks,
  overflowingX,
  phone,
  useTextSize,
  windowMinimum,
} from './layout_probe';

const rows = [
  row({
    id: 'rec.long',
    shu: 5,
    content: longWord,
    source: '澳术平码 05',
    occurred_at: '2026-11-09T12:00:00.000Z',
    tag_ids: [longWord],
  }),
  row({ id: 'rec.draw', shu: 7, content: '普通的一条', source: '澳门 01.02.03.04.05.06.07' }),
];

async function tabBarWhole(page: Page) {
  return page.evaluate(() =>
    Array.from(document.querySelectorAll('.tabbar__tab')).map((t) => {
      const r = t.getBoundingClientRect();
      return r.left >= 0 && r.right <= innerWidth && r.width >= 40;
    }),
  );
}

describe('a long word without blanks', () => {
  it.each([
    ['the detail', '#/r/rec.long', '.detail__content'],
    ['the number index', '#/numbers', '.numdetail__content'],
  ])('keeps %s as wide as the phone and the tab bar whole', async (_name, hash, text) => {
    const app = await openWithRecords(rows, hash);
    const { page } = app;
    try {
      await page.setViewportSize(phone);
      await page.locator(text).first().waitFor();
      expect(await documentWidth(page)).toBe(phone.width);
      expect(await tabBarWhole(page)).toEqual([true, true, true, true, true]);
      expect(await lineCount(page, text)).toBeGreaterThan(5);
      expect(app.errors).toEqual([]);
    } finally {
      await app.close();
    }
  });

  it('wraps in list rows and in search hits instead of being cut at the edge', async () => {
    const app = await openWithRecords(rows, '#/');
    const { page } = app;
    try {
      await page.setViewportSize(phone);
      await page.locator('.numsection .row__body').first().waitFor();
      expect(await overflowingX(page, '.row__body')).toEqual([]);
      expect(await lineCount(page, '.numsection .row__body')).toBeGreaterThan(1);
      await page.getByRole('button', { name: '打开号码搜索' }).click();
      await page.getByPlaceholder('如 05、飞走、05 鸟（空格叠加）').fill('example');
      await page.getByRole('button', { name: '查看结果' }).click();
      await page.locator('.hits .row__body').waitFor();
      expect(await overflowingX(page, '.hits .row__body')).toEqual([]);
      expect(await lineCount(page, '.hits .row__body')).toBeGreaterThan(1);
      expect(await documentWidth(page)).toBe(phone.width);
    } finally {
      await app.close();
    }
  });

  it('wraps in the workbench drawer without a sideways scroll', async () => {
    const app = await openWithRecords(rows, '#/pc');
    const { page } = app;
    try {
      await page.setViewportSize(desktop);
      await page.locator('.rtable__open', { hasText: 'example' }).click();
      const drawer = page.getByRole('complementary', { name: '记录详情' });
      await drawer.locator('.detail__content').waitFor();
      expect(await overflowingX(page, '.pc__drawer, .pc__drawer .detail__content, .pc__drawer .tagchip')).toEqual([]);
      expect(await lineCount(page, '.pc__drawer .detail__content')).toBeGreaterThan(3);
    } finally {
      await app.close();
    }
  });

  it.each([
    ['phone', phone, '#/'],
    ['window minimum', windowMinimum, '#/pc'],
  ])('a query of 5,000 characters keeps the search opener low on the %s', async (_name, size, hash) => {
    const app = await openWithRecords(rows, hash);
    const { page } = app;
    try {
      await page.setViewportSize(size);
      await page.getByRole('button', { name: '打开号码搜索' }).click();
      await page.getByPlaceholder('如 05、飞走、05 鸟（空格叠加）').fill('鸟'.repeat(2500) + 'x'.repeat(2500));
      await page.locator('.sheet__actions .btn--primary').click();
      const opener = page.getByRole('button', { name: '打开号码搜索' });
      const box = (await opener.boundingBox())!;
      expect(box.height).toBeLessThan(120);
      expect(box.width).toBeLessThanOrEqual(size.width);
      expect(await documentWidth(page)).toBe(size.width);
      expect(await page.getByRole('button', { name: '清空', exact: true }).isVisible()).toBe(true);
    } finally {
      await app.close();
    }
  });
});

describe('the interface texts at the largest size', () => {
  it('break between words on the phone and keep "关闭" on one line', async () => {
    const app = await openWithRecords(rows, '#/');
    const { page } = app;
    try {
      await page.setViewportSize(phone);
      await useTextSize(page, 'xxlarge');
      await page.locator('.searchbar__placeholder').waitFor();
      expect(await midWordBreaks(page, '.searchbar__placeholder, .pagehead__desc, .chip, .tabbar__label')).toEqual([]);
      await page.getByRole('button', { name: '打开号码搜索' }).click();
      await page.locator('.sheet__close').waitFor();
      expect(await lineCount(page, '.sheet__close')).toBe(1);
      expect(await midWordBreaks(page, '.sheet__hint, .sheet__label, .sheet .chip, .sheet__status')).toEqual([]);
    } finally {
      await app.close();
    }
  });

  it('break between words in the reference panels', async () => {
    const app = await openApp({ hash: '#/docs', waitFor: '.docs' });
    const { page } = app;
    try {
      await page.setViewportSize(phone);
      await useTextSize(page, 'xxlarge');
      await page.locator('.docs__panel-meta').waitFor();
      expect(await midWordBreaks(page, '.docs__panel-meta, .pagehead__desc, .docs__tab, .acc__field dd')).toEqual([]);
    } finally {
      await app.close();
    }
  });
});

describe('the search field of the panel', () => {
  it.each([
    ['phone', phone, '#/'],
    ['window minimum', windowMinimum, '#/pc'],
  ])('keeps its clear button inside and shows its focus at the largest size on the %s', async (_name, size, hash) => {
    const app = await openWithRecords(rows, hash);
    const { page } = app;
    try {
      await page.setViewportSize(size);
      await useTextSize(page, 'xxlarge');
      await page.getByRole('button', { name: '打开号码搜索' }).click();
      await page.getByPlaceholder('如 05、飞走、05 鸟（空格叠加）').fill('鸟 05');
      const field = page.locator('.sheet__field');
      const clear = field.getByRole('button', { name: '清空' });
      const [outer, inner] = [(await field.boundingBox())!, (await clear.boundingBox())!];
      expect(inner.x).toBeGreaterThanOrEqual(outer.x);
      expect(inner.x + inner.width).toBeLessThanOrEqual(outer.x + outer.width);
      expect(await overflowingX(page, '.sheet__field')).toEqual([]);
      // The input draws no ring of its own; the field around it does.
      const ring = await field.evaluate((el) => {
        const cs = getComputedStyle(el);
        return cs.outlineStyle !== 'none' && parseFloat(cs.outlineWidth) >= 2;
      });
      expect(ring).toBe(true);
    } finally {
      await app.close();
    }
  });
});

describe('the workbench window', () => {
  it.each([
    ['desktop host', true],
    ['browser preview', false],
  ])('does not scroll as a whole in the %s', async (_name, host) => {
    const app = host ? await openWithRecords(rows, '#/pc') : await openApp({ hash: '#/pc' });
    const { page } = app;
    try {
      await page.setViewportSize(windowMinimum);
      await page.locator('.pc__pager').waitFor();
      const size = await page.evaluate(() => [document.documentElement.scrollHeight, document.documentElement.scrollWidth]);
      expect(size).toEqual([windowMinimum.height, windowMinimum.width]);
    } finally {
      await app.close();
    }
  });
});

describe('the workbench table beside the drawer', () => {
  it.each(['normal', 'xxlarge'] as const)(
    'keeps every row button in view and the content readable at the window minimum, text size %s',
    async (size) => {
      const app = await openWithRecords(rows, '#/pc');
      const { page } = app;
      try {
        await page.setViewportSize(windowMinimum);
        await useTextSize(page, size);
        await page.locator('.rtable__open', { hasText: '普通的一条' }).click();
        await page.getByRole('complementary', { name: '记录详情' }).waitFor();
        expect(await overflowingX(page, '.pc__table')).toEqual([]);
        const area = (await page.locator('.pc__table').boundingBox())!;
        for (const button of await page.locator('.rtable__ops .btn').all()) {
          const box = (await button.boundingBox())!;
          expect(box.x + box.width).toBeLessThanOrEqual(area.x + area.width);
        }
        // Room for a few words of the content, not just its first letter.
        const content = (await page.locator('.rtable__content').first().boundingBox())!;
        expect(content.width).toBeGreaterThanOrEqual(96);
      } finally {
        await app.close();
      }
    },
  );
  it('keeps a row on one line beside the drawer in the full window', async () => {
    const app = await openWithRecords(rows, '#/pc');
    const { page } = app;
    try {
      await page.setViewportSize(desktop);
      await page.locator('.rtable__open', { hasText: '普通的一条' }).click();
      await page.getByRole('complementary', { name: '记录详情' }).waitFor();
      const [edit, remove] = await page.locator('.rtable__ops').first().locator('.btn').all();
      expect((await remove.boundingBox())!.y).toBe((await edit.boundingBox())!.y);
      expect(await overflowingX(page, '.pc__table')).toEqual([]);
    } finally {
      await app.close();
    }
  });
});

describe('the workbench status line', () => {
  it('wraps a failure that quotes a long path inside the main area', async () => {
    const app = await openWithRecords(rows, '#/pc');
    const { page } = app;
    try {
      await page.setViewportSize(windowMinimum);
      await page.evaluate((word) => {
        window.__saveDialogPath = 'C:\\exports\\kq-almanac.json';
        window.__refuseFileWrite = `写入文件失败：C:\\Users\\${word}\\kq-almanac.json`;
      }, longWord);
      await page.getByRole('button', { name: '导出 JSON' }).click();
      const message = page.locator('.pc__message', { hasText: '导出失败：' });
      await message.waitFor();
      expect(await overflowingX(page, '.pc__main')).toEqual([]);
      const main = (await page.locator('.pc__main').boundingBox())!;
      const box = (await message.boundingBox())!;
      expect(box.x + box.width).toBeLessThanOrEqual(main.x + main.width);
      expect(await lineCount(page, '.pc__message')).toBeGreaterThan(1);
    } finally {
      await app.close();
    }
  });
});

// Small things a new user runs into: a count of nothing, a selection that
// still counts a deleted row, digits split by their highlight, a missing icon.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { openApp } from './harness';
import { answerDialog, manyRows, openWithRecords, row } from './records_fixture';
import { desktop, phone } from './layout_probe';

const search = async (page: Page, query: string) => {
  await page.getByRole('button', { name: '打开号码搜索' }).click();
  await page.getByPlaceholder('如 05、飞走、05 鸟（空格叠加）').fill(query);
  await page.locator('.sheet__actions .btn--primary').click();
};
const typeChip = (page: Page, label: string) =>
  page.locator('[aria-label="按号码分类筛选"]').getByRole('button', { name: new RegExp(label) });

describe('the page header count', () => {
  it.each([
    ['list', '#/', phone],
    ['workbench', '#/pc', desktop],
  ])('on the %s shows no count for nothing and the count otherwise', async (_name, hash, size) => {
    const cases: [string, (page: Page) => Promise<void>, string | null][] = [
      ['all records', async () => undefined, '3条'],
      ['a search without hits', (page) => search(page, '没有这个词'), null],
      ['a search with one hit', (page) => search(page, '第 2'), '1条'],
      ['an empty type', (page) => typeChip(page, '香术').click(), null],
    ];
    for (const [what, act, count] of cases) {
      const app = await openWithRecords(manyRows(3), hash);
      const { page } = app;
      try {
        await page.setViewportSize(size);
        await page.locator('.pagehead__desc', { hasNotText: '载入中…' }).waitFor();
        await act(page);
        const shown = await page.locator('.pagehead__count').allTextContents();
        expect([what, shown]).toEqual([what, count === null ? [] : [count]]);
      } finally {
        await app.close();
      }
    }
  });

  it.each([
    ['list', '#/', phone],
    ['workbench', '#/pc', desktop],
  ])('on the %s shows no count for an empty store', async (_name, hash, size) => {
    const app = await openWithRecords([], hash);
    const { page } = app;
    try {
      await page.setViewportSize(size);
      await page.locator('.pagehead__desc', { hasText: '还没有记录' }).waitFor();
      expect(await page.locator('.pagehead__count').count()).toBe(0);
    } finally {
      await app.close();
    }
  });
});

describe('the workbench selection', () => {
  it('forgets a selected row deleted by its own row button', async () => {
    const app = await openWithRecords(manyRows(3), '#/pc');
    const { page } = app;
    try {
      await page.setViewportSize(desktop);
      const rows = page.locator('.rtable tbody tr');
      await rows.nth(0).getByRole('checkbox').check();
      await rows.nth(1).getByRole('checkbox').check();
      expect(await page.locator('.pc__batch b').textContent()).toBe('已选 2 条');
      await rows.nth(0).getByRole('button', { name: '删除' }).click();
      await answerDialog(page, '删除');
      await page.locator('.pc__message', { hasText: '已删除 1 条（墓碑）' }).waitFor();
      expect(await page.locator('.pc__batch b').textContent()).toBe('已选 1 条');
      await page.locator('.pc__batch').getByRole('button', { name: '删除' }).click();
      expect(await page.locator('.dialog__message').textContent()).toBe('删除选中的 1 条？只产生墓碑，旧备份不会把它们复活。');
    } finally {
      await app.close();
    }
  });
});

describe('a number badge in the search hits', () => {
  it.each([
    ['5', '05'],
    ['0', '10'],
  ])('marks the digit %s of %s without a gap between the digits', async (query, number) => {
    const app = await openWithRecords([row({ id: 'rec.n', shu: Number(number), content: '没有数字', source: null })], '#/');
    const { page } = app;
    try {
      await page.setViewportSize(phone);
      await search(page, query);
      const badge = page.locator('.hits .row__num');
      await badge.locator('mark').waitFor();
      expect(await badge.textContent()).toBe(number);
      const gap = await badge.evaluate((el) => {
        // The glyph boxes of the two digits, whichever element holds each.
        const boxes: DOMRect[] = [];
        const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
        for (let n = walker.nextNode(); n; n = walker.nextNode()) {
          for (let i = 0; i < n.textContent!.length; i++) {
            const r = document.createRange();
            r.setStart(n, i);
            r.setEnd(n, i + 1);
            boxes.push(r.getBoundingClientRect());
          }
        }
        return boxes[1].left - boxes[0].right;
      });
      expect(Math.abs(gap)).toBeLessThan(0.5);
    } finally {
      await app.close();
    }
  });
});

describe('the page icon', () => {
  it.each(['#/', '#/pc'])('loads with %s and nothing the page asks for is missing', async (hash) => {
    const failed: string[] = [];
    const app = await openApp({
      hash,
      beforeLoad: async (page) => page.on('response', (r) => r.status() >= 400 && failed.push(`${r.status()} ${r.url()}`)),
    });
    const { page } = app;
    try {
      const icon = await page.evaluate(async () => {
        const link = document.querySelector<HTMLLinkElement>('link[rel~="icon"]');
        if (!link) return null;
        const r = await fetch(link.href);
        return { status: r.status, type: r.headers.get('content-type'), size: (await r.arrayBuffer()).byteLength };
      });
      expect(icon?.status).toBe(200);
      expect(icon?.type).toMatch(/^image\//);
      expect(icon!.size).toBeGreaterThan(100);
      // A page that names no icon gets asked for /favicon.ico, which is not there.
      await page.waitForTimeout(300);
      expect(failed).toEqual([]);
    } finally {
      await app.close();
    }
  });
});

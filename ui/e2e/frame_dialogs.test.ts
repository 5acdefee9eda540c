// The dialog service in Chromium, reached through the test-only hook that the
// page exposes when a flag is set before its scripts run.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { openApp, type OpenApp } from './harness';

let app: OpenApp;
let page: Page;

beforeAll(async () => {
  app = await openApp({
    hash: '#/settings',
    waitFor: '[aria-label="主导航"]',
    beforeLoad: (p) => p.addInitScript(() => ((window as { __veydraExposeDialogs?: boolean }).__veydraExposeDialogs = true)),
  });
  page = app.page;
  await page.waitForFunction(() => (window as { __veydraDialogs?: unknown }).__veydraDialogs !== undefined);
});
afterAll(() => app.close());

// Starts a call without waiting for its answer; the answers land in window.__answers.
const ask = (code: string) =>
  page.evaluate((c) => {
    const w = window as unknown as { __answers: unknown[]; __veydraDialogs: unknown };
    w.__answers ??= [];
    const call = new Function('d', `return ${c}`) as (d: unknown) => Promise<unknown>;
    void call(w.__veydraDialogs).then((v) => w.__answers.push(v === undefined ? 'done' : v));
  }, code);
const answers = () => page.evaluate(() => (window as unknown as { __answers: unknown[] }).__answers.splice(0));
const focused = () => page.evaluate(() => document.activeElement?.textContent ?? document.activeElement?.tagName);
const nextAnswers = async (n: number) => {
  await page.waitForFunction((k) => ((window as unknown as { __answers?: unknown[] }).__answers ?? []).length >= k, n);
  return answers();
};

describe('dialogs', () => {
  it('a confirmation opens with the focus on cancel and Enter answers no; focus goes back', async () => {
    await page.locator('[aria-label="主导航"]').getByRole('button', { name: '术普' }).focus();
    await ask("d.confirm('删除这条记录？', { danger: true, confirmLabel: '删除' })");
    const dialog = page.getByRole('dialog');
    await dialog.waitFor();
    expect(await focused()).toBe('取消');
    expect(await page.evaluate(() => document.body.classList.contains('dialog-open'))).toBe(true);
    expect(await page.locator('.btn--primary').getAttribute('class')).toContain('btn--danger');
    await page.keyboard.press('Enter');
    expect(await nextAnswers(1)).toEqual([false]);
    await dialog.waitFor({ state: 'detached' });
    expect(await page.evaluate(() => document.body.classList.contains('dialog-open'))).toBe(false);
    expect(await focused()).toBe('术普');
  });

  it('two confirmations queue: one at a time, each with its own answer', async () => {
    await ask("d.confirm('第一个？')");
    await ask("d.confirm('第二个？')");
    await page.getByRole('dialog').waitFor();
    expect(await page.getByRole('dialog').count()).toBe(1);
    expect(await page.locator('.dialog__message').textContent()).toBe('第一个？');
    await page.getByRole('dialog').getByRole('button', { name: '确定' }).click();
    expect(await nextAnswers(1)).toEqual([true]);
    await page.waitForFunction(() => document.querySelector('.dialog__message')?.textContent === '第二个？');
    expect(await focused()).toBe('取消');
    await page.keyboard.press('Escape');
    expect(await nextAnswers(1)).toEqual([false]);
    expect(await page.getByRole('dialog').count()).toBe(0);
  });

  it('Tab and Shift+Tab wrap inside the dialog', async () => {
    await ask("d.prompt('标签名', '鸟')");
    await page.getByRole('dialog').waitFor();
    expect(await page.evaluate(() => document.activeElement?.className)).toBe('dialog__input');
    await page.keyboard.press('Tab');
    expect(await focused()).toBe('取消');
    await page.keyboard.press('Tab');
    expect(await focused()).toBe('确定');
    await page.keyboard.press('Tab');
    expect(await page.evaluate(() => document.activeElement?.className)).toBe('dialog__input');
    await page.keyboard.press('Shift+Tab');
    expect(await focused()).toBe('确定');
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Shift+Tab');
    expect(await focused()).toBe('确定');
    // Enter on the primary button answers the current text
    await page.keyboard.press('Enter');
    expect(await nextAnswers(1)).toEqual(['鸟']);
  });

  it('a prompt answers the typed text on Enter, also the empty text; the backdrop cancels an alert', async () => {
    await ask("d.prompt('标签名', 'x')");
    await page.getByRole('dialog').waitFor();
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Enter');
    expect(await nextAnswers(1)).toEqual(['']);
    await ask("d.alert('已导出')");
    await page.getByRole('alertdialog').waitFor();
    expect(await page.locator('.dialog button').allTextContents()).toEqual(['知道了']);
    await page.mouse.click(5, 5);
    expect(await nextAnswers(1)).toEqual(['done']);
  });

  it('the page behind does not scroll while a dialog is shown', async () => {
    await ask("d.confirm('继续？')");
    await page.getByRole('dialog').waitFor();
    expect(await page.evaluate(() => getComputedStyle(document.body).overflow)).toBe('hidden');
    await page.keyboard.press('Escape');
    expect(await nextAnswers(1)).toEqual([false]);
  });
});

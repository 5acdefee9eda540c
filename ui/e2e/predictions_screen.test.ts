// The prediction screen in Chromium, used as a person would: add, filter,
// edit, open the detail, pick the record behind a number, delete; the back
// button closing the editor and the detail level by level; stored documents
// that are damaged, and a storage that refuses the write.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { answerDialog, dialog, openWithRecords, row } from './records_fixture';

const K = 'kq-almanac.predictions.v1';
const C = 'kq-almanac.prediction-choices.v1';

const count = (page: Page) => page.locator('.pagehead__count').textContent();
const filter = (page: Page, name: RegExp) => page.getByRole('group', { name: '推算类型' }).getByRole('button', { name });
const rows = (page: Page) => page.locator('.predrow');
const rowTexts = (page: Page) => rows(page).locator('.predrow__open').allTextContents();
const box = (page: Page, role: '平码' | '特码', i: number) => page.getByRole('textbox', { name: `${role}第 ${i} 位` });
const errorLine = (page: Page) => page.locator('.predform__error');

async function typeNumbers(page: Page, flat: string[], special: string[]) {
  for (const [i, v] of flat.entries()) await box(page, '平码', i + 1).fill(v);
  for (const [i, v] of special.entries()) await box(page, '特码', i + 1).fill(v);
}

async function addPrediction(page: Page, type: string, flat: string[], special: string[]) {
  await page.getByRole('button', { name: '新增推算' }).click();
  await page.getByRole('group', { name: '选择类型' }).getByRole('button', { name: type }).click();
  await typeNumbers(page, flat, special);
  await page.getByRole('button', { name: '确定' }).click();
  await page.locator('.predform').waitFor({ state: 'detached' });
}

const seeded = (predictions: unknown, choices?: unknown) => ({
  [K]: typeof predictions === 'string' ? predictions : JSON.stringify(predictions),
  ...(choices !== undefined ? { [C]: JSON.stringify(choices) } : {}),
});
const stored = (page: Page, key: string) => page.evaluate((k) => localStorage.getItem(k), key);

describe('prediction list and editor', () => {
  it('starts empty, adds one of each type and lists them newest first under each filter', async () => {
    const app = await openWithRecords([], '#/predictions');
    const { page } = app;
    try {
      await page.locator('.predempty').waitFor();
      expect(await count(page)).toBe('0 组');
      expect(await page.getByRole('group', { name: '推算类型' }).getByRole('button').allTextContents()).toEqual([
        '全部 0',
        '澳术 0',
        '香术 0',
        '福术 0',
        '体术 0',
      ]);
      expect(await page.locator('.predempty__title').textContent()).toBe('还没有推算记录');
      expect(await page.locator('.predempty__hint').textContent()).toBe('选一个类型，录一组号码存下来。');
      await filter(page, /福术/).click();
      expect(await page.locator('.predempty__title').textContent()).toBe('还没有推算记录');
      await filter(page, /全部/).click();

      await addPrediction(page, '澳术', ['1', '20', '21', '23', '22', '2'], ['7']);
      await addPrediction(page, '香术', ['3', '4', '5', '6', '7', '8'], ['49']);
      await addPrediction(page, '福术', ['1', '2', '3', '4', '5', '33'], ['16']);
      await addPrediction(page, '体术', ['9', '10', '12', '14', '18'], ['11', '12']);

      expect(await count(page)).toBe('4 组');
      const texts = await rowTexts(page);
      // Each row: the type, the numbers with the separator, the short time (this year: no year).
      expect(texts.map((t) => t.replace(/\d\d-\d\d \d\d:\d\d$/, ''))).toEqual([
        '体术0910121418---1112',
        '福术010203040533---16',
        '香术030405060708---49',
        '澳术012021232202---07',
      ]);
      for (const [name, first] of [
        [/澳术/, '澳术'],
        [/香术/, '香术'],
        [/福术/, '福术'],
        [/体术/, '体术'],
      ] as const) {
        await filter(page, name).click();
        expect(await count(page)).toBe('1 组');
        expect(await rows(page).locator('.predrow__type').allTextContents()).toEqual([first]);
        expect(await filter(page, name).getAttribute('aria-pressed')).toBe('true');
      }
      await filter(page, /全部/).click();
      expect(await page.getByRole('group', { name: '推算类型' }).getByRole('button').allTextContents()).toEqual([
        '全部 4',
        '澳术 1',
        '香术 1',
        '福术 1',
        '体术 1',
      ]);
      const list = JSON.parse((await stored(page, K))!) as { type: string; flat: number[]; id: string }[];
      expect(list.map((p) => p.type)).toEqual(['dlt', 'fc', 'hk', 'aomen']);
      expect(list[3].flat).toEqual([1, 20, 21, 23, 22, 2]);
      expect(list.every((p) => /^pred\.[0-9a-z]+$/.test(p.id))).toBe(true);
      expect(app.errors).toEqual([]);
    } finally {
      await app.close();
    }
  });

  it('shows the messages of the editor in their order and keeps the boxes as typed', async () => {
    const app = await openWithRecords([], '#/predictions');
    const { page } = app;
    try {
      await page.getByRole('button', { name: '新增推算' }).click();
      expect(await page.getByRole('heading', { name: '新增推算' }).count()).toBe(1);
      await page.getByRole('group', { name: '选择类型' }).getByRole('button', { name: '体术' }).click();
      expect(await page.locator('.predform__hint').textContent()).toBe('5 个平码 + 2 个特码');
      expect(await page.locator('.predform__box').count()).toBe(7);
      await box(page, '平码', 1).fill('3');
      await page.getByRole('group', { name: '选择类型' }).getByRole('button', { name: '福术' }).click();
      expect(await page.locator('.predform__hint').textContent()).toBe('6 个平码 + 1 个特码');
      expect(await page.locator('.predform__box').count()).toBe(7);
      expect(await box(page, '平码', 1).inputValue()).toBe('');
      expect(await box(page, '平码', 1).getAttribute('placeholder')).toBe('01');
      expect(await box(page, '平码', 1).getAttribute('inputmode')).toBe('numeric');

      // Only up to two decimal digits stay; full-width digits count as digits.
      await box(page, '平码', 1).pressSequentially('a1b2c3');
      expect(await box(page, '平码', 1).inputValue()).toBe('12');
      await box(page, '平码', 2).fill('０５');
      expect(await box(page, '平码', 2).inputValue()).toBe('05');

      const cases: [string[], string[], string][] = [
        [['1', '2', '3', '4', '5', ''], ['1'], '请把号码填满，每格两位'],
        [['1', '2', '3', '4', '5', ' '], ['1'], '请把号码填满，每格两位'],
        [['1', '2', '3', '4', '5', '34'], ['17'], '平码必须在 01–33 之间'],
        [['1', '1', '3', '4', '5', '6'], ['17'], '特码必须在 01–16 之间'],
        [['1', '1', '3', '4', '5', '6'], ['16'], '平码不能重复'],
        [['0', '2', '3', '4', '5', '6'], ['16'], '平码必须在 01–33 之间'],
      ];
      for (const [flat, special, message] of cases) {
        await typeNumbers(page, flat, special);
        await page.getByRole('button', { name: '确定' }).click();
        expect(await errorLine(page).textContent()).toBe(message);
        expect(await box(page, '特码', 1).inputValue()).toBe(special[0]);
      }
      // Typing clears the message; Enter in a box submits.
      await box(page, '平码', 1).fill('01');
      expect(await errorLine(page).count()).toBe(0);
      await box(page, '平码', 1).press('Enter');
      await page.locator('.predform').waitFor({ state: 'detached' });
      expect(await rows(page).locator('.predball').allTextContents()).toEqual(['01', '02', '03', '04', '05', '06', '16']);
    } finally {
      await app.close();
    }
  });

  it('edits a prediction from its row, with the type fixed, and says when it is gone', async () => {
    const p = { id: 'pred.a1', type: 'aomen', flat: [1, 2, 3, 4, 5, 6], special: [7], created_at: '2026-12-01T06:00:00.000Z' };
    const app = await openWithRecords(
      [],
      '#/predictions',
      [],
      seeded([p], { 'pred.a1': { 'flat-0': 'rec.x', 'flat-2': 'rec.y' } }),
    );
    const { page } = app;
    try {
      await page.getByRole('button', { name: '编辑这组推算' }).click();
      expect(await page.getByRole('heading', { name: '修改推算' }).count()).toBe(1);
      expect(await page.getByRole('group', { name: '选择类型' }).getByRole('button', { disabled: true }).count()).toBe(4);
      expect(await box(page, '平码', 3).inputValue()).toBe('03');
      await box(page, '平码', 3).fill('9');
      await page.getByRole('button', { name: '确定' }).click();
      await page.locator('.predform').waitFor({ state: 'detached' });
      expect(await rows(page).locator('.predball').allTextContents()).toEqual(['01', '02', '09', '04', '05', '06', '07']);
      // The choice of the changed number is gone; the other one stays marked.
      expect(await rows(page).locator('.predball--chosen').allTextContents()).toEqual(['01']);
      expect(JSON.parse((await stored(page, C))!)).toEqual({ 'pred.a1': { 'flat-0': 'rec.x' } });

      await page.getByRole('button', { name: '编辑这组推算' }).click();
      await page.evaluate((k) => localStorage.setItem(k, '[]'), K);
      await box(page, '平码', 1).fill('11');
      await page.getByRole('button', { name: '确定' }).click();
      expect(await errorLine(page).textContent()).toBe('这组推算已不存在，可能刚被删除');
      expect(await box(page, '平码', 1).inputValue()).toBe('11');
      expect(await stored(page, K)).toBe('[]');
    } finally {
      await app.close();
    }
  });

  it('deletes after asking, with the numbers in the question', async () => {
    const p = { id: 'pred.d', type: 'dlt', flat: [9, 10, 12, 14, 18], special: [11, 12], created_at: '2026-12-01T06:00:00.000Z' };
    const app = await openWithRecords([], '#/predictions', [], seeded([p], { 'pred.d': { 'flat-0': 'rec.1' } }));
    const { page } = app;
    try {
      await page.getByRole('button', { name: '删除这组推算' }).click();
      expect(await dialog(page).locator('.dialog__message').textContent()).toBe('删除这组推算「09 10 12 14 18 --- 11 12」？');
      expect(await dialog(page).locator('.btn--danger').textContent()).toBe('删除');
      await page.keyboard.press('Enter');
      await dialog(page).waitFor({ state: 'detached' });
      expect(await rows(page).count()).toBe(1);
      await page.getByRole('button', { name: '删除这组推算' }).click();
      await answerDialog(page, '删除');
      await page.locator('.predempty').waitFor();
      expect(await count(page)).toBe('0 组');
      expect([await stored(page, K), await stored(page, C)]).toEqual(['[]', '{}']);
    } finally {
      await app.close();
    }
  });

  it.each([
    ['not JSON', '[{"id":'],
    ['an object', '{"pred.a":{}}'],
    [
      'malformed elements, unknown types, repeats and texts',
      JSON.stringify([
        null,
        7,
        { id: 'x' },
        { id: 'pred.t', type: 'ssq', flat: [1, 2, 3, 4, 5, 6], special: [1], created_at: '2026-12-01T00:00:00.000Z' },
        { id: 'pred.s', type: 'hk', flat: ['1', '2', '3', '4', '5', '6'], special: [1], created_at: '2026-12-01T00:00:00.000Z' },
        { id: 'pred.ok', type: 'hk', flat: [1, 2, 3, 4, 5, 6], special: [1], created_at: '2026-12-02T00:00:00.000Z' },
        { id: 'pred.ok', type: 'fc', flat: [1, 2, 3, 4, 5, 6], special: [1], created_at: '2026-12-03T00:00:00.000Z' },
      ]),
    ],
  ])('a stored list that is %s still shows the screen', async (_note, text) => {
    const app = await openWithRecords([], '#/predictions', [], seeded(text, 'x'));
    const { page } = app;
    try {
      await page.locator('.pagehead__title').waitFor();
      const valid = text.includes('pred.ok') ? 1 : 0;
      expect(await count(page)).toBe(`${valid} 组`);
      expect(await rows(page).count()).toBe(valid);
      if (valid) expect(await rows(page).locator('.predrow__type').textContent()).toBe('香术');
      expect(app.errors).toEqual([]);
    } finally {
      await app.close();
    }
  });

  it('lists 10,000 stored predictions and draws them a page at a time', async () => {
    const list = Array.from({ length: 10_000 }, (_, i) => ({
      id: `pred.${i}`,
      type: 'aomen',
      flat: [1, 2, 3, 4, 5, 6],
      special: [1 + (i % 49)],
      created_at: new Date(Date.UTC(2026, 0, 1) + i * 60_000).toISOString(),
    }));
    const app = await openWithRecords([], '#/predictions', [], seeded(list));
    const { page } = app;
    try {
      await rows(page).first().waitFor();
      expect(await count(page)).toBe('10000 组');
      expect(await rows(page).count()).toBe(100);
      await page.getByRole('button', { name: /显示更多/ }).click();
      expect(await rows(page).count()).toBe(200);
    } finally {
      await app.close();
    }
  });

  it('keeps a change the storage refused for this run and says it is not saved', async () => {
    const app = await openWithRecords([], '#/predictions');
    const { page } = app;
    try {
      await page.locator('.predempty').waitFor();
      await page.evaluate(() => {
        const chunk = 'x'.repeat(512 * 1024);
        for (let size = chunk.length, n = 0; size >= 1; size >>= 1) {
          try {
            for (;;) localStorage.setItem(`filler.${n++}`, chunk.slice(0, size));
          } catch {
            /* full at this size */
          }
        }
      });
      await addPrediction(page, '香术', ['1', '2', '3', '4', '5', '6'], ['7']);
      expect(await page.getByRole('status').textContent()).toBe(
        '这次改动没能保存到这台设备（存储空间已满或被拒绝）。本次使用中仍然有效，关闭程序后会丢失。',
      );
      expect(await rows(page).count()).toBe(1);
      expect(await stored(page, K)).toBeNull();
      await page.evaluate(() => {
        for (const k of Object.keys(localStorage)) if (k.startsWith('filler.')) localStorage.removeItem(k);
      });
      await page.getByRole('button', { name: '删除这组推算' }).click();
      await answerDialog(page, '取消');
      await addPrediction(page, '澳术', ['1', '2', '3', '4', '5', '6'], ['7']);
      expect(await page.getByRole('status').count()).toBe(0);
      expect(JSON.parse((await stored(page, K))!)).toHaveLength(2);
    } finally {
      await app.close();
    }
  });
});

const records = [
  row({ id: 'rec.new', shu: 5, content: '门前五只麻雀', source: '澳术平码 05', occurred_at: '2026-11-20T12:00:00.000Z' }),
  row({
    id: 'rec.draw',
    shu: 5,
    content: '整期里有 05',
    source: '澳门 01.02.03.04.05.06.07',
    occurred_at: '2026-11-10T12:00:00.000Z',
  }),
  row({ id: 'rec.hk', shu: 5, content: '香港的 05', source: '香港平码 05' }),
  row({ id: 'rec.sp', shu: 7, content: '特码七', source: '澳术特码 07', occurred_at: null }),
];
const pred = { id: 'pred.p', type: 'aomen', flat: [5, 1, 2, 3, 4, 6], special: [7], created_at: '2026-12-01T06:00:00.000Z' };

describe('prediction detail', () => {
  it('picks the record behind a number written through the record screens, and finds it again', async () => {
    const app = await openWithRecords([], '#/new?type=aomen&role=flat&number=5', [], seeded([pred]));
    const { page } = app;
    try {
      await page.getByPlaceholder('看到什么、听到什么，一两行就够').fill('院子里五只麻雀');
      await page.getByRole('button', { name: '保存' }).click();
      await page.waitForFunction(() => location.hash.startsWith('#/r/'));
      await page.getByRole('navigation', { name: '主导航' }).getByRole('button', { name: '推算' }).click();
      await rows(page).first().click();

      expect(await page.locator('.preddetail__type').textContent()).toBe('澳术');
      expect(await page.locator('.preddetail__line').textContent()).toBe('05 01 02 03 04 06 --- 07');
      const heads = page.locator('.predsec__head');
      expect(await heads.count()).toBe(7);
      expect(await heads.nth(0).textContent()).toBe('05平码1 条来源');
      expect(await heads.nth(1).textContent()).toBe('01平码暂无来源');
      expect(await heads.nth(6).textContent()).toBe('07特码暂无来源');
      await heads.nth(1).click();
      expect(await page.locator('.predsec__none').textContent()).toBe('这个号码还没有来源记录。');
      await heads.nth(0).click();
      expect(await heads.nth(1).getAttribute('aria-expanded')).toBe('false');
      expect(await heads.nth(0).getAttribute('aria-expanded')).toBe('true');
      expect(await page.locator('.predcard__content').allTextContents()).toEqual(['院子里五只麻雀']);
      await page.locator('.predcard').getByRole('button', { name: '确定' }).click();
      expect(await page.locator('.predcard__bar span').textContent()).toBe('已选这条描述');
      expect(await page.locator('.predsec--chosen .predsec__n').allTextContents()).toEqual(['05']);

      // Leave the screen and come back: the choice is there.
      await page.getByRole('navigation', { name: '主导航' }).getByRole('button', { name: '观象' }).click();
      await page.waitForFunction(() => location.hash === '#/');
      await page.getByRole('navigation', { name: '主导航' }).getByRole('button', { name: '推算' }).click();
      // The rows can paint before the saved choices are read back.
      await expect.poll(() => rows(page).locator('.predball--chosen').allTextContents()).toEqual(['05']);
      await rows(page).first().locator('.predrow__open').click();
      await page.locator('.predsec__head').first().click();
      expect(await page.locator('.predcard--chosen .predcard__content').textContent()).toBe('院子里五只麻雀');
      await page.getByRole('button', { name: '重新选择' }).click();
      expect(await page.locator('.predcard').count()).toBe(1);
      expect(await page.locator('.predsec--chosen').count()).toBe(0);
      expect(await stored(page, C)).toBe('{}');
      expect(app.errors).toEqual([]);
    } finally {
      await app.close();
    }
  });

  it('lists candidates newest first, shows a stale choice as not chosen, and opens a record', async () => {
    const app = await openWithRecords(records, '#/predictions', [], seeded([pred], { 'pred.p': { 'flat-0': 'rec.deleted' } }));
    const { page } = app;
    try {
      // The list still marks the number whose record is gone.
      expect(await rows(page).locator('.predball--chosen').allTextContents()).toEqual(['05']);
      await rows(page).first().locator('.predrow__open').click();
      const heads = page.locator('.predsec__head');
      await page.waitForFunction(() => document.querySelector('.predsec__count')?.textContent === '2 条来源');
      expect(await page.locator('.predsec--chosen').count()).toBe(0);
      expect(await heads.nth(6).textContent()).toBe('07特码1 条来源');
      await heads.nth(0).click();
      expect(await page.locator('.predcard__content').allTextContents()).toEqual(['门前五只麻雀', '整期里有 05']);
      expect(await page.locator('.predcard__meta').first().textContent()).toMatch(/^052026-11-20 \d\d:\d\d$/);
      await heads.nth(6).click();
      expect(await page.locator('.predcard__meta').textContent()).toBe('07');
      await page.getByRole('button', { name: '查看记录' }).click();
      await page.waitForFunction(() => location.hash === '#/r/rec.sp');
    } finally {
      await app.close();
    }
  });

  it('deletes from the detail after asking and returns to the list', async () => {
    const app = await openWithRecords(records, '#/predictions', [], seeded([pred]));
    const { page } = app;
    try {
      await rows(page).first().locator('.predrow__open').click();
      await page.getByRole('button', { name: '删除', exact: true }).click();
      expect(await dialog(page).locator('.dialog__message').textContent()).toBe('删除这组推算「05 01 02 03 04 06 --- 07」？');
      await answerDialog(page, '删除');
      await page.locator('.predempty').waitFor();
      expect(await stored(page, K)).toBe('[]');
    } finally {
      await app.close();
    }
  });
});

describe('keyboard only', () => {
  const focused = (page: Page) =>
    page.evaluate(() => {
      const el = document.activeElement as HTMLElement | null;
      return el ? (el.getAttribute('aria-label') ?? el.textContent) : null;
    });

  it('adds, opens, chooses and comes back without a pointer', async () => {
    const app = await openWithRecords(records, '#/predictions');
    const { page } = app;
    try {
      await page.locator('.predempty').waitFor();
      await page.getByRole('button', { name: '新增推算' }).focus();
      await page.keyboard.press('Enter');
      expect(await focused(page)).toBe('平码第 1 位');
      for (const n of ['5', '1', '2', '3', '4', '6']) {
        await page.keyboard.type(n);
        await page.keyboard.press('Tab');
      }
      expect(await focused(page)).toBe('特码第 1 位');
      await page.keyboard.type('7');
      await page.keyboard.press('Enter');
      await rows(page).first().waitFor();
      expect(await focused(page)).toBe('新增推算');
      // Through the filters to the row, which opens on Space.
      for (let i = 0; i < 6; i++) await page.keyboard.press('Tab');
      expect(await focused(page)).toMatch(/^澳术0501020304/);
      await page.keyboard.press('Space');
      await page.locator('.preddetail').waitFor();
      expect(await focused(page)).toBe('返回推算');
      for (let i = 0; i < 3; i++) await page.keyboard.press('Tab');
      expect(await focused(page)).toMatch(/^05平码/);
      await page.waitForFunction(() => document.querySelector('.predsec__count')?.textContent === '2 条来源');
      await page.keyboard.press('Enter');
      await page.keyboard.press('Tab');
      expect(await focused(page)).toBe('确定');
      await page.keyboard.press('Enter');
      await page.locator('.predcard--chosen').waitFor();
      await page.getByRole('button', { name: '返回推算' }).focus();
      await page.keyboard.press('Enter');
      await page.locator('.predrows').waitFor();
      expect(await focused(page)).toMatch(/^澳术/);
      expect(await rows(page).locator('.predball--chosen').allTextContents()).toEqual(['05']);
    } finally {
      await app.close();
    }
  });
});

describe('the back button and the overlay levels', () => {
  const back = (page: Page) => page.evaluate(() => history.back());
  // The screen takes its own entries off with an asynchronous history step; a
  // back press sent before that step lands would race it, as no hand can.
  const afterOwnStepBack = async (page: Page, act: () => Promise<void>) => {
    await page.evaluate(() => {
      const w = window as unknown as { __popped: Promise<void> };
      w.__popped = new Promise((done) => addEventListener('popstate', () => done(), { once: true }));
    });
    await act();
    await page.evaluate(() => (window as unknown as { __popped: Promise<void> }).__popped);
  };
  const level = async (page: Page) =>
    (await page.locator('.predform').count()) ? 'editor' : (await page.locator('.preddetail').count()) ? 'detail' : 'list';

  it('closes the editor, then the detail, then leaves the screen', async () => {
    const app = await openWithRecords(records, '#/', [], seeded([pred]));
    const { page } = app;
    try {
      await page.getByRole('navigation', { name: '主导航' }).getByRole('button', { name: '推算' }).click();
      // Editor opened from the row: back shows the prediction's detail, then the list.
      await page.getByRole('button', { name: '编辑这组推算' }).click();
      await box(page, '平码', 2).fill('44');
      await back(page);
      await page.locator('.preddetail').waitFor();
      expect(await page.locator('.preddetail__line').textContent()).toBe('05 01 02 03 04 06 --- 07');
      await back(page);
      await page.locator('.predrows').waitFor();
      // From the detail: 修改号码, back, back.
      await rows(page).first().locator('.predrow__open').click();
      await page.getByRole('button', { name: '修改号码' }).click();
      await page.locator('.predform').waitFor();
      expect(await level(page)).toBe('editor');
      await back(page);
      await page.locator('.preddetail').waitFor();
      await back(page);
      await page.locator('.predrows').waitFor();
      // A new prediction's editor is one level; saving it takes its entry away too.
      await page.getByRole('button', { name: '新增推算' }).click();
      await back(page);
      await page.locator('.predrows').waitFor();
      await addPrediction(page, '澳术', ['1', '2', '3', '4', '5', '6'], ['9']);
      // The screen's own steps (cancel, 返回推算) leave no entry behind: back leaves the screen.
      await rows(page).first().locator('.predrow__open').click();
      await afterOwnStepBack(page, () => page.getByRole('button', { name: '返回推算' }).click());
      await page.getByRole('button', { name: '编辑这组推算' }).first().click();
      await afterOwnStepBack(page, () => page.getByRole('button', { name: '取消' }).click());
      await page.locator('.predrows').waitFor();
      await back(page);
      await page.waitForFunction(() => location.hash === '#/');
      // The numbers, not the text: a saved time can hold the digits 44 too.
      const saved = JSON.parse((await stored(page, K)) ?? '[]') as { flat: number[]; special: number[] }[];
      expect(saved.flatMap((p) => [...p.flat, ...p.special])).not.toContain(44);
      expect(app.errors).toEqual([]);
    } finally {
      await app.close();
    }
  });

  it("the phone's back key and the frame's back step close the top level first", async () => {
    const app = await openWithRecords(records, '#/', [], seeded([pred]), {
      // A phone shell: the back key arrives as a `backbutton` event.
      beforeLoad: (p) =>
        p.addInitScript(() => {
          (navigator as unknown as { app: object }).app = {
            exitApp: () => ((window as unknown as { __exited: boolean }).__exited = true),
          };
        }),
    });
    const { page } = app;
    const backKey = () => page.evaluate(() => document.dispatchEvent(new Event('backbutton', { cancelable: true })));
    try {
      await page.getByRole('navigation', { name: '主导航' }).getByRole('button', { name: '推算' }).click();
      await page.getByRole('button', { name: '编辑这组推算' }).click();
      await backKey();
      await page.locator('.preddetail').waitFor();
      await backKey();
      await page.locator('.predrows').waitFor();
      // Longer than the back step's check: the screen is still shown.
      await page.waitForTimeout(500);
      expect(await page.evaluate(() => location.hash)).toBe('#/predictions');
      expect(await level(page)).toBe('list');
      await backKey();
      await page.waitForFunction(() => location.hash === '#/');
      expect(await page.evaluate(() => (window as unknown as { __exited?: boolean }).__exited ?? false)).toBe(false);
      expect(app.errors).toEqual([]);
    } finally {
      await app.close();
    }
  });
});

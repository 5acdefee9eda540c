// The online editor page in Debian's Chromium against the real veydra-backup
// on loopback with TLS: the page the service embeds, signing in, the file
// list with an uploaded backup, reading and searching, edits saved back
// (read again from the service), files made, imported, exported and deleted,
// and two editors on one file kept apart by the lock.
import { mkdirSync, readFileSync } from 'node:fs';
import { request } from 'node:https';
import { fileURLToPath } from 'node:url';
import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { canRunService, eventually, startBackupService, testKey, testPassphrase, type RunningService } from './backup_service';
import { chromiumPath } from './harness';

const artifacts = fileURLToPath(new URL('../../test-artifacts/', import.meta.url));
const hostile = '<img src=x onerror="window.hacked=1">';

type Json = Record<string, unknown>;
interface Row extends Json {
  content?: unknown;
  shu?: unknown;
}

/** An export document: `rows` as given, a source table for the draws. */
function exportDocument(rows: unknown[]): Json {
  return {
    format: 'kq-almanac-kb',
    version: 1,
    exported_at: '2026-11-20T08:00:00.000Z',
    app_version: 'v1.1.0',
    sources: [
      { id: 'src.001', text: '香港特码 08' },
      { id: 'src.002', text: '福彩 03.07.12.19.25.31.09' },
    ],
    records: rows,
  };
}

/** 120 live records (one of them hostile), two tombstones and three unusable rows. */
function backupRows(): unknown[] {
  const rows: unknown[] = [];
  for (let i = 0; i < 120; i++) {
    const shu = i % 50;
    rows.push({
      id: `rec.${i}`,
      content: i === 3 ? `${hostile}门口三只鸟` : i === 9 ? '第7只喜鹊飞走了' : `门口的麻雀（${'甲乙丙丁戊己庚辛壬癸'[i % 10]}）`,
      shu,
      tags: i % 4 === 0 ? ['鸟', '晨间'] : [],
      date: `2026-10-${String((i % 28) + 1).padStart(2, '0')}`,
      ...(i === 8 ? { source_id: 'src.001', content: '天下雨，香港那边8只白鹭' } : {}),
    });
  }
  rows.push(
    { content: '早就删了', shu: 1, deleted_at: '2026-01-01T00:00:00.000Z' },
    { content: '也删了', shu: 2, deleted: true },
  );
  rows.push(7, { content: '   ', shu: 3 }, { content: '数不对', shu: '7a' });
  return rows;
}

describe.skipIf(!canRunService)('the online editor page', () => {
  let service: RunningService;
  let browser: Browser;
  let ca: Buffer;
  const contexts: BrowserContext[] = [];

  /** A request to the service, trusting only the test certificate. */
  function call(
    method: string,
    path: string,
    body?: unknown,
    headers: Record<string, string> = {},
  ): Promise<{ status: number; json: Json }> {
    return new Promise((done, fail) => {
      const text = body === undefined ? undefined : JSON.stringify(body);
      const req = request(
        `${service.origin}${path}`,
        {
          method,
          ca,
          headers: {
            ...headers,
            ...(text ? { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(text) } : {}),
          },
        },
        (res) => {
          let answer = '';
          res.setEncoding('utf8');
          res.on('data', (c) => (answer += c));
          res.on('end', () => {
            let json: Json;
            try {
              json = JSON.parse(answer);
            } catch {
              json = {};
            }
            done({ status: res.statusCode ?? 0, json });
          });
        },
      );
      req.on('error', fail);
      req.end(text);
    });
  }
  const api = (method: string, path: string, body?: unknown) =>
    call(method, `/kqp-backup/editor/api${path}`, body, { 'X-Edit-Token': testPassphrase });
  const stored = async (name: string) =>
    (await api('GET', `/files/${name}`)).json as { etag: string; content: { records: Row[] }; lock: { holder: string } | null };
  const makeFile = async (name: string, rows: unknown[]) => {
    const answer = await api('POST', '/files', { name, content: exportDocument(rows) });
    expect(answer.status).toBe(201);
  };

  beforeAll(async () => {
    service = await startBackupService(['--auth-failure-limit', '1000']);
    ca = readFileSync(service.certFile);
    mkdirSync(artifacts, { recursive: true });
    browser = await chromium.launch({ executablePath: chromiumPath, args: ['--disable-gpu', '--no-first-run'] });
  }, 60_000);
  afterAll(async () => {
    for (const c of contexts) await c.close().catch(() => undefined);
    await browser?.close();
    await service?.stop();
  });

  interface Editor {
    page: Page;
    /** Addresses of every request the page sent. */
    urls: string[];
    /** Every request with the X-Edit-Token it carried. */
    sent: { url: string; token: string }[];
    /** Uncaught errors and policy violations. */
    errors: string[];
  }

  async function openEditor(
    options: { width?: number; height?: number; signedIn?: string; clock?: boolean } = {},
  ): Promise<Editor> {
    const context = await browser.newContext({
      ignoreHTTPSErrors: true,
      locale: 'zh-CN',
      acceptDownloads: true,
      viewport: { width: options.width ?? 1280, height: options.height ?? 860 },
    });
    contexts.push(context);
    const page = await context.newPage();
    const urls: string[] = [];
    const sent: { url: string; token: string }[] = [];
    const errors: string[] = [];
    page.on('request', (r) => {
      urls.push(r.url());
      sent.push({ url: r.url(), token: r.headers()['x-edit-token'] ?? '' });
    });
    page.on('pageerror', (e) => errors.push(e.message));
    page.on('console', (m) => {
      if (m.type() === 'error' && !/status of (401|404|409)/.test(m.text())) errors.push(m.text());
    });
    if (options.clock) await page.clock.install();
    if (options.signedIn !== undefined) {
      await page.addInitScript((name) => {
        if (location.protocol === 'https:' && !localStorage.getItem('almanac.token')) {
          localStorage.setItem('almanac.token', 'e2e-passphrase');
          localStorage.setItem('almanac.editor', name);
        }
      }, options.signedIn);
    }
    await page.goto(`${service.origin}/kqp-backup/editor/`);
    if (options.signedIn !== undefined) await page.locator('#workspace').waitFor();
    return { page, urls, sent, errors };
  }

  const toast = (page: Page, text: string) => page.locator('.toast', { hasText: text }).first().waitFor();
  const fileButton = (page: Page, name: string) =>
    page.locator('.file', { has: page.locator('.file__name', { hasText: new RegExp(`^${name}$`) }) });
  async function openFile(page: Page, name: string): Promise<void> {
    await fileButton(page, name).click();
    await expect.poll(() => page.locator('#meta').textContent()).toMatch(new RegExp(`^${name}`));
  }

  it('refuses a wrong passphrase, remembers the right one and stays signed in after a reload', async () => {
    const { page, urls, sent, errors } = await openEditor();
    expect(await page.title()).toBe('Veydra · 在线编辑');
    await page.locator('#signin').waitFor();
    expect(await page.locator('#status').textContent()).toBe('未连接');
    await page.getByRole('button', { name: '进入' }).click();
    expect(await page.locator('#signin-error').textContent()).toBe('请先输入口令');

    await page.getByLabel('编辑口令', { exact: true }).fill('not-the-passphrase');
    await page.getByRole('button', { name: '进入' }).click();
    await expect.poll(() => page.locator('#signin-error').textContent()).toBe('口令不对');
    expect(await page.evaluate(() => localStorage.getItem('almanac.token'))).toBeNull();

    await page.getByLabel('编辑口令', { exact: true }).fill(` ${testPassphrase} `);
    await page.getByLabel('你的名字', { exact: true }).fill('张三');
    await page.getByLabel('编辑口令', { exact: true }).press('Enter');
    await page.locator('#workspace').waitFor();
    expect(await page.locator('#status').textContent()).toBe('已连接');
    const keys = await page.evaluate(() =>
      ['almanac.token', 'almanac.editor', 'almanac.holder'].map((k) => localStorage.getItem(k)),
    );
    // What is remembered is a session of the service, not the passphrase.
    expect(keys[0]).toMatch(/^s1\.\d+\.[0-9a-f]{16}\.[0-9a-f]{64}$/);
    expect(JSON.stringify(await page.evaluate(() => ({ ...localStorage })))).not.toContain(testPassphrase);
    expect(keys[1]).toBe('张三');
    expect(keys[2]).toMatch(/^张三#[0-9a-f]{4}$/);

    await page.reload();
    await page.locator('#workspace').waitFor();
    expect(await page.locator('#signin').isHidden()).toBe(true);
    expect(await page.evaluate(() => localStorage.getItem('almanac.holder'))).toBe(keys[2]);
    // The passphrase travels in a header only, and only to ./api.
    expect(urls.filter((u) => u.includes(testPassphrase) || u.includes('passphrase'))).toEqual([]);
    expect(urls.filter((u) => !u.startsWith(`${service.origin}/kqp-backup/editor/`))).toEqual([]);
    // The passphrase went out once, to sign in; the session did the rest.
    expect(sent.filter((r) => r.token === testPassphrase).map((r) => r.url)).toEqual([
      `${service.origin}/kqp-backup/editor/api/session`,
    ]);
    expect(sent.filter((r) => r.token === keys[0]).length).toBeGreaterThan(1);
    expect(errors).toEqual([]);
  });

  it.each([
    { note: 'a passphrase changed on the service', stored: 'an-old-passphrase', route: false, line: '口令失效，请重新输入' },
    {
      note: 'a session of another passphrase',
      stored: `s1.${Date.now()}.0123456789abcdef.${'ab'.repeat(32)}`,
      route: false,
      line: '口令失效，请重新输入',
    },
    { note: 'the service unreachable', stored: testPassphrase, route: true, line: '连不上服务器：网络不通或服务器没有回应' },
  ])('goes back to the sign-in panel for $note', async ({ stored: token, route, line }) => {
    const context = await browser.newContext({ ignoreHTTPSErrors: true });
    contexts.push(context);
    const page = await context.newPage();
    await page.addInitScript((t) => localStorage.setItem('almanac.token', t), token);
    if (route) await page.route('**/editor/api/**', (r) => r.abort('connectionrefused'));
    await page.goto(`${service.origin}/kqp-backup/editor/`);
    await expect.poll(() => page.locator('#signin-error').textContent()).toBe(line);
    expect(await page.locator('#workspace').isHidden()).toBe(true);
    await context.close();
  });

  it('lists an uploaded backup, opens it, searches, pages and shows every text as text', async () => {
    const upload = await call('POST', '/kqp-backup/upload/v1.1.0/pc', exportDocument(backupRows()), {
      'X-Backup-Token': testKey,
      'X-Backup-ID': '00112233445566778899aabbccddeeff',
    });
    expect(upload.status).toBe(200);
    const name = upload.json.name as string;
    await makeFile(`${hostile.replace(/[^A-Za-z0-9_-]/g, '_')}`, [{ content: hostile, shu: 1, tags: [hostile] }]);

    const { page, errors } = await openEditor({ signedIn: '李四' });
    const item = fileButton(page, name);
    // The service counts every object row that is not a tombstone; the page also skips the unusable ones.
    expect(await item.locator('.file__meta').textContent()).toMatch(/^122 条\d\d-\d\d \d\d:\d\d$/);
    await openFile(page, name);
    expect(await page.locator('#title').textContent()).toBe('共 120 条');
    expect(await page.locator('#title b').textContent()).toBe('120');
    expect(await page.locator('#meta').textContent()).toBe(`${name} · 已删除 2 条 · 跳过 3 条无效数据`);
    expect(await page.locator('#status').textContent()).toBe('已连接 · 可编辑');
    // The side list marks the open file after the file's text is shown.
    await expect.poll(() => item.getAttribute('aria-current')).toBe('true');
    expect(await page.evaluate(() => localStorage.getItem('almanac.lastFile'))).toBe(name);

    await page.screenshot({ path: `${artifacts}editor-workspace-1280.png` });
    await page.setViewportSize({ width: 390, height: 844 });
    await page.screenshot({ path: `${artifacts}editor-workspace-390.png` });
    expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(390);
    await page.setViewportSize({ width: 1280, height: 860 });

    // Latest first, 50 to a page.
    expect(await page.locator('.rec').count()).toBe(50);
    expect(await page.locator('.rec__meta').first().textContent()).toMatch(/^2026-10-28/);
    expect(await page.locator('#page-text').textContent()).toBe('第 1 / 3 页');
    expect(await page.getByRole('button', { name: '上一页' }).isDisabled()).toBe(true);
    await page.getByRole('button', { name: '下一页' }).click();
    await page.getByRole('button', { name: '下一页' }).click();
    expect(await page.locator('#page-text').textContent()).toBe('第 3 / 3 页');
    expect(await page.locator('.rec').count()).toBe(20);
    expect(await page.getByRole('button', { name: '下一页' }).isDisabled()).toBe(true);

    // The query 7: number 7 first, then contents with 7, then numbers holding a 7.
    const search = page.getByPlaceholder('搜内容或数字');
    await search.fill('7');
    const usable = backupRows().filter(
      (r): r is { content: string; shu: number } =>
        typeof r === 'object' &&
        r !== null &&
        typeof (r as Row).shu === 'number' &&
        !('deleted' in r) &&
        !('deleted_at' in r) &&
        String((r as Row).content).trim() !== '',
    );
    const tier1 = usable.filter((r) => r.shu === 7).length;
    const tier2 = usable.filter((r) => r.shu !== 7 && r.content.includes('7')).length;
    const tier3 = usable.filter((r) => r.shu !== 7 && !r.content.includes('7') && String(r.shu).includes('7')).length;
    expect([tier1, tier2, tier3].every((n) => n > 0)).toBe(true);
    const labels = await page
      .locator('.rec__head')
      .evaluateAll((heads) => heads.map((h) => h.querySelector('.rec__tier')?.textContent ?? ''));
    expect(labels).toEqual([...Array(tier1).fill('术 = 7'), ...Array(tier2).fill(''), ...Array(tier3).fill('数位含 7')]);
    expect(await page.locator('.rec__num').first().textContent()).toBe('07');
    await search.fill('07');
    expect(await page.locator('.rec__tier').first().textContent()).toBe('术 = 07');
    await search.fill('雨天');
    expect(await page.locator('.rec').count()).toBe(1);
    expect(await page.locator('.rec__tier').textContent()).toBe('相关');
    expect(await page.locator('.rec__content mark').allTextContents()).toEqual(['天', '雨']);

    // Expanded: the draw block of 香港特码 08 for the number 8.
    await page.locator('.rec__head').first().press('Enter');
    expect(await page.locator('.draw__head').textContent()).toBe('中奖号码香术');
    expect(await page.locator('.draw__line').textContent()).toBe('本条术号 08 的特码');
    expect(await page.locator('.rec__arrow').textContent()).toBe('⌄');
    await page.setViewportSize({ width: 390, height: 844 });
    await page.screenshot({ path: `${artifacts}editor-draw-390.png` });
    await page.setViewportSize({ width: 1280, height: 860 });
    await page.locator('.rec__head').first().click();
    expect(await page.locator('.draw').count()).toBe(0);

    await page.getByRole('button', { name: '清空' }).click();
    expect(await search.inputValue()).toBe('');
    expect(await page.getByRole('button', { name: '清空' }).isHidden()).toBe(true);
    await search.fill('鸽子飞过');
    expect(await page.locator('#no-results').textContent()).toContain('没有相关记录');
    expect(await page.locator('#no-results').textContent()).toContain('换一个关键字试试。');
    await search.fill('门口三只鸟');
    expect(await page.locator('.rec__content').textContent()).toBe(`${hostile}门口三只鸟`);

    // The hostile file too: its name, content and tag are text.
    await openFile(page, '_img_src_x_onerror__window_hacked_1__');
    expect(await page.locator('.rec__content').textContent()).toBe(hostile);
    expect(await page.locator('.rec .chip').textContent()).toBe(hostile);
    expect(await page.locator('main img, main svg').count()).toBe(0);
    expect(await page.evaluate(() => (window as unknown as { hacked?: number }).hacked)).toBeUndefined();
    expect(errors).toEqual([]);
  });

  it('saves an edit, leaves a tombstone on delete and appends a new record', async () => {
    await makeFile('edits', [
      { id: 'rec.a', content: '三只白鹭', shu: 3, source_id: 'src.002', date: '2026-11-02', kept: 'as it was' },
      { id: 'rec.b', content: '两只喜鹊', shu: 2, date: '2026-11-01' },
    ]);
    const before = await stored('edits');
    const { page, errors } = await openEditor({ signedIn: '王五' });
    await openFile(page, 'edits');
    expect((await stored('edits')).lock?.holder).toMatch(/^王五#[0-9a-f]{4}$/);

    await page.locator('.rec__head', { hasText: '三只白鹭' }).click();
    await page.getByRole('button', { name: '编辑', exact: true }).click();
    const dialog = page.locator('#editor');
    expect(await dialog.locator('#editor-title').textContent()).toBe('编辑记录');
    expect(await page.getByLabel('内容', { exact: true }).inputValue()).toBe('三只白鹭');
    await page.getByLabel('术（数）', { exact: true }).fill('101');
    await page.getByRole('button', { name: '保存' }).click();
    expect(await page.locator('#editor-error').textContent()).toBe('术（数）只能是 0–100 的整数');
    await page.getByLabel('内容', { exact: true }).fill('  ');
    await page.getByRole('button', { name: '保存' }).click();
    expect(await page.locator('#editor-error').textContent()).toBe('内容不能为空');
    await page.getByLabel('内容', { exact: true }).fill('四只白鹭落在门口');
    await page.getByLabel('术（数）', { exact: true }).fill('4');
    await page.getByLabel('标签', { exact: true }).fill('鸟，晨间 门口');
    await page.getByRole('button', { name: '保存' }).click();
    await toast(page, '已保存');
    expect(await dialog.isHidden()).toBe(true);
    const edited = await stored('edits');
    expect(edited.etag).not.toBe(before.etag);
    expect(edited.content.records[0]).toMatchObject({
      id: 'rec.a',
      content: '四只白鹭落在门口',
      shu: 4,
      tags: ['鸟', '晨间', '门口'],
      source_id: 'src.002',
      kept: 'as it was',
    });
    expect(await page.locator('#status').textContent()).toBe('已保存');

    await page.locator('.rec__head', { hasText: '两只喜鹊' }).click();
    await page.getByRole('button', { name: '删除', exact: true }).click();
    const question = page.locator('#question');
    expect(await question.locator('#question-title').textContent()).toBe('删除记录');
    expect(await question.locator('#question-message').textContent()).toBe(
      '删除后这条会留墓碑，其他设备同步后也会消失。确定删除？',
    );
    // A destructive question starts on 取消.
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('取消');
    await page.getByRole('button', { name: '确定' }).click();
    await toast(page, '已删除');
    expect(await page.locator('#meta').textContent()).toBe('edits · 已删除 1 条');
    const tombstoned = (await stored('edits')).content.records;
    expect(tombstoned).toHaveLength(2);
    expect(tombstoned[1]).toMatchObject({ id: 'rec.b', content: '两只喜鹊' });
    expect(tombstoned[1].deleted_at).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);

    await page.getByRole('button', { name: '新建记录' }).click();
    expect(await dialog.locator('#editor-title').textContent()).toBe('新建记录');
    await page.getByLabel('内容', { exact: true }).fill('一只乌鸦');
    await page.getByLabel('术（数）', { exact: true }).fill('07');
    await page.getByLabel('日期', { exact: true }).fill('2026-11-17 08:30');
    await page.getByLabel('推算过程', { exact: true }).fill('三加四');
    await page.getByLabel('日期', { exact: true }).press('Enter');
    await expect.poll(async () => (await stored('edits')).content.records.length).toBe(3);
    const appended = (await stored('edits')).content.records[2];
    expect(appended).toMatchObject({
      content: '一只乌鸦',
      shu: 7,
      date: '2026-11-17 08:30',
      derivation: '三加四',
      deleted_at: null,
    });
    expect(appended.id).toMatch(/^web\.[0-9a-f]{12}$/);
    expect(await page.locator('.rec__content').first().textContent()).toBe('一只乌鸦');

    // Escape closes the editor; a cancelled one changes nothing.
    await page.getByRole('button', { name: '新建记录' }).click();
    await page.keyboard.press('Escape');
    expect(await dialog.isHidden()).toBe(true);
    expect((await stored('edits')).content.records).toHaveLength(3);
    expect(errors).toEqual([]);
  });

  it('makes a file, imports one, exports it and moves it to the recycle bin', async () => {
    const { page, errors } = await openEditor({ signedIn: '赵六' });
    const today = new Date().toISOString().slice(0, 10);
    await page.getByRole('button', { name: '新建', exact: true }).click();
    const input = page.locator('#question-input');
    expect(await page.locator('#question-title').textContent()).toBe('新建文件');
    expect(await input.inputValue()).toBe(`untitled-${today}`);
    await input.fill('a b');
    await input.press('Enter');
    await toast(page, '文件名只能用字母、数字、下划线、短横线');
    await page.getByRole('button', { name: '新建', exact: true }).click();
    await input.fill('fresh-file');
    await page.getByRole('button', { name: '确定' }).click();
    await toast(page, '已新建「fresh-file」');
    await expect.poll(() => page.locator('#meta').textContent()).toBe('fresh-file');
    expect(await page.locator('#title').textContent()).toBe('共 0 条');

    const picker = page.locator('#import-file');
    await picker.setInputFiles({ name: 'list.json', mimeType: 'application/json', buffer: Buffer.from('{"format":"other"}') });
    await toast(page, '这不是Veydra的导出文件');
    await picker.setInputFiles({ name: 'broken.json', mimeType: 'application/json', buffer: Buffer.from('{"format":') });
    await toast(page, '导入失败：文件不是有效的 JSON');
    const imported = exportDocument([{ content: '导入的一条', shu: 9, source_id: 'src.001' }]);
    await picker.setInputFiles({
      name: 'my backup.json',
      mimeType: 'application/json',
      buffer: Buffer.from(JSON.stringify(imported)),
    });
    expect(await page.locator('#question-title').textContent()).toBe('导入为新文件');
    expect(await input.inputValue()).toBe('my-backup');
    await page.getByRole('button', { name: '确定' }).click();
    await toast(page, '已导入为「my-backup」');
    await expect.poll(() => page.locator('#meta').textContent()).toBe('my-backup');
    expect((await stored('my-backup')).content).toEqual(imported);

    const download = page.waitForEvent('download');
    await page.getByRole('button', { name: '导出' }).click();
    const file = await download;
    expect(file.suggestedFilename()).toBe('my-backup.json');
    const text = readFileSync((await file.path())!, 'utf8');
    expect(text).toBe(JSON.stringify(imported, null, 2));

    // Escape and the backdrop answer no.
    await page.getByRole('button', { name: '删除文件' }).click();
    await page.keyboard.press('Escape');
    expect(await page.locator('#question').isHidden()).toBe(true);
    await page.getByRole('button', { name: '删除文件' }).click();
    await page.mouse.click(8, 8);
    expect(await page.locator('#question').isHidden()).toBe(true);
    expect((await api('GET', '/files/my-backup')).status).toBe(200);

    await page.getByRole('button', { name: '删除文件' }).click();
    expect(await page.locator('#question-message').textContent()).toBe(
      '把「my-backup」移到服务器回收站？回收站里的文件不再出现在列表。',
    );
    await page.getByRole('button', { name: '确定' }).click();
    await toast(page, '已删除');
    expect(await page.locator('#title').textContent()).toBe('未选择文件');
    expect(await page.locator('#empty').textContent()).toContain('还没有打开文件');
    expect(await page.getByRole('button', { name: '删除文件' }).isDisabled()).toBe(true);
    await expect.poll(() => fileButton(page, 'my-backup').count()).toBe(0);
    expect((await api('GET', '/files/my-backup')).status).toBe(404);
    expect(await page.evaluate(() => localStorage.getItem('almanac.lastFile'))).toBeNull();
    expect(errors).toEqual([]);
  });

  it('keeps a second editor read-only while the first holds the file, then lets it in and refuses its stale save', async () => {
    await makeFile('shared', [{ id: 'rec.s', content: '共用的一条', shu: 5, date: '2026-11-03' }]);
    const first = await openEditor({ signedIn: '甲' });
    await openFile(first.page, 'shared');
    expect(await first.page.locator('#status').textContent()).toBe('已连接 · 可编辑');

    const second = await openEditor({ signedIn: '乙', clock: true });
    expect(await fileButton(second.page, 'shared').locator('.file__lock').textContent()).toBe('甲 编辑中');
    await openFile(second.page, 'shared');
    await toast(second.page, '「甲」正在编辑这份文件，你暂时只读');
    expect(await second.page.locator('#status').textContent()).toBe('只读 · 他人在编辑');
    expect(await second.page.getByRole('button', { name: '新建记录' }).isDisabled()).toBe(true);
    expect(await second.page.getByRole('button', { name: '删除文件' }).isDisabled()).toBe(true);
    await second.page.locator('.rec__head').first().click();
    expect(await second.page.getByRole('button', { name: '编辑', exact: true }).isDisabled()).toBe(true);

    // The first saves (the second's version is now stale) and closes its page.
    await first.page.locator('.rec__head').first().click();
    await first.page.getByRole('button', { name: '编辑', exact: true }).click();
    await first.page.getByLabel('内容', { exact: true }).fill('甲改过的一条');
    await first.page.getByRole('button', { name: '保存' }).click();
    await toast(first.page, '已保存');
    await first.page.close();
    await eventually(async () => (await stored('shared')).lock === null);

    // Still read-only until the next renewal, two minutes on.
    expect(await second.page.locator('#status').textContent()).toBe('只读 · 他人在编辑');
    await second.page.clock.fastForward(120_000);
    await toast(second.page, '对方已离开，你可以编辑了');
    expect(await second.page.locator('#status').textContent()).toBe('已连接 · 可编辑');
    expect((await stored('shared')).lock?.holder).toMatch(/^乙#[0-9a-f]{4}$/);

    await second.page.getByRole('button', { name: '编辑', exact: true }).click();
    await second.page.getByLabel('内容', { exact: true }).fill('乙在旧版本上改的');
    await second.page.getByRole('button', { name: '保存' }).click();
    await expect.poll(() => second.page.locator('#editor-error').textContent()).toBe('文件已被别人改过，请刷新后再改');
    expect((await stored('shared')).content.records[0].content).toBe('甲改过的一条');
    expect([...first.errors, ...second.errors]).toEqual([]);
  });
});

// @vitest-environment jsdom
// The settings screen driven as a person uses it, over the desktop store and a
// stand-in for the host's commands (store file, save dialog, file writes, the
// HTTP client): every row, every action's message, and the failures on the way.
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { backupSignal, loadBackupState, runBackup, setBackupExportSource } from '../../backup';
import { setBackupSettingsForTest } from '../../backup/settings';
import { loadCore } from '../../core';
import { backupStateKey, type BackupState } from '../../core/backup';
import { exportDocument, setPredictionsPort } from '../../exchange';
import { DialogProvider } from '../../frame';
import { resetKnowledgeIntegrity } from '../../knowledge';
import { appInfo, localKeys } from '../../platform';
import { DesktopRecordStore } from '../../store';
import { resetActiveStore } from '../../store/active';
import { FakeHost, row, storeText } from '../../store/testing/fake_host';
import { SettingsScreen } from './settings_screen';
import { backupRunMessage } from './use_data_actions';

// The build flag a demonstration build is made with, switchable per test.
const build = vi.hoisted(() => ({ demo: false }));
vi.mock('../../platform', async (importOriginal) => {
  const real = await importOriginal<typeof import('../../platform')>();
  const info = Object.create(real.appInfo, { demo: { get: () => build.demo } });
  return { ...real, appInfo: info };
});

beforeAll(loadCore);

const key = 'owl-fox-0123456789abcdef0123456789abcdef';
const stateKey = () => backupStateKey(appInfo.version);
const fileName = /^kq-almanac-\d{8}-\d{4}\.json$/;

type Answer = unknown | Error | Promise<unknown>;

/** The host's store commands, and the save dialog, file writes and HTTP client answered as told. */
class SettingsHost extends FakeHost {
  /** What the save dialog answers: a path, or null when the user cancels. */
  savePath: string | null = '/home/a/out.json';
  writeRefusal: string | null = null;
  readonly written: { path: string; text: string }[] = [];
  readonly requests: { method: string; url: string }[] = [];
  /** Answers of the HTTP client, in order: a response, an Error (no connection) or a promise of one. */
  http: Answer[] = [];

  async handle(command: string, args: Record<string, unknown>): Promise<unknown> {
    if (command === 'dialog_save') return this.savePath;
    if (command === 'write_text_file') {
      if (this.writeRefusal !== null) throw this.writeRefusal;
      this.written.push({ path: String(args.path), text: String(args.text) });
      return null;
    }
    if (command === 'http_request') {
      this.requests.push({ method: String(args.method), url: String(args.url) });
      const next = await this.http.shift();
      if (next === undefined) throw '网络请求失败：Could not connect to server';
      if (next instanceof Error) throw next.message;
      return next;
    }
    return super.handle(command, args);
  }
}

let host: SettingsHost;

function useRows(rows: unknown[]) {
  host.store = storeText(rows);
  resetActiveStore(new DesktopRecordStore());
}

function show(props: { onImport?: () => void } = {}) {
  return render(
    <DialogProvider>
      <SettingsScreen {...props} />
    </DialogProvider>,
  );
}

const rowOf = (label: string) => {
  const found = screen.getAllByText((_, el) => el?.classList.contains('settings__label') === true && el.textContent === label);
  return found[0].closest('.settings__row') as HTMLElement;
};
const valueOf = (label: string) => rowOf(label).querySelector('.settings__value')!.textContent;
const button = (label: string, name: string | RegExp) => within(rowOf(label)).getByRole('button', { name }) as HTMLButtonElement;
const message = () => document.querySelector('.settings__message')?.textContent ?? null;

async function confirmWith(label: string) {
  const dialog = await screen.findByRole('dialog');
  fireEvent.click(within(dialog).getByRole('button', { name: label }));
  await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
}

const stress = (n: string, deleted = false) =>
  row(`stress.builtin.${n}`, deleted ? { deleted_at: '2026-01-02T00:00:00.000Z' } : {});

beforeEach(() => {
  build.demo = false;
  localStorage.clear();
  resetKnowledgeIntegrity();
  setPredictionsPort({ withChoices: () => [], merge: () => ({ added: 0, updated: 0, choicesRestored: 0 }) });
  setBackupExportSource(exportDocument);
  setBackupSettingsForTest(undefined);
  host = new SettingsHost().install();
  useRows([]);
  document.documentElement.removeAttribute('data-theme');
  document.documentElement.removeAttribute('data-size');
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  FakeHost.uninstall();
  delete (globalThis as { __veydraBackupSettings?: unknown }).__veydraBackupSettings;
  setPredictionsPort(null);
  resetActiveStore();
});

describe('what the screen shows', () => {
  it('reads as a new user of a full build sees it', async () => {
    useRows([row('rec.1'), row('rec.2', { deleted_at: '2026-01-02T00:00:00.000Z' })]);
    show();
    expect(screen.getByText('Veydra · 设置')).toBeTruthy();
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('设置');
    expect(screen.getByText('外观与数据')).toBeTruthy();
    expect(valueOf('现有记录')).toBe('…');
    expect(valueOf('资料完整性')).toBe('校验中…');
    await waitFor(() => expect(valueOf('现有记录')).toBe('1 条'));
    await waitFor(() => expect(valueOf('资料完整性')).toBe('正常（内容与清单一致）'));
    expect([...document.querySelectorAll('.settings__heading')].map((h) => h.textContent)).toEqual([
      '外观',
      '数据',
      '备份',
      '关于',
    ]);
    expect([...document.querySelectorAll('.settings__label')].map((l) => l.textContent)).toEqual([
      '字号',
      '现有记录',
      '导入',
      '导出',
      '自动备份',
      '立即备份',
      '下载最新备份',
      '产品',
      '版本',
      '内置资料',
      '资料完整性',
    ]);
    expect(valueOf('产品')).toBe('Veydra');
    expect(valueOf('版本')).toBe('v1.1.0');
    expect(valueOf('内置资料')).toBe('第 1 版 · 九宫八卦公共知识库');
    expect(message()).toBeNull();
    expect(screen.queryByText(/仅演示/)).toBeNull();
    expect(
      screen.getByText('你的数据只存在这台设备上，不会上传；唯一例外是每 7 天一次的备份（明文 JSON，不加密）。'),
    ).toBeTruthy();
  });

  it('shows every theme with its tile and three lines, the current one pressed', () => {
    localStorage.setItem('kq-almanac.settings', '{"theme":"zhi","size":"large"}');
    show();
    const themes = [...document.querySelectorAll<HTMLButtonElement>('.settings__theme')];
    expect(
      themes.map((t) => [
        t.querySelector('.settings__themename')!.textContent,
        t.querySelector('.settings__themehint')!.textContent,
        t.querySelector('.settings__themeinsp')!.textContent,
        t.getAttribute('aria-pressed'),
      ]),
    ).toEqual([
      ['手绘黑白', '白纸 · 铅笔素描', '手稿 / 白描 / 铅笔素描', 'false'],
      ['碑帖金石', '深墨 · 朱印', '碑拓 / 金石篆刻 / 朱砂印', 'false'],
      ['宣纸朱墨', '纸色 · 墨字', '宣纸 / 毛笔 / 朱砂批注', 'true'],
      ['术数图谱', '夜蓝 · 金线', '古代术数图录 / 星图 / 金线', 'false'],
    ]);
    const jin = themes[1].querySelector<HTMLElement>('.settings__tile')!;
    expect(jin.style.background).toBe('rgb(11, 9, 8)');
    expect(
      [...jin.querySelectorAll('i')].map((d) => [(d as HTMLElement).style.background, (d as HTMLElement).style.opacity]),
    ).toEqual([
      ['rgb(11, 9, 8)', '1'],
      ['rgb(232, 220, 198)', '0.9'],
      ['rgb(181, 50, 42)', '0.9'],
    ]);
    const sizes = within(screen.getByRole('group', { name: '字号' })).getAllByRole('button');
    expect(sizes.map((s) => [s.textContent, s.getAttribute('aria-pressed')])).toEqual([
      ['标准', 'false'],
      ['大', 'true'],
      ['特大', 'false'],
      ['超大', 'false'],
    ]);
  });
});

describe('appearance', () => {
  it('a theme and then a size are kept, stored and applied at once', () => {
    show();
    fireEvent.click(screen.getByRole('button', { name: /术数图谱/ }));
    fireEvent.click(screen.getByRole('button', { name: '特大' }));
    expect(document.documentElement.dataset).toMatchObject({ theme: 'pu', size: 'xlarge' });
    expect(document.querySelector('meta[name="theme-color"]')?.getAttribute('content')).toBe('#080E17');
    expect(localStorage.getItem('kq-almanac.settings')).toBe('{"theme":"pu","size":"xlarge"}');
    expect(screen.getByRole('button', { name: /术数图谱/ }).getAttribute('aria-pressed')).toBe('true');
    expect(screen.getByRole('button', { name: '特大' }).getAttribute('aria-pressed')).toBe('true');
  });

  it('storage that refuses writes: the choice holds for the run and nothing breaks', () => {
    localStorage.setItem('kq-almanac.settings', '{"theme":"jin","size":"normal"}');
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('quota', 'QuotaExceededError');
    });
    show();
    fireEvent.click(screen.getByRole('button', { name: /宣纸朱墨/ }));
    fireEvent.click(screen.getByRole('button', { name: '超大' }));
    expect(document.documentElement.dataset).toMatchObject({ theme: 'zhi', size: 'xxlarge' });
    expect(screen.getByRole('button', { name: '超大' }).getAttribute('aria-pressed')).toBe('true');
    // The second choice was built on the first, not on what storage still holds.
    expect(screen.getByRole('button', { name: /宣纸朱墨/ }).getAttribute('aria-pressed')).toBe('true');
    expect(localStorage.getItem('kq-almanac.settings')).toBe('{"theme":"jin","size":"normal"}');
  });
});

describe('preset data', () => {
  it('3 live and 2 deleted preset rows: 移除 3 条, confirming removes 5 and reports 5', async () => {
    useRows([stress('1'), stress('2'), stress('3'), stress('4', true), stress('5', true), row('rec.mine')]);
    show();
    await waitFor(() => expect(button('预置数据 仅此安装包', '移除 3 条')).toBeTruthy());
    expect(valueOf('现有记录')).toBe('4 条');
    fireEvent.click(button('预置数据 仅此安装包', '移除 3 条'));
    const dialog = await screen.findByRole('dialog');
    expect(within(dialog).getByText('移除 3 条预置数据？你自己录入 / 导入的记录会保留。')).toBeTruthy();
    expect(within(dialog).getByRole('button', { name: '移除' }).className).toMatch(/danger/);
    await confirmWith('移除');
    await waitFor(() => expect(message()).toBe('已移除 5 条预置数据，真实记录未动'));
    await waitFor(() => expect(valueOf('现有记录')).toBe('1 条'));
    expect(screen.queryByText('仅此安装包')).toBeNull();
    expect(JSON.parse(host.store!).records.map((r: { id: string }) => r.id)).toEqual(['rec.mine']);
  });

  it('declining the question removes nothing', async () => {
    useRows([stress('1')]);
    show();
    fireEvent.click(await waitFor(() => button('预置数据 仅此安装包', '移除 1 条')));
    await confirmWith('取消');
    expect(message()).toBeNull();
    expect(JSON.parse(host.store!).records).toHaveLength(1);
  });

  it('a refused write reports the host text and reloads the counts', async () => {
    useRows([stress('1'), stress('2'), row('rec.mine')]);
    show();
    fireEvent.click(await waitFor(() => button('预置数据 仅此安装包', '移除 2 条')));
    host.refusals = ['替换数据文件失败：No space left on device (os error 28)'];
    await confirmWith('移除');
    await waitFor(() => expect(message()).toBe('移除失败：替换数据文件失败：No space left on device (os error 28)'));
    expect(JSON.parse(host.store!).records).toHaveLength(3);
    // The counts are read again: the store's memory went ahead of the file,
    // whose rows the next save will drop.
    await waitFor(() => expect(valueOf('现有记录')).toBe('1 条'));
    expect(screen.queryByText('仅此安装包')).toBeNull();
  });
});

describe('export', () => {
  it.each([
    ['saved', { savePath: '/home/a/x.json', writeRefusal: null }, /^已导出 kq-almanac-\d{8}-\d{4}\.json（3 条，含已删除的）$/],
    ['cancelled', { savePath: null, writeRefusal: null }, /^已取消导出$/],
    [
      'write refused',
      { savePath: '/ro/x.json', writeRefusal: '写入文件失败：Permission denied (os error 13)' },
      /^导出失败：写入文件失败：Permission denied \(os error 13\)$/,
    ],
  ])('%s', async (_name, answers, expected) => {
    useRows([row('rec.1'), row('rec.2'), row('rec.3', { deleted_at: '2026-01-02T00:00:00.000Z' })]);
    Object.assign(host, answers);
    show();
    fireEvent.click(button('导出', '存成文件'));
    await waitFor(() => expect(message()).toMatch(expected));
    if (answers.savePath && !answers.writeRefusal) {
      expect(host.written).toHaveLength(1);
      const doc = JSON.parse(host.written[0].text);
      expect(doc.records.map((r: { id: string }) => r.id)).toEqual(['rec.1', 'rec.2', 'rec.3']);
      expect(host.written[0].text).toBe(JSON.stringify(doc, null, 2));
    } else {
      expect(host.written).toEqual([]);
    }
  });

  it('in a plain browser offers a download named after the prefix and the time', async () => {
    FakeHost.uninstall();
    const { MemoryRecordStore } = await import('../../store');
    resetActiveStore(new MemoryRecordStore());
    const urls: Blob[] = [];
    URL.createObjectURL = (b: Blob) => (urls.push(b), 'blob:x');
    URL.revokeObjectURL = () => undefined;
    const clicked: string[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push(this.download);
    });
    show();
    fireEvent.click(button('导出', '存成文件'));
    await waitFor(() => expect(message()).toMatch(/^已导出 kq-almanac-\d{8}-\d{4}\.json（0 条，含已删除的）$/));
    expect(clicked).toHaveLength(1);
    expect(clicked[0]).toMatch(fileName);
    expect(urls[0].type).toBe('application/json');
  });
});

describe('import', () => {
  it('runs the given import action', () => {
    const onImport = vi.fn();
    show({ onImport });
    fireEvent.click(button('导入', '选择文件'));
    expect(onImport).toHaveBeenCalledTimes(1);
  });

  it('without one, opens the import route', async () => {
    window.location.hash = '#/settings';
    show();
    fireEvent.click(button('导入', '选择文件'));
    await waitFor(() => expect(window.location.hash).toBe('#/import'));
  });
});

describe('a demonstration build', () => {
  beforeEach(() => {
    build.demo = true;
  });

  it('has the two demonstration rows and its note, and never the preset row', async () => {
    useRows([stress('1'), stress('2')]);
    show();
    await waitFor(() => expect(valueOf('现有记录')).toBe('2 条'));
    expect(screen.queryByText('仅此安装包')).toBeNull();
    expect(button('示例数据 仅演示', '载入')).toBeTruthy();
    expect(button('清空 仅演示', '全部删除').className).toMatch(/accent/);
    expect(
      screen.getByText(
        '示例数据 = 用户故事 §4.1 的 9 条真实记录，只用于演示，可随时清空。 演示站保留清空 / 示例数据 / 导入替换，均标注“仅演示”；正式版没有这些入口。',
      ),
    ).toBeTruthy();
    expect(document.querySelector('.settings__section[aria-label="备份"] .settings__note')!.textContent).toMatch(
      /^演示模式不会自动上传（避免每个访客都建一份）；可点「备份一次」手动验证。正式交付版每 7 天自动备份。每个版本的 PC 与 App 备份分别保留最近 30 份；明文 JSON，不加密。恢复：下载最新备份 → 导入。/,
    );
  });

  it('loads the nine samples once, then clears everything after asking', async () => {
    show();
    await waitFor(() => expect(valueOf('现有记录')).toBe('0 条'));
    fireEvent.click(button('示例数据 仅演示', '载入'));
    await waitFor(() => expect(message()).toBe('已载入 9 条示例记录'));
    await waitFor(() => expect(valueOf('现有记录')).toBe('9 条'));
    fireEvent.click(button('示例数据 仅演示', '载入'));
    await waitFor(() => expect(message()).toBe('已有记录，未重复载入'));
    fireEvent.click(button('清空 仅演示', '全部删除'));
    const dialog = await screen.findByRole('dialog');
    expect(within(dialog).getByText('清空全部记录？此操作不可恢复。')).toBeTruthy();
    await confirmWith('清空');
    await waitFor(() => expect(message()).toBe('已清空'));
    await waitFor(() => expect(valueOf('现有记录')).toBe('0 条'));
    expect(JSON.parse(host.store!).records).toEqual([]);
  });

  it('a refused clear says so and keeps the records', async () => {
    useRows([row('rec.1')]);
    show();
    await waitFor(() => expect(valueOf('现有记录')).toBe('1 条'));
    host.refusals = ['替换数据文件失败：Read-only file system (os error 30)'];
    fireEvent.click(button('清空 仅演示', '全部删除'));
    await confirmWith('清空');
    await waitFor(() => expect(message()).toBe('清空失败：替换数据文件失败：Read-only file system (os error 30)'));
  });
});

describe('backup', () => {
  const configure = () => {
    (globalThis as { __veydraBackupSettings?: unknown }).__veydraBackupSettings = {
      endpoint: 'https://b.example/kqp-backup',
      key,
    };
  };
  const storeState = (s: Partial<BackupState>) => localKeys.set(stateKey(), JSON.stringify(s));
  const label = () => valueOf('自动备份');

  it('a build without backup configured says so and cannot run one', () => {
    show();
    expect(label()).toBe('未配置（本地开发）');
    expect(button('立即备份', '备份一次').disabled).toBe(true);
    expect(valueOf('下载最新备份')).toBe('还没有');
    expect(screen.getByText('当前构建未配置备份口令（本地开发）；线上构建会启用。')).toBeTruthy();
  });

  it('a manual run uploads, reports the count and shows when it ran and is due', async () => {
    configure();
    useRows([row('rec.1'), row('rec.2', { deleted_at: '2026-01-02T00:00:00.000Z' })]);
    let answer!: (r: unknown) => void;
    host.http = [new Promise((r) => (answer = r))];
    show();
    expect(label()).toBe('还没备份过');
    expect(screen.queryByText(/当前构建未配置备份口令/)).toBeNull();
    fireEvent.click(button('立即备份', '备份一次'));
    await waitFor(() => expect(button('立即备份', '备份中…').disabled).toBe(true));
    // A second press while the run goes reaches a disabled button: one request.
    fireEvent.click(button('立即备份', '备份中…'));
    answer({ status: 200, body: '{"name":"backup-v1_1_0-pc-1"}' });
    await waitFor(() => expect(message()).toBe('已备份 2 条（第 1 次）'));
    expect(host.requests.map((r) => r.method)).toEqual(['POST']);
    expect(button('立即备份', '备份一次').disabled).toBe(false);
    expect(label()).toMatch(/^上次 \d\d-\d\d \d\d:\d\d · 下次 \d\d-\d\d$/);
    expect(button('下载最新备份', '存成文件')).toBeTruthy();
  });

  it('a run already going elsewhere answers the skip, and the button is free again', async () => {
    configure();
    useRows([row('rec.1')]);
    let answer!: (r: unknown) => void;
    host.http = [new Promise((r) => (answer = r))];
    const first = runBackup({ force: true });
    show();
    fireEvent.click(button('立即备份', '备份一次'));
    await waitFor(() => expect(message()).toBe('备份跳过：上一次备份还在进行中'));
    expect(button('立即备份', '备份一次').disabled).toBe(false);
    answer({ status: 200, body: '{}' });
    expect((await first).ok).toBe(true);
    // The run's signal brings the new state to the open screen.
    await waitFor(() => expect(label()).toMatch(/^上次 /));
    expect(host.requests).toHaveLength(1);
  });

  it('a refused upload is the message, the status and the last error line', async () => {
    configure();
    useRows([row('rec.1')]);
    host.http = [{ status: 503, body: 'busy' }];
    show();
    fireEvent.click(button('立即备份', '备份一次'));
    await waitFor(() => expect(message()).toBe('备份失败：HTTP 503 · busy'));
    expect(label()).toBe('上次失败 · 打开时重试');
    const error = document.querySelector('.settings__error')!;
    expect(error.textContent).toBe('上次失败：HTTP 503 · busy');
    expect(error.getAttribute('role')).toBe('status');
    expect(valueOf('下载最新备份')).toBe('还没有');
  });

  it('with no records the run is skipped with its reason', async () => {
    configure();
    show();
    fireEvent.click(button('立即备份', '备份一次'));
    await waitFor(() => expect(message()).toBe('备份跳过：还没有记录'));
    expect(host.requests).toEqual([]);
  });

  it.each([
    ['success without a count', { ok: true, skipped: false }, { successCount: 4 }, '已备份 0 条（第 4 次）'],
    ['skip without a reason', { ok: false, skipped: true }, {}, '备份跳过：未知原因'],
    ['failure with the reason', { ok: false, skipped: false, reason: 'HTTP 500' }, { lastError: 'older' }, '备份失败：HTTP 500'],
    [
      'failure without a reason: the stored error',
      { ok: false, skipped: false },
      { lastError: '网络请求失败：x' },
      '备份失败：网络请求失败：x',
    ],
    ['failure with no reason and no error', { ok: false, skipped: false }, {}, '备份失败：未知错误'],
  ])('message after a run: %s', (_name, result, state, expected) => {
    expect(backupRunMessage(result, { ...loadBackupState(), ...state })).toBe(expected);
  });

  it('reads the state again on the backup signal and on focus, and stops listening when closed', () => {
    configure();
    const view = show();
    expect(label()).toBe('还没备份过');
    storeState({ lastError: 'HTTP 502' });
    act(() => void window.dispatchEvent(new Event(backupSignal)));
    expect(label()).toBe('上次失败 · 打开时重试');
    storeState({ lastSuccessAt: '2027-03-03T01:05:00.000Z', successCount: 1 });
    act(() => void window.dispatchEvent(new Event('focus')));
    expect(label()).toMatch(/^上次 03-0[23] \d\d:\d5 · 下次 03-10$/);
    const removed = vi.spyOn(window, 'removeEventListener');
    view.unmount();
    expect(removed.mock.calls.map((c) => c[0]).sort()).toEqual(expect.arrayContaining([backupSignal, 'focus']));
    const handlers = removed.mock.calls.filter((c) => c[0] === backupSignal || c[0] === 'focus').map((c) => c[1]);
    expect(new Set(handlers).size).toBe(1);
  });

  describe('download of the latest backup', () => {
    const latest = { format: 'kq-almanac-kb', version: 1, records: [{ id: 'rec.9', content: '备份里的', shu: 9 }] };
    beforeEach(() => {
      configure();
      storeState({ lastSuccessAt: '2027-03-03T01:05:00.000Z', successCount: 1 });
    });

    it.each([
      [
        'saved',
        [{ status: 200, body: JSON.stringify(latest) }],
        { savePath: '/home/a/b.json' },
        /^已保存最新备份 kq-almanac-backup-\d{8}-\d{4}\.json，可用「导入」恢复$/,
      ],
      ['cancelled', [{ status: 200, body: JSON.stringify(latest) }], { savePath: null }, /^已取消下载备份$/],
      [
        'service unreachable',
        [
          new Error('网络请求失败：Could not connect to server'),
          new Error('网络请求失败：Could not connect to server'),
          new Error('网络请求失败：Could not connect to server'),
        ],
        {},
        /^下载备份失败：网络请求失败：Could not connect to server$/,
      ],
      ['service refuses', [{ status: 401, body: 'bad token' }], {}, /^下载备份失败：HTTP 401 · bad token$/],
      [
        'write refused',
        [{ status: 200, body: JSON.stringify(latest) }],
        { writeRefusal: '写入文件失败：No space left on device (os error 28)' },
        /^下载备份失败：写入文件失败：No space left on device \(os error 28\)$/,
      ],
    ])('%s', async (_name, http, answers, expected) => {
      host.http = http;
      Object.assign(host, answers);
      show();
      fireEvent.click(button('下载最新备份', '存成文件'));
      expect(button('下载最新备份', '下载中…').disabled).toBe(true);
      await waitFor(() => expect(message()).toMatch(expected), { timeout: 3000 });
      expect(button('下载最新备份', '存成文件').disabled).toBe(false);
      expect(host.requests[0].url).toBe(`https://b.example/kqp-backup/latest/v1.1.0/pc?token=${key}`);
      if (expected.source.startsWith('^已保存')) expect(JSON.parse(host.written[0].text)).toEqual(latest);
    });
  });
});

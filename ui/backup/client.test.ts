// The backup client's rules with a fake clock: the schedule, the retry
// pauses, every outcome and what each leaves in the stored state.
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { backupStateKey } from '../core/backup';
import { loadCore } from '../core/index';
import { appInfo, localKeys } from '../platform';
import { downloadLatestBackup, runBackup, type BackupDeps } from './client';
import { realSleep } from './request';
import { scheduleStartupBackup } from './schedule';
import { loadBackupState } from './state';
import type { BackupRequest, BackupResponse } from './transport';

const NOW = new Date('2026-12-06T12:00:00.000Z');
const settings = { endpoint: 'https://b.example/kqp-backup/', key: 'owl-fox-0123456789abcdef0123456789abcdef' };
const doc = {
  format: 'kq-almanac-kb',
  version: 1,
  exported_at: NOW.toISOString(),
  records: [{ id: 'rec.1', content: '鸟', shu: 5 }],
};

type Step = BackupResponse | Error;

/** A transport that answers the steps in order and notes when each call came. */
function scripted(steps: Step[]) {
  const calls: { at: number; request: BackupRequest }[] = [];
  const transport = async (request: BackupRequest) => {
    calls.push({ at: Date.now(), request });
    const step = steps.shift();
    if (!step) throw new Error('no more answers');
    if (step instanceof Error) throw step;
    return step;
  };
  return { calls, transport };
}

let signals = 0;
function deps(steps: Step[], more: Partial<BackupDeps> = {}) {
  const s = scripted(steps);
  const d: Partial<BackupDeps> = {
    exportDocument: async () => doc,
    transport: s.transport,
    sleep: realSleep,
    settings: () => settings,
    online: () => true,
    phoneApp: () => false,
    randomBytes: (n) => Array.from({ length: n }, (_, i) => i),
    signal: () => void signals++,
    ...more,
  };
  return { d, calls: s.calls };
}

const key = () => backupStateKey(appInfo.version);
const store = (state: object) => localKeys.set(key(), JSON.stringify(state));

beforeAll(loadCore);
beforeEach(() => {
  vi.useFakeTimers({ now: NOW });
  localKeys.remove(key());
  signals = 0;
});
afterEach(() => vi.useRealTimers());

/** Runs `promise` while moving the fake clock on until it settles. */
async function settle<T>(promise: Promise<T>): Promise<T> {
  let done = false;
  promise.finally(() => (done = true)).catch(() => {});
  for (let i = 0; i < 100 && !done; i++) await vi.advanceTimersByTimeAsync(50);
  return promise;
}

describe('runBackup', () => {
  it('first start uploads to the version and platform address with key and request id', async () => {
    const { d, calls } = deps([{ status: 200, text: '{"name":"backup-v1_1_0-pc-1"}' }]);
    const result = await settle(runBackup({}, d));
    const body = JSON.stringify(doc);
    expect(result).toEqual({
      ok: true,
      skipped: false,
      bytes: new TextEncoder().encode(body).length,
      records: 1,
      name: 'backup-v1_1_0-pc-1',
    });
    expect(calls).toHaveLength(1);
    expect(calls[0].request).toEqual({
      method: 'POST',
      url: 'https://b.example/kqp-backup/upload/v1.1.0/pc',
      headers: {
        'Content-Type': 'application/json',
        'X-Backup-Token': settings.key,
        'X-Backup-ID': '000102030405060708090a0b0c0d0e0f',
      },
      body,
      timeoutMs: 10000,
    });
    expect(loadBackupState()).toEqual({
      lastSuccessAt: NOW.toISOString(),
      lastAttemptAt: NOW.toISOString(),
      lastError: null,
      lastName: 'backup-v1_1_0-pc-1',
      successCount: 1,
    });
    expect(signals).toBe(1);
  });

  it('two network failures then a success: pauses of 250 ms and 500 ms', async () => {
    const { d, calls } = deps([
      new Error('网络请求失败：Could not resolve host'),
      new Error('网络请求失败：Connection refused'),
      { status: 201, text: '{}' },
    ]);
    const result = await settle(runBackup({}, d));
    expect(result.ok).toBe(true);
    expect(result.name).toBeUndefined();
    expect(calls.map((c) => c.at - NOW.getTime())).toEqual([0, 250, 750]);
  });

  it('every attempt failing stores the last error and hands back its start', async () => {
    const long = '网络请求失败：' + 'x'.repeat(300);
    const { d, calls } = deps([new Error('first'), new Error('second'), new Error(long)]);
    const result = await settle(runBackup({}, d));
    expect(calls).toHaveLength(3);
    expect(result).toEqual({ ok: false, skipped: false, reason: [...long].slice(0, 120).join('') });
    expect(loadBackupState().lastError).toBe([...long].slice(0, 160).join(''));
    expect(loadBackupState().lastSuccessAt).toBeNull();
    expect(signals).toBe(1);
  });

  it.each([
    ['503 with a body', { status: 503, text: 'busy' }, 'HTTP 503 · busy'],
    ['401 from the service', { status: 401, text: '{"error":"口令不对或已失效"}' }, 'HTTP 401 · {"error":"口令不对或已失效"}'],
    ['500 without a body', { status: 500, text: '' }, 'HTTP 500'],
  ])('%s fails at once without a retry', async (_note, response, message) => {
    const { d, calls } = deps([response]);
    const result = await settle(runBackup({}, d));
    expect(calls).toHaveLength(1);
    expect(result).toEqual({ ok: false, skipped: false, reason: message });
    expect(loadBackupState().lastError).toBe(message);
    expect(signals).toBe(1);
  });

  it('a 2xx answer that is not JSON still counts as a success, without a name', async () => {
    store({ lastName: 'old', successCount: 4 });
    const { d } = deps([{ status: 200, text: '<html>ok</html>' }]);
    const result = await settle(runBackup({}, d));
    expect(result).toMatchObject({ ok: true, skipped: false });
    expect(result).not.toHaveProperty('name');
    expect(loadBackupState()).toMatchObject({ lastName: null, successCount: 5 });
  });

  it.each([
    ['a last success 6 days 23 hours ago', { lastSuccessAt: '2026-11-29T13:00:00.000Z' }, '还没到 7 天'],
    [
      'a failed attempt 30 minutes ago and no success',
      { lastAttemptAt: '2026-12-06T11:30:00.000Z', lastError: 'x' },
      '刚刚试过，稍后自动重试',
    ],
  ])('the automatic run skips after %s; a manual run uploads', async (_note, state, reason) => {
    store(state);
    const { d, calls } = deps([{ status: 200, text: '{}' }]);
    expect(await settle(runBackup({}, d))).toEqual({ ok: false, skipped: true, reason });
    expect(calls).toHaveLength(0);
    expect(signals).toBe(0);
    expect(localKeys.get(key())).toBe(JSON.stringify(state));
    expect((await settle(runBackup({ force: true }, d))).ok).toBe(true);
  });

  it('an hour after a failed attempt the automatic run tries again', async () => {
    store({ lastAttemptAt: '2026-12-06T11:00:00.000Z', lastError: 'HTTP 503' });
    const { d, calls } = deps([{ status: 200, text: '{}' }]);
    expect((await settle(runBackup({}, d))).ok).toBe(true);
    expect(calls).toHaveLength(1);
  });

  it('no records: skipped, yet the attempt time is written and no signal sent', async () => {
    const { d, calls } = deps([], { exportDocument: async () => ({ format: 'kq-almanac-kb', records: [] }) });
    expect(await settle(runBackup({}, d))).toEqual({ ok: false, skipped: true, reason: '还没有记录' });
    expect(calls).toHaveLength(0);
    expect(loadBackupState().lastAttemptAt).toBe(NOW.toISOString());
    expect(signals).toBe(0);
  });

  it('a second run while one is going is skipped at once', async () => {
    const { d } = deps([{ status: 200, text: '{}' }]);
    const first = runBackup(
      { force: true },
      {
        ...d,
        sleep: realSleep,
        transport: async (r) => {
          await realSleep(5000);
          return (d.transport as NonNullable<BackupDeps['transport']>)(r);
        },
      },
    );
    expect(await runBackup({ force: true }, d)).toEqual({ ok: false, skipped: true, reason: '上一次备份还在进行中' });
    expect((await settle(first)).ok).toBe(true);
  });

  it.each([
    ['offline', { online: () => false }, '当前离线，下次打开再试'],
    ['not configured', { settings: () => null }, '当前构建未配置备份口令'],
  ])('%s: skipped, nothing stored', async (_note, more, reason) => {
    const { d, calls } = deps([], more as Partial<BackupDeps>);
    expect(await settle(runBackup({ force: true }, d))).toEqual({ ok: false, skipped: true, reason });
    expect(calls).toHaveLength(0);
    expect(localKeys.get(key())).toBeNull();
  });

  it('an export that throws is a failure with its message stored', async () => {
    const { d } = deps([], {
      exportDocument: async () => {
        throw new Error('读取记录失败：磁盘错误');
      },
    });
    expect(await settle(runBackup({}, d))).toEqual({ ok: false, skipped: false, reason: '读取记录失败：磁盘错误' });
    expect(loadBackupState().lastError).toBe('读取记录失败：磁盘错误');
  });

  it('a phone application uploads under app, and an endpoint that cannot be https fails', async () => {
    const phone = deps([{ status: 200, text: '{}' }], { phoneApp: () => true });
    await settle(runBackup({}, phone.d));
    expect(phone.calls[0].request.url).toBe('https://b.example/kqp-backup/upload/v1.1.0/app');
    const bad = deps([], { settings: () => ({ endpoint: 'file:///srv/backup', key: settings.key }) });
    expect(await settle(runBackup({ force: true }, bad.d))).toEqual({
      ok: false,
      skipped: false,
      reason: '备份主地址必须使用 HTTPS',
    });
  });

  it('a stored state that is not JSON reads as the defaults', async () => {
    localKeys.set(key(), '{broken');
    expect(loadBackupState()).toEqual({
      lastSuccessAt: null,
      lastAttemptAt: null,
      lastError: null,
      lastName: null,
      successCount: 0,
    });
    const { d } = deps([{ status: 200, text: '{}' }]);
    expect((await settle(runBackup({}, d))).ok).toBe(true);
    expect(loadBackupState().successCount).toBe(1);
  });
});

describe('downloadLatestBackup', () => {
  it('asks for the latest address with the key and parses the body', async () => {
    const { d, calls } = deps([{ status: 200, text: JSON.stringify(doc) }]);
    expect(await settle(downloadLatestBackup(d))).toEqual(doc);
    expect(calls[0].request).toMatchObject({
      method: 'GET',
      url: `https://b.example/kqp-backup/latest/v1.1.0/pc?token=${settings.key}`,
    });
  });
  it.each([
    ['not configured', [], { settings: () => null }, '当前构建未配置备份口令'],
    [
      '404 from the service',
      [{ status: 404, text: '{"error":"这个版本和平台还没有备份"}' }],
      {},
      'HTTP 404 · {"error":"这个版本和平台还没有备份"}',
    ],
    ['a body that is not JSON', [{ status: 200, text: 'oops' }], {}, /JSON/],
    [
      'no network three times',
      [new Error('a'), new Error('b'), new Error('网络请求失败：Connection refused')],
      {},
      '网络请求失败：Connection refused',
    ],
  ])('%s fails', async (_note, steps, more, message) => {
    const { d } = deps(steps as Step[], more as Partial<BackupDeps>);
    await expect(settle(downloadLatestBackup(d))).rejects.toThrow(message);
  });
});

describe('scheduleStartupBackup', () => {
  it('runs once, 3000 ms after the first screen, and not again while pending', async () => {
    const run = vi.fn(async () => ({ ok: true, skipped: false }));
    expect(scheduleStartupBackup({ demo: false, run })).toBe(true);
    expect(scheduleStartupBackup({ demo: false, run })).toBe(false);
    await vi.advanceTimersByTimeAsync(2999);
    expect(run).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(run).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(10000);
    expect(run).toHaveBeenCalledTimes(1);
  });
  it('a demonstration build never uploads by itself', async () => {
    const run = vi.fn(async () => ({ ok: true, skipped: false }));
    expect(scheduleStartupBackup({ demo: true, run })).toBe(false);
    await vi.advanceTimersByTimeAsync(10000);
    expect(run).not.toHaveBeenCalled();
  });
});

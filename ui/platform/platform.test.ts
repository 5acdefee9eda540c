// @vitest-environment jsdom
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { loadCore } from '../core';
import { appInfo, keySuffix, versionedKey } from './app_info';
import { invokeHost, isHostPresent } from './host';
import { localKeys } from './local_keys';

beforeAll(loadCore);
afterEach(() => {
  delete (window as { __veydraHost?: unknown }).__veydraHost;
  history.replaceState(null, '', '/');
  localStorage.clear();
});

describe('deployment suffix', () => {
  it.each([
    { path: '/kqalm/latest/', key: 'kq-almanac.predictions.v1--v1.1.0' },
    { path: '/kqalm/v1.0.3/index.html', key: 'kq-almanac.predictions.v1--v1.0.3' },
    { path: '/kqalm/v1.0.3', key: 'kq-almanac.predictions.v1' },
    { path: '/', key: 'kq-almanac.predictions.v1' },
  ])('page $path keys as $key', ({ path, key }) => {
    history.replaceState(null, '', path);
    expect(versionedKey('kq-almanac.predictions.v1')).toBe(key);
    expect(keySuffix()).toBe(key.slice('kq-almanac.predictions.v1'.length));
  });

  it('describes this build', () => {
    expect(appInfo).toEqual({
      name: 'Veydra',
      shortName: 'Vey',
      tagline: '以术（数）为索引的记录与查证',
      packageName: 'kq-almanac',
      version: 'v1.1.0',
      demo: false,
      seedDemoData: true,
    });
  });
});

describe('local keys', () => {
  it('keeps texts in the page storage under the given keys', () => {
    localKeys.set('kq-almanac.settings', '{"theme":"pu"}');
    expect(localStorage.getItem('kq-almanac.settings')).toBe('{"theme":"pu"}');
    expect(localKeys.get('kq-almanac.settings')).toBe('{"theme":"pu"}');
    expect(localKeys.get('kq-almanac.none')).toBeNull();
    localKeys.remove('kq-almanac.settings');
    expect(localKeys.get('kq-almanac.settings')).toBeNull();
  });
});

describe('host bridge', () => {
  it('is absent outside the host', async () => {
    expect(isHostPresent()).toBe(false);
    await expect(invokeHost('load_store')).rejects.toThrow();
  });

  it.each([
    { note: 'a value', answer: { ok: true, value: '{"a":1}' }, value: '{"a":1}' },
    { note: 'null', answer: { ok: true, value: null }, value: null },
    {
      note: 'a refusal',
      answer: { ok: false, error: '替换数据文件失败：Permission denied (os error 13)' },
      error: '替换数据文件失败：Permission denied (os error 13)',
    },
    { note: 'a bare value, not an envelope', answer: 'text', error: '桌面程序对命令 save_store 的回答无法识别' },
    { note: 'nothing', answer: undefined, error: '桌面程序对命令 save_store 的回答无法识别' },
  ])("reads the host's envelope: $note", async ({ answer, value, error }) => {
    const calls: unknown[] = [];
    window.__veydraHost = {
      invoke: (command, args) => {
        calls.push([command, args]);
        return Promise.resolve(answer as never);
      },
    };
    expect(isHostPresent()).toBe(true);
    const result = invokeHost('save_store', { json: '[]' });
    if (error === undefined) await expect(result).resolves.toBe(value);
    else {
      const failure = await result.catch((e: unknown) => e);
      expect(failure).toBeInstanceOf(Error);
      expect((failure as Error).message).toBe(error);
    }
    expect(calls).toEqual([['save_store', { json: '[]' }]]);
  });
});

// @vitest-environment jsdom
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadCore } from '../core';
import { settingsTables, type Settings } from '../core/settings';
import { applySettings, loadSettings, saveSettings, sizeOptions, themeOptions } from './index';

const read = (rel: string) => readFileSync(fileURLToPath(new URL(rel, import.meta.url)), 'utf8');
const fixture = JSON.parse(read('../../core/tests/fixtures/settings.json'));
type Row = { note: string; stored: string | null; expected: Settings; early: Settings | null };
const rows = fixture.loadSettings as Row[];
const KEY = 'kq-almanac.settings';

beforeAll(loadCore);
beforeEach(() => {
  localStorage.clear();
  document.documentElement.removeAttribute('data-theme');
  document.documentElement.removeAttribute('data-size');
});

function seed(stored: string | null) {
  if (stored !== null) localStorage.setItem(KEY, stored);
}

describe('loadSettings', () => {
  it.each(rows)('$note', (row) => {
    seed(row.stored);
    expect(loadSettings()).toEqual(row.expected);
  });

  it('gives the defaults when the storage cannot be read', () => {
    const spy = vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('SecurityError');
    });
    try {
      expect(loadSettings()).toEqual({ theme: 'shouhui', size: 'normal' });
    } finally {
      spy.mockRestore();
    }
  });
});

describe('saveSettings', () => {
  it('writes the members in their order under the fixed key', () => {
    saveSettings({ size: 'large', theme: 'zhi' } as Settings);
    expect(localStorage.getItem(KEY)).toBe('{"theme":"zhi","size":"large"}');
    expect(loadSettings()).toEqual({ theme: 'zhi', size: 'large' });
  });

  it('ignores a storage that refuses the write', () => {
    const spy = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('QuotaExceededError');
    });
    try {
      expect(() => saveSettings({ theme: 'pu', size: 'normal' })).not.toThrow();
    } finally {
      spy.mockRestore();
    }
  });
});

describe('applySettings', () => {
  it.each(fixture.themes as { id: Settings['theme']; themeColor: string }[])(
    'sets the root attributes and the theme colour of $id',
    ({ id, themeColor }) => {
      applySettings({ theme: id, size: 'xxlarge' });
      const root = document.documentElement;
      expect(root.getAttribute('data-theme')).toBe(id);
      expect(root.getAttribute('data-size')).toBe('xxlarge');
      const metas = document.querySelectorAll('meta[name="theme-color"]');
      expect(metas).toHaveLength(1);
      expect((metas[0] as HTMLMetaElement).content).toBe(themeColor);
    },
  );
});

describe('tables', () => {
  it('are the core tables, in the order the settings screen shows them', () => {
    expect(themeOptions()).toEqual(fixture.themes);
    expect(sizeOptions()).toEqual(fixture.sizes);
    expect(settingsTables().key).toBe(KEY);
  });
});

// The page's first script cannot wait for the core: it is plain script in the
// document. It is run here against the same rows the core answers.
describe('early script of the interface document', () => {
  const html = read('../index.html');
  const scripts = [...html.matchAll(/<script>([\s\S]*?)<\/script>/g)].map((m) => m[1]);
  const early = scripts.find((s) => s.includes('kq-almanac.settings'))!;

  it('is an inline script placed before the stylesheet and the code', () => {
    expect(early).toBeTruthy();
    expect(html.indexOf(early)).toBeLessThan(html.indexOf('rel="stylesheet"'));
    expect(html.indexOf(early)).toBeLessThan(html.indexOf('type="module"'));
  });

  it.each(rows)('$note', (row) => {
    seed(row.stored);
    new Function(early)();
    const root = document.documentElement;
    const set = root.hasAttribute('data-theme')
      ? { theme: root.getAttribute('data-theme'), size: root.getAttribute('data-size') }
      : null;
    expect(set).toEqual(row.early);
    if (set) expect(set).toEqual(row.expected);
  });

  it('has its own page background for every theme, independent of the stylesheet', () => {
    const style = html.match(/<style>([\s\S]*?)<\/style>/)![1];
    for (const [theme, colour] of Object.entries(fixture.pageBackground as Record<string, string>)) {
      const rule =
        theme === 'shouhui'
          ? /html\s*\{\s*background:\s*([^;]+);/
          : new RegExp(`html\\[data-theme='${theme}'\\]\\s*\\{\\s*background:\\s*([^;]+);`);
      const found = style.match(rule)?.[1].trim().toLowerCase();
      expect(found === colour || (colour === '#ffffff' && found === '#fff')).toBe(true);
    }
  });
});

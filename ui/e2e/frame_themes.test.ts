// Themes and text sizes in Chromium: the first frame before any stylesheet or
// code has loaded, and the palette and size the full page applies.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { openApp, sharedBrowser } from './harness';

const fixture = JSON.parse(
  readFileSync(fileURLToPath(new URL('../../core/tests/fixtures/settings.json', import.meta.url)), 'utf8'),
);
const KEY = 'kq-almanac.settings';

// The colour actually painted at a point, read from a screenshot.
async function paintedAt(page: Page, x: number, y: number): Promise<string> {
  const png = (await page.screenshot()).toString('base64');
  const decoder = await (await sharedBrowser()).newPage();
  try {
    return await decoder.evaluate(
      async ({ data, x, y }) => {
        const img = new Image();
        img.src = `data:image/png;base64,${data}`;
        await img.decode();
        const c = document.createElement('canvas');
        c.width = img.width;
        c.height = img.height;
        const g = c.getContext('2d')!;
        g.drawImage(img, 0, 0);
        const [r, gr, b] = g.getImageData(x, y, 1, 1).data;
        return '#' + [r, gr, b].map((v) => v.toString(16).padStart(2, '0')).join('');
      },
      { data: png, x, y },
    );
  } finally {
    await decoder.close();
  }
}

describe('first frame, with the stylesheet and the code held back', () => {
  it.each([
    ['only the theme pu', '{"theme":"pu"}', '#080e17', { theme: 'pu', size: 'normal' }],
    ['jin in a large size', '{"theme":"jin","size":"large"}', '#0b0908', { theme: 'jin', size: 'large' }],
    ['zhi', '{"theme":"zhi","size":"xxlarge"}', '#eae2d2', { theme: 'zhi', size: 'xxlarge' }],
    ['nothing stored', null, '#ffffff', { theme: 'shouhui', size: 'normal' }],
    ['text that is not JSON', '{pu', '#ffffff', null],
  ])('%s', async (_name, stored, colour, attributes) => {
    const app = await openApp({
      hash: '#/',
      localStorage: stored === null ? undefined : { [KEY]: stored },
      waitUntil: 'commit',
      waitFor: false,
      // The stylesheet and the module never arrive: what is painted comes from
      // the document's own script and rule alone.
      beforeLoad: (page) => page.route(/\.(css|js)$/, (route) => route.abort()),
    });
    const { page } = app;
    try {
      await page.waitForLoadState('load');
      // Only the document's own rule applies: nothing of the stylesheet is there.
      expect(await page.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue('--fs'))).toBe('');
      expect(await page.evaluate(() => document.getElementById('root')!.childElementCount)).toBe(0);
      const root = await page.evaluate(() =>
        document.documentElement.hasAttribute('data-theme')
          ? { theme: document.documentElement.dataset.theme, size: document.documentElement.dataset.size }
          : null,
      );
      expect(root).toEqual(attributes);
      expect(await paintedAt(page, 200, 400)).toBe(colour);
    } finally {
      await app.close();
    }
  });
});

// Computed values of a few palette variables, as the stylesheet gives them.
const probe = () => {
  const css = getComputedStyle(document.documentElement);
  const v = (name: string) => css.getPropertyValue(name).trim();
  const meta = document.querySelector('meta[name="theme-color"]') as HTMLMetaElement | null;
  const before = getComputedStyle(document.body, '::before');
  const after = getComputedStyle(document.body, '::after');
  return {
    theme: document.documentElement.dataset.theme,
    size: document.documentElement.dataset.size,
    bg: css.backgroundColor,
    text: v('--text'),
    gold: v('--gold'),
    fs: v('--fs'),
    npScale: v('--np-scale'),
    fontSize: css.fontSize,
    colorScheme: css.colorScheme,
    themeColor: meta?.content,
    glow: before.backgroundImage,
    layerPosition: [before.position, after.position],
    layerPointer: [before.pointerEvents, after.pointerEvents],
    texture: after.backgroundImage.slice(0, 30),
    textureOpacity: after.opacity,
    blend: after.mixBlendMode,
    title: (() => {
      const h = document.querySelector('.pagehead__title');
      return h ? getComputedStyle(h).fontSize : null;
    })(),
  };
};

const rgb = (hex: string) => {
  const n = Number.parseInt(hex.slice(1), 16);
  return `rgb(${(n >> 16) & 255}, ${(n >> 8) & 255}, ${n & 255})`;
};

describe('each theme and size on the document root', () => {
  const cases = [
    {
      theme: 'shouhui',
      size: 'normal',
      text: '#14120f',
      gold: '#3d382f',
      fs: 18,
      scale: '1',
      blend: 'multiply',
      opacity: '0.05',
      title: 36,
    },
    {
      theme: 'jin',
      size: 'large',
      text: '#e8dcc6',
      gold: '#c4a87a',
      fs: 20,
      scale: '1.06',
      blend: 'overlay',
      opacity: '0.09',
      title: 38,
    },
    {
      theme: 'zhi',
      size: 'xlarge',
      text: '#26211a',
      gold: '#6f5e3d',
      fs: 22,
      scale: '1.12',
      blend: 'multiply',
      opacity: '0.08',
      title: 40,
    },
    {
      theme: 'pu',
      size: 'xxlarge',
      text: '#e6eaf2',
      gold: '#c9a227',
      fs: 24,
      scale: '1.18',
      blend: 'normal',
      opacity: '0.13',
      title: 42,
    },
  ];
  it.each(cases)('$theme / $size', async (c) => {
    const app = await openApp({
      hash: '#/settings',
      localStorage: { [KEY]: JSON.stringify({ theme: c.theme, size: c.size }) },
      waitFor: '.pagehead__title',
    });
    try {
      const got = await app.page.evaluate(probe);
      const row = fixture.themes.find((t: { id: string }) => t.id === c.theme);
      expect(got.theme).toBe(c.theme);
      expect(got.size).toBe(c.size);
      expect(got.bg).toBe(rgb(fixture.pageBackground[c.theme]));
      expect(got.text).toBe(c.text);
      expect(got.gold).toBe(c.gold);
      expect(got.fs).toBe(`${c.fs}px`);
      expect(got.fontSize).toBe(`${c.fs}px`);
      expect(got.npScale).toBe(c.scale);
      expect(got.colorScheme).toBe(row.colorScheme);
      expect(got.themeColor).toBe(row.themeColor);
      expect(got.layerPosition).toEqual(['fixed', 'fixed']);
      expect(got.layerPointer).toEqual(['none', 'none']);
      expect(got.glow === 'none').toBe(c.theme === 'shouhui');
      expect(got.texture).toMatch(c.theme === 'pu' ? /^linear-gradient/ : /^url\("data:image\/svg\+xml/);
      expect(got.textureOpacity).toBe(c.opacity);
      expect(got.blend).toBe(c.blend);
      // page title: --fs + 18 px, held between 32 and 42
      expect(got.title).toBe(`${c.title}px`);
      expect(await app.page.evaluate(() => localStorage.getItem('kq-almanac.settings'))).toBe(
        JSON.stringify({ theme: c.theme, size: c.size }),
      );
      expect(app.errors).toEqual([]);
    } finally {
      await app.close();
    }
  });

  it('a stored unknown theme and a bad text fall back without breaking the page', async () => {
    for (const [stored, expected] of [
      ['{"theme":"neon","size":"xlarge"}', { theme: 'shouhui', size: 'xlarge' }],
      ['not json', { theme: 'shouhui', size: 'normal' }],
    ] as const) {
      const app = await openApp({ hash: '#/', localStorage: { [KEY]: stored }, waitFor: '[aria-label="主导航"]' });
      try {
        const got = await app.page.evaluate(probe);
        expect({ theme: got.theme, size: got.size }).toEqual(expected);
        expect(got.bg).toBe('rgb(255, 255, 255)');
        expect(app.errors).toEqual([]);
      } finally {
        await app.close();
      }
    }
  });
});

// Measurements the layout tests take inside the page: how wide the document
// grew, where a text breaks into lines, and what lies under a fixed element.
import type { Page } from 'playwright-core';

export const phone = { width: 390, height: 844 };
export const desktop = { width: 1280, height: 840 };
export const windowMinimum = { width: 960, height: 640 };
/** The workbench's smallest window and its usual one, named for test titles. */
export const workbenchSizes = [
  ['960 × 640', windowMinimum],
  ['1280 × 840', desktop],
] as const;

/** A pasted address without a single space: 270 characters. */
export const longWord = 'https://example.com/' + 'a1b2c3d4e5'.repeat(25);

/** The document's scroll width, which grows when something does not wrap. */
export const documentWidth = (page: Page) => page.evaluate(() => document.documentElement.scrollWidth);

/** Elements matching `selector` whose content is wider than their box (cut or scrolling sideways). */
export const overflowingX = (page: Page, selector: string) =>
  page.evaluate(
    (sel) =>
      Array.from(document.querySelectorAll<HTMLElement>(sel))
        .filter((el) => el.scrollWidth > el.clientWidth + 1)
        .map((el) => `${el.className}: ${el.scrollWidth} > ${el.clientWidth}`),
    selector,
  );

/** The number of lines the text of the first element matching `selector` takes. */
export const lineCount = (page: Page, selector: string) =>
  page.evaluate((sel) => {
    const el = document.querySelector(sel);
    if (!el) throw new Error(`nothing matches ${sel}`);
    const range = document.createRange();
    range.selectNodeContents(el);
    const tops = new Set<number>();
    for (const r of Array.from(range.getClientRects())) if (r.width > 0) tops.add(Math.round(r.top));
    return tops.size;
  }, selector);

/**
 * Line breaks inside a word in the texts of the elements matching `selector`:
 * each entry is the text around a line start that follows neither a blank nor
 * punctuation.
 */
export const midWordBreaks = (page: Page, selector: string) =>
  page.evaluate((sel) => {
    const found: string[] = [];
    const breakable = /[\s·、，。；：！？,.;:!?/|（）()「」—–-]/u;
    for (const el of Array.from(document.querySelectorAll(sel))) {
      const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
      let prevTop: number | null = null;
      let prevChar = '';
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const text = node.textContent ?? '';
        const range = document.createRange();
        for (let i = 0; i < text.length; i++) {
          range.setStart(node, i);
          range.setEnd(node, i + 1);
          const rect = range.getClientRects()[0];
          if (!rect || rect.width === 0) continue;
          const top = Math.round(rect.top);
          if (prevTop !== null && top > prevTop + 2 && !breakable.test(prevChar) && !breakable.test(text[i]))
            found.push(`${sel}: …${prevChar}|${text[i]}…`);
          prevTop = top;
          prevChar = text[i];
        }
      }
    }
    return found;
  }, selector);

/**
 * Visible elements matching `selector` that the element `over` covers, by
 * their rectangles, with the element found at the centre of each overlap.
 */
export const coveredBy = (page: Page, over: string, selector: string) =>
  page.evaluate(
    ([o, sel]) => {
      const top = document.querySelector(o);
      if (!top) return [];
      const a = top.getBoundingClientRect();
      const covered: string[] = [];
      for (const el of Array.from(document.querySelectorAll(sel))) {
        if (top.contains(el)) continue;
        const b = el.getBoundingClientRect();
        if (b.width === 0 || b.height === 0) continue;
        const x1 = Math.max(a.left, b.left);
        const x2 = Math.min(a.right, b.right);
        const y1 = Math.max(a.top, b.top);
        const y2 = Math.min(a.bottom, b.bottom);
        if (x2 - x1 > 1 && y2 - y1 > 1) covered.push(`${el.tagName.toLowerCase()}.${el.className} "${el.textContent?.trim()}"`);
      }
      return covered;
    },
    [over, selector] as const,
  );

/** Sets the text size the way the settings screen stores it, then reloads. */
export async function useTextSize(page: Page, size: 'normal' | 'large' | 'xlarge' | 'xxlarge'): Promise<void> {
  await page.evaluate((s) => {
    const stored = JSON.parse(localStorage.getItem('kq-almanac.settings') ?? '{}');
    localStorage.setItem('kq-almanac.settings', JSON.stringify({ ...stored, size: s }));
  }, size);
  await page.reload();
  await page.waitForFunction((s) => document.documentElement.getAttribute('data-size') === s, size);
}

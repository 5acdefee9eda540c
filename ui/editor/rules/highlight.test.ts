import { describe, expect, it } from 'vitest';
import { highlightSegments } from './highlight';

// Marked pieces in [brackets].
const shown = (text: string, query: string) =>
  highlightSegments(text, query)
    .map((s) => (s.mark ? `[${s.text}]` : s.text))
    .join('');

describe('highlightSegments', () => {
  it.each([
    { text: '天下雨', query: '雨天', shown: '[天]下[雨]' },
    { text: '又是雨天，雨天路滑', query: '雨天', shown: '又是[雨天]，[雨天]路滑' },
    { text: '07', query: '7', shown: '0[7]' },
    { text: '07', query: '07', shown: '[07]' },
    { text: '07', query: ' 07 ', shown: '[07]' },
    { text: '17', query: '07', shown: '1[7]' },
    { text: '白鹭', query: '7', shown: '白鹭' },
    { text: '白鹭', query: '', shown: '白鹭' },
    { text: '白鹭', query: '   ', shown: '白鹭' },
    { text: 'aaa', query: 'aa', shown: '[aa]a' },
    { text: '鸟鸟鸟鸟', query: '鸟鸟', shown: '[鸟鸟鸟鸟]' },
    { text: '一只🐦两只', query: '🐦只', shown: '一[只🐦]两[只]' },
  ])('$text with $query → $shown', ({ text, query, shown: expected }) => {
    expect(shown(text, query)).toBe(expected);
  });

  it.each(['<img src=x onerror=alert(1)>', '</script><script>alert("x")</script>', `"'&amp;<b>粗</b>`])(
    'gives back hostile text %s exactly, character for character',
    (text) => {
      for (const query of ['', 'img', '<', '"\'', 'script', '粗&']) {
        expect(
          highlightSegments(text, query)
            .map((s) => s.text)
            .join(''),
        ).toBe(text);
      }
    },
  );
});

// The WebAssembly search against the table the native suite reads.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore } from './index';
import { createRecordIndex, highlightSegments, searchRecords, type ViewAnswer } from './search';

type Row = Record<string, any>;
const table = JSON.parse(
  readFileSync(fileURLToPath(new URL('../../core/tests/fixtures/search.json', import.meta.url)), 'utf8'),
);

beforeAll(loadCore);

// rowCount and sectionRows in an expected view count the rows answered.
function withCounts(view: ViewAnswer, expected: Row): Row {
  const out: Row = { ...view };
  if ('rowCount' in expected) out.rowCount = view.rows?.length;
  if ('sectionRows' in expected) out.sectionRows = view.sections?.reduce((n, s) => n + s.rows.length, 0);
  return out;
}

describe('search rules agree with the native build', () => {
  it.each(table.views as Row[])('view: $note', (row) => {
    const index = createRecordIndex(row.records);
    try {
      expect(withCounts(index.view(row.request), row.expected)).toMatchObject(row.expected);
    } finally {
      index.dispose();
    }
  });
  it.each(table.facts as Row[])('facts: $note', (row) => {
    const index = createRecordIndex([row.record]);
    expect(index.facts(0)).toMatchObject(row.expected);
    index.dispose();
  });
});

describe('bad input', () => {
  const records = Array.from({ length: 300 }, (_, i) => ({ id: `rec.${i}`, content: '两只鸟飞走了 🐦', shu: i % 100 }));
  it('a query of 5,000 characters answers without error', () => {
    const query = '鸟飞 '.repeat(1667).slice(0, 5000);
    expect(searchRecords(records, query)).toHaveLength(300);
    const index = createRecordIndex(records);
    expect(index.view({ query, limit: 50 }).total).toBe(300);
    index.dispose();
  });
  it('a query of symbols only finds nothing', () => {
    expect(searchRecords(records, '＠＃￥%…&*（）')).toEqual([]);
  });
  it('highlights by code points, never half a surrogate pair', () => {
    const segments = highlightSegments('看🐦x🦅', '🦅🐦');
    expect(segments.map((s) => s.text).join('')).toBe('看🐦x🦅');
    for (const s of segments) expect(s.text.isWellFormed()).toBe(true);
  });
  it('a lone surrogate in the records does not break the load', () => {
    const index = createRecordIndex([{ id: 'rec.x', content: 'a\uD800b', shu: 1 }]);
    expect(index.view({ query: 'b' }).total).toBe(1);
    index.dispose();
  });
  it('a view request of the wrong shape is refused with an error', () => {
    const index = createRecordIndex(records);
    expect(() => index.view({ limit: 'x' as unknown as number })).toThrow(/limit/);
    index.dispose();
  });
});

// The WebAssembly search against the table the native suite reads.
import { beforeAll, describe, expect, it } from 'vitest';
import { coreModule, loadCore } from './index';
import { liveOrder } from './records';
import {
  createRecordIndex,
  highlightSegments,
  searchRecords,
  type RecordIndex,
  type ViewAnswer,
  type ViewRequest,
} from './search';
import { fixtureTable } from './testing/fixture_cases';

type Row = Record<string, any>;
const table = fixtureTable<Row>('search.json');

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

// The index kept up to date row by row answers as one rebuilt from the live
// rows (newest first, as listRecords gives them) after every step of a random
// run of adds, edits, tombstones and removals; rows compare by id.
describe('an index changed row by row', () => {
  const times = ['2026-12-01T12:00:00.000Z', '2026-12-02T12:00:00.000Z', '2026-12-02T08:30:00.000Z', '2026-11-30T12:00:00.000Z'];
  const pieces = ['两只鸟', '飞走', '门口', '白鹭', '05', '12', '喜鹊', '飞', '走', '1', '🐦'];
  const sources = [
    null,
    '澳术平码 05',
    '香术特码 12',
    '澳门 01.05.12.21.33.40.49',
    '福术 01.05.12.21.33.40+05',
    '体术 05.12.21.33.35+01.12',
    '随手记的一句话',
  ];
  const requests: ViewRequest[] = [
    {},
    { mode: 'rows', limit: 7 },
    { type: 'aomen', mode: 'rows', offset: 2, limit: 5 },
    { type: 'hk', limit: 4 },
    { query: '鸟' },
    { query: '05', mode: 'rows' },
    { role: 'flat', query: '05 鸟', mode: 'rows', limit: 5 },
    { type: 'fc', role: 'special', query: '1' },
    { query: '飞走', mode: 'rows', offset: 1, limit: 3 },
    { type: 'dlt', query: '12 门口', mode: 'rows' },
    { query: '🐦' },
  ];

  function randomRows(seed: number) {
    let s = seed >>> 0;
    const upTo = (n: number) => {
      s = (s + 0x6d2b79f5) >>> 0;
      let t = Math.imul(s ^ (s >>> 15), 1 | s);
      t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
      return (((t ^ (t >>> 14)) >>> 0) % (n + 1)) as number;
    };
    const pick = <T>(xs: readonly T[]) => xs[upTo(xs.length - 1)];
    let next = 0;
    const fill = (r: Row) => {
      r.content = Array.from({ length: 1 + upTo(3) }, () => pick(pieces)).join('');
      r.shu = pick([1, 5, 12, 21, 33, 49]);
      r.source = pick(sources);
      r.occurred_at = upTo(4) === 0 ? null : pick(times);
      return r;
    };
    const fresh = (): Row => fill({ id: `rec.${next++}`, created_at: pick(times), deleted_at: null, occurred_precision: 'day' });
    return { upTo, fill, fresh };
  }

  // Every member "i" (a position) becomes the id of the row there.
  const byId = (v: unknown, rows: Row[]): unknown => {
    if (Array.isArray(v)) return v.map((x) => byId(x, rows));
    if (v === null || typeof v !== 'object') return v;
    return Object.fromEntries(
      Object.entries(v).map(([k, x]) => [k, k === 'i' && typeof x === 'number' ? rows[x].id : byId(x, rows)]),
    );
  };
  const answers = (index: RecordIndex, rows: Row[], live: Row[]) => ({
    views: requests.map((r) => byId(index.view(r), rows)),
    numbers: byId(index.numberIndex(), rows),
    siblings: sources.map((s) => byId(index.siblingLinks(s), rows)),
    others: live.map((r) => [1, 5, 12].map((n) => rows[index.firstOtherWithNumber(n, r.id)]?.id ?? null)),
  });
  const rebuilt = (live: Row[]) => {
    const listed = liveOrder(live).map((i) => live[i]);
    const index = createRecordIndex(listed);
    try {
      return answers(index, listed, live);
    } finally {
      index.dispose();
    }
  };

  it.each([1, 2, 7, 42, 1234, 99991])('seed %i', (seed) => {
    const run = randomRows(seed);
    let live: Row[] = Array.from({ length: 12 }, run.fresh);
    const rows = liveOrder(live).map((i) => live[i]);
    const index = createRecordIndex(rows);
    try {
      answers(index, rows, live);
      for (let step = 0; step < 40; step++) {
        const op = live.length === 0 ? 0 : run.upTo(9);
        const at = run.upTo(Math.max(0, live.length - 1));
        let what: string;
        if (op <= 2) {
          const r = run.fresh();
          what = `add ${r.id}`;
          expect(index.put(r), what).toBe(rows.length);
          rows.push(r);
          live.push(r);
        } else if (op <= 6) {
          const r = run.fill({ ...live[at] });
          what = `edit ${r.id}`;
          const i = index.put(r);
          expect(rows[i].id, what).toBe(r.id);
          rows[i] = r;
          live[at] = r;
        } else {
          what = `delete ${live[at].id}`;
          if (op === 7) index.put({ ...live[at], deleted_at: '2026-12-10T12:00:00.000Z' });
          else expect(index.remove(live[at].id), what).toBe(rows.findIndex((r) => r.id === live[at].id));
          live = live.filter((_, k) => k !== at);
        }
        expect(answers(index, rows, live), `seed ${seed}, step ${step}: ${what}`).toEqual(rebuilt(live));
      }
    } finally {
      index.dispose();
    }
  });
});

// The index reads the packed fields of each row exactly as it reads the rows
// as JSON, for rows of every shape.
describe('an index loaded from packed rows', () => {
  const rows: Row[] = [
    {
      id: 'rec.1',
      content: '两只鸟',
      source: '澳术平码 05',
      shu: 5,
      occurred_at: '2026-12-01T12:00:00.000Z',
      occurred_precision: 'day',
      created_at: 'c',
    },
    {
      id: 'rec.2',
      content: '飞走 🐦',
      source: '澳门 01.05.12.21.33.40.49',
      shu: 12,
      occurred_at: '2026-12-01T08:30:00.000Z',
      occurred_precision: 'minute',
      created_at: 'c',
    },
    { id: 'rec.3', content: 'a\uD800b 05', source: null, shu: '05', occurred_at: null, created_at: '2026-11-01T00:00:00.000Z' },
    { id: 7, content: null, source: 3, shu: 5.5, occurred_at: 1, occurred_precision: 'hour', created_at: null },
    { id: 'rec.5', content: '门口', shu: [5], deleted_at: '' },
    { id: 'rec.6', content: '删掉的 05', shu: 5, deleted_at: '2026-12-02T00:00:00.000Z' },
    { id: 'rec.7', content: '没有数' },
    { id: 'rec.8', content: '数是空', shu: null, source: '香术特码 12' },
  ];
  const requests: ViewRequest[] = [
    {},
    { mode: 'rows' },
    { query: '05' },
    { query: '鸟 05', mode: 'rows' },
    { type: 'aomen' },
    { query: 'b' },
  ];
  it('answers as the same rows read from JSON', () => {
    type Native = {
      load(j: string): string;
      view(j: string): string;
      facts(i: number): string;
      numberIndex(): string;
      delete(): void;
    };
    const Ctor = (coreModule() as { RecordIndex: new () => Native }).RecordIndex;
    const fromJson = new Ctor();
    const packed = createRecordIndex(rows);
    try {
      fromJson.load(JSON.stringify(rows, (_k, v) => (typeof v === 'string' ? v.toWellFormed() : v)));
      for (const r of requests)
        expect(packed.view(r), JSON.stringify(r)).toEqual(JSON.parse(fromJson.view(JSON.stringify(r))).value);
      expect(packed.numberIndex()).toEqual(JSON.parse(fromJson.numberIndex()).value);
      for (let i = 0; i < rows.length; i++) expect(packed.facts(i), `facts ${i}`).toEqual(JSON.parse(fromJson.facts(i)).value);
    } finally {
      fromJson.delete();
      packed.dispose();
    }
  });
});

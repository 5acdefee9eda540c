// Store documents of a given size for the benchmarks: rows shaped like real
// observations (about 550 bytes of JSON each, so 20,000 rows are about 11 MB).
const phrases = [
  '马路对面飞向三位两只鸟',
  '走到跟前二位楼顶停了一只鸟',
  '前面九位飞来，两只白鹭鸟',
  '从二位飞来7位，为跟前为27号',
];

export interface BenchRowFields {
  id: string;
  content: string;
  source: string | null;
  shu: number;
  occurred_at: string | null;
  occurred_precision: 'day' | 'minute';
  created_at: string;
  derivation?: string | null;
  tag_ids?: string[];
}

/** A stored row in the program's member order; what a bench leaves out is empty. */
export function benchRow(f: BenchRowFields): Record<string, unknown> {
  return {
    id: f.id,
    content: f.content,
    source: f.source,
    shu: f.shu,
    occurred_at: f.occurred_at,
    occurred_precision: f.occurred_precision,
    derivation: f.derivation ?? null,
    tag_ids: f.tag_ids ?? [],
    symbol_ids: [],
    gua_ids: [],
    created_at: f.created_at,
    updated_at: f.created_at,
    deleted_at: null,
  };
}

/** A store document holding `records` and no tags. */
export function benchStoreDocument(records: unknown[]): string {
  return JSON.stringify({ format: 'kq-almanac-store', version: 1, records, tags: [], updated_at: '2026-01-01T00:00:00.000Z' });
}

export function benchRecords(count: number): Record<string, unknown>[] {
  const rows: Record<string, unknown>[] = [];
  const start = Date.parse('2020-01-01T12:00:00.000Z');
  for (let i = 0; i < count; i++) {
    const at = new Date(start + i * 3_600_000).toISOString();
    let content = '';
    while (content.length < 72) content += phrases[(i + content.length) % phrases.length];
    rows.push(
      benchRow({
        id: `rec.${i.toString(16).padStart(8, '0')}-0000-4000-8000-000000000000`,
        content,
        source: `澳术平码 ${String((i % 49) + 1).padStart(2, '0')}`,
        shu: i % 101,
        occurred_at: i % 3 === 0 ? null : at.slice(0, 11) + '12:00:00.000Z',
        occurred_precision: 'day',
        derivation: i % 5 === 0 ? '三加二得五' : null,
        tag_ids: i % 4 === 0 ? ['tag.00000000-0000-4000-8000-000000000001'] : [],
        created_at: at,
      }),
    );
  }
  return rows;
}

export function benchStoreText(count: number): string {
  return JSON.stringify({
    format: 'kq-almanac-store',
    version: 1,
    records: benchRecords(count),
    tags: [{ id: 'tag.00000000-0000-4000-8000-000000000001', name: '鸟', color: null, created_at: '2020-01-01T00:00:00.000Z' }],
    updated_at: '2026-01-01T00:00:00.000Z',
  });
}

const pieces = [
  '马路对面',
  '飞向三位',
  '两只鸟',
  '走到跟前',
  '楼顶停了',
  '一只鸟',
  '前面九位',
  '飞来，',
  '白鹭',
  '从二位',
  '飞走了',
  '门口',
  '喜鹊',
  '7位',
  '27号',
];
const types = ['澳术', '香术', '福术', '体术', '澳门', '香港', '大乐透'];
const p2 = (n: number) => String(n).padStart(2, '0');

/**
 * A store of `count` records with mixed sources (role texts, whole draws,
 * none, free text) and contents of 20–120 characters. Every tenth record after
 * a draw shares that draw under another of its numbers, so details have links.
 */
export function mixedStore(count: number): string {
  let seed = 7;
  const rnd = (n: number) => ((seed = (seed * 1103515245 + 12345) >>> 0) >>> 8) % n;
  const records: Record<string, unknown>[] = [];
  for (let i = 0; i < count; i++) {
    const target = 20 + rnd(101);
    let content = '';
    while ([...content].length < target) content += pieces[rnd(pieces.length)];
    let shu = rnd(50) + 1;
    const kind = rnd(10);
    let source: string | null;
    if (kind < 4) source = `${types[rnd(4)]}${rnd(2) ? '平码' : '特码'} ${p2(shu)}`;
    else if (kind < 7)
      source = `${types[rnd(7)]} ${Array.from({ length: 7 }, (_, k) => p2(k === 3 ? shu : rnd(49) + 1)).join('.')}`;
    else if (kind < 9) source = null;
    else source = '随手记的一句话';
    const before = records[records.length - 1]?.source as string | null | undefined;
    if (i % 10 === 0 && before?.includes('.')) {
      source = before;
      shu = Number(before.split(' ')[1].split('.')[0]);
    }
    const at = new Date(Date.UTC(2020, 0, 1, 12) + (i * 86_400_000) / 8).toISOString().slice(0, 11) + '12:00:00.000Z';
    records.push(
      benchRow({
        id: `rec.${String(100000 + i)}`,
        content,
        source,
        shu,
        occurred_at: i % 5 === 0 ? null : at,
        occurred_precision: 'day',
        created_at: at,
      }),
    );
  }
  return benchStoreDocument(records);
}

/** The search field's states a person passes through while typing, deleting and retyping. */
export const typedQueries = [
  '0',
  '05',
  '05 ',
  '05 鸟',
  '05 鸟飞',
  '05 鸟',
  '05 ',
  '05',
  '0',
  '',
  '飞',
  '飞走',
  '飞走 ',
  '飞走 1',
  '飞走 12',
  '门',
  '门口',
  '门口喜',
  '1',
  '12',
];

// Store documents of a given size for the benchmarks: rows shaped like real
// observations (about 550 bytes of JSON each, so 20,000 rows are about 11 MB).
const phrases = ['马路对面飞向三位两只鸟', '走到跟前二位楼顶停了一只鸟', '前面九位飞来，两只白鹭鸟', '从二位飞来7位，为跟前为27号'];

export function benchRecords(count: number): Record<string, unknown>[] {
  const rows: Record<string, unknown>[] = [];
  const start = Date.parse('2020-01-01T12:00:00.000Z');
  for (let i = 0; i < count; i++) {
    const at = new Date(start + i * 3_600_000).toISOString();
    let content = '';
    while (content.length < 72) content += phrases[(i + content.length) % phrases.length];
    rows.push({
      id: `rec.${i.toString(16).padStart(8, '0')}-0000-4000-8000-000000000000`,
      content,
      source: `澳术平码 ${String(i % 49 + 1).padStart(2, '0')}`,
      shu: i % 101,
      occurred_at: i % 3 === 0 ? null : at.slice(0, 11) + '12:00:00.000Z',
      occurred_precision: 'day',
      derivation: i % 5 === 0 ? '三加二得五' : null,
      tag_ids: i % 4 === 0 ? ['tag.00000000-0000-4000-8000-000000000001'] : [],
      symbol_ids: [],
      gua_ids: [],
      created_at: at,
      updated_at: at,
      deleted_at: null,
    });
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

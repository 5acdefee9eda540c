// Writes an export document of N records (with source texts) to a file:
//   node make_export.mjs 20000 out.json
import { writeFileSync } from 'node:fs';

const [count, out] = [Number(process.argv[2]), process.argv[3]];
const types = ['澳术', '香术', '福术', '体术'];
const sources = [];
const records = [];
for (let i = 0; i < count; i++) {
  const source = `${types[i % 4]}${i % 2 ? '特码' : '平码'} ${String((i % 49) + 1).padStart(2, '0')}`;
  if (i < 196) sources.push({ id: `src.${String(i + 1).padStart(3, '0')}`, text: source });
  records.push({
    id: `rec.${i.toString(36).padStart(8, '0')}`,
    content: `第 ${i} 条：清晨在 ${i % 97} 号电线杆上看到 ${(i % 9) + 1} 只喜鹊，风从东南来。`,
    source_id: `src.${String((i % 196) + 1).padStart(3, '0')}`,
    shu: i % 101,
    tags: ['鸟', i % 3 ? '晨间' : '傍晚'],
    date: `2026-${String((i % 12) + 1).padStart(2, '0')}-${String((i % 28) + 1).padStart(2, '0')}`,
  });
}
writeFileSync(out, JSON.stringify({ format: 'kq-almanac-kb', version: 1, exported_at: '2026-12-06T12:00:00.000Z', app_version: 'v1.1.0', sources, records }));

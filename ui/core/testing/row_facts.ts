// What the record index works out for one record of `source` and `shu`, as
// the rows that draw a record's hit status and numbers receive it.
import { createRecordIndex, type RowFacts } from '../search';

export function factsOf(source: string, shu: number): RowFacts {
  const index = createRecordIndex([{ id: 'rec.1', content: '', shu, source, created_at: '2026-01-01T00:00:00.000Z' }]);
  try {
    return index.facts(0)!;
  } finally {
    index.dispose();
  }
}

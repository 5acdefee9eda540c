// Brings day-precision times to 12:00 UTC of their local date (the rule is the
// core's), in one write; nothing is written when every row is in that form.
import { dayPrecisionRepairs } from '../core/records';
import { activeStore } from '../store/active';
import { idOf } from '../store/copy';
import type { RecordStore, StoredRecord } from '../store/types';

export async function repairDayPrecision(store: RecordStore = activeStore()): Promise<number> {
  // Only read here: the rewritten rows below are new objects.
  const rows = store.heldRows ? await store.heldRows() : await store.all();
  // A row without a text id cannot be written back in its place (it would be
  // added a second time), so it is left as found.
  const repairs = dayPrecisionRepairs(
    rows.map((r) => (r && typeof r === 'object' ? { occurred_at: r.occurred_at, occurred_precision: r.occurred_precision } : {})),
  ).filter(({ index }) => idOf(rows[index]) !== undefined);
  if (repairs.length === 0) return 0;
  const now = new Date().toISOString();
  const rewritten: StoredRecord[] = repairs.map(({ index, occurred_at }) => ({ ...rows[index], occurred_at, updated_at: now }));
  await store.putMany(rewritten);
  return rewritten.length;
}

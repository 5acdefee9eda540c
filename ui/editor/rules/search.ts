// The page's own order and keyword search. Without a query the records go
// latest date first; with one, each record gets the best of four tiers and
// the list goes by tier, then by date.
//
//   searchRecords(records, '7') → number 7 (tier 1), content with 7 (tier 2),
//                                  numbers 17, 27, 70 … (tier 3)
//   searchRecords(records, '雨天') finds 天下雨 at tier 4 (every character occurs)
import type { ParsedRecord } from './records';

export type Tier = 1 | 2 | 3 | 4;

export interface Hit {
  record: ParsedRecord;
  /** null when there is no query */
  tier: Tier | null;
}

/** Latest date first (compared as text), undated records last; equal dates keep document order. */
export function orderByDate(records: readonly ParsedRecord[]): ParsedRecord[] {
  return [...records].sort((a, b) => {
    if (a.date === b.date) return a.index - b.index;
    if (!a.date) return 1;
    if (!b.date) return -1;
    return a.date < b.date ? 1 : -1;
  });
}

const everyCharacterIn = (query: string, content: string): boolean => {
  for (const c of query) if (!content.includes(c)) return false;
  return true;
};

/** What a query is compared as, worked out once per keystroke rather than once per record. */
interface Query {
  text: string;
  /** the query's value when it is made of digits only */
  number: number | null;
}

const readQuery = (text: string): Query => ({ text, number: /^\d+$/.test(text) ? Number(text) : null });

function tierFor(record: ParsedRecord, q: Query): Tier | null {
  if (q.number !== null) {
    if (record.shu === q.number) return 1;
    if (record.content.includes(q.text)) return 2;
    if (String(record.shu).includes(q.text)) return 3;
  } else if (record.content.includes(q.text)) {
    return 2;
  }
  return everyCharacterIn(q.text, record.content) ? 4 : null;
}

/** The tier of one record for a trimmed query. */
export const tierOf = (record: ParsedRecord, query: string): Tier | null => tierFor(record, readQuery(query));

/**
 * The records a query shows, best tier first. `ordered` must already be in
 * date order (orderByDate), so that one pass into four buckets keeps it
 * within each tier: a keystroke over 20,000 records sorts nothing.
 */
export function searchRecords(ordered: readonly ParsedRecord[], rawQuery: string): Hit[] {
  const query = rawQuery.trim();
  if (!query) return ordered.map((record) => ({ record, tier: null }));
  const q = readQuery(query);
  const buckets: Hit[][] = [[], [], [], []];
  for (const record of ordered) {
    const tier = tierFor(record, q);
    if (tier !== null) buckets[tier - 1].push({ record, tier });
  }
  return buckets.flat();
}

export function tierLabel(tier: Tier | null, rawQuery: string): string {
  const query = rawQuery.trim();
  switch (tier) {
    case 1:
      return `术 = ${query}`;
    case 3:
      return `数位含 ${query}`;
    case 4:
      return '相关';
    default:
      return '';
  }
}

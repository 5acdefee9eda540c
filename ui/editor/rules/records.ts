// Reading an export document into the rows the page shows. The page takes
// only what it can show safely: rows that are not objects, have no usable
// content or a number outside 0–100 are counted and skipped, tombstones are
// counted apart, and every row keeps its position in the document so that an
// edit lands on the row it came from.
//
//   parseRecords({ records: [{ content: '三只鸟', shu: 3 }, 7, { content: 'x', shu: 1, deleted_at: '…' }] })
//     → { records: [{ index: 0, content: '三只鸟', shu: 3, … }], deleted: 1, bad: 1 }

export interface ParsedRecord {
  /** Position of the row in the document's `records` array. */
  index: number;
  content: string;
  source: string;
  shu: number;
  date: string;
  derivation: string;
  tags: string[];
  symbols: string[];
  guas: string[];
}

export interface ParsedDocument {
  records: ParsedRecord[];
  deleted: number;
  bad: number;
}

type Row = Record<string, unknown>;

export function isObject(value: unknown): value is Row {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

/** id → text from `sources`, given either as [{ id, text }] or as { id: text }; any other shape gives nothing. */
export function sourceTable(sources: unknown): Map<string, string> {
  const table = new Map<string, string>();
  if (Array.isArray(sources)) {
    for (const entry of sources)
      if (isObject(entry) && typeof entry.id === 'string' && typeof entry.text === 'string') table.set(entry.id, entry.text);
  } else if (isObject(sources)) {
    for (const [id, value] of Object.entries(sources)) if (typeof value === 'string') table.set(id, value);
  }
  return table;
}

/** A tombstone: a non-blank `deleted_at`, or `deleted` true (the service counts rows the same way). */
export function isDeletedRow(row: Row): boolean {
  return (typeof row.deleted_at === 'string' && row.deleted_at.trim() !== '') || row.deleted === true;
}

const texts = (value: unknown): string[] => (Array.isArray(value) ? value.filter((v): v is string => typeof v === 'string') : []);

export function parseRecords(document: unknown): ParsedDocument {
  const out: ParsedDocument = { records: [], deleted: 0, bad: 0 };
  if (!isObject(document) || !Array.isArray(document.records)) return out;
  const sources = sourceTable(document.sources);
  document.records.forEach((row: unknown, index: number) => {
    if (!isObject(row)) {
      out.bad++;
      return;
    }
    if (isDeletedRow(row)) {
      out.deleted++;
      return;
    }
    const shu = row.shu;
    if (
      typeof row.content !== 'string' ||
      row.content.trim() === '' ||
      typeof shu !== 'number' ||
      !Number.isInteger(shu) ||
      shu < 0 ||
      shu > 100
    ) {
      out.bad++;
      return;
    }
    const inline = text(row.source).trim();
    const source = inline || (typeof row.source_id === 'string' ? (sources.get(row.source_id) ?? '') : '');
    out.records.push({
      index,
      content: row.content,
      source,
      shu,
      date: typeof row.date === 'string' ? row.date : text(row.occurred_at),
      derivation: text(row.derivation),
      tags: texts(row.tags),
      symbols: texts(row.symbols),
      guas: texts(row.guas),
    });
  });
  return out;
}

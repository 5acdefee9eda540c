// The changes the editor makes to the open document, in place: reading the
// editor's fields, appending a new row, changing a row and leaving a
// tombstone. Members of a row the page does not know stay as they were.
//
//   readForm({ content: ' 两只鸟 ', shu: '07', tags: '鸟、晨间', … }) → { ok, fields: { content: '两只鸟', shu: 7, tags: ['鸟', '晨间'] … } }
//   readForm({ content: '鸟', shu: '101', … }) → { ok: false, error: '术（数）只能是 0–100 的整数' }
import { isObject } from './records';
import { splitList } from './lists';

export interface FormInput {
  content: string;
  shu: string;
  date: string;
  tags: string;
  symbols: string;
  guas: string;
  derivation: string;
}

export interface RecordFields {
  content: string;
  shu: number;
  date: string;
  tags: string[];
  symbols: string[];
  guas: string[];
  derivation: string;
}

export type FormReading = { ok: true; fields: RecordFields } | { ok: false; error: string };

export const MISSING_ROW = '这条记录不存在了，请刷新';

export function readForm(input: FormInput): FormReading {
  const content = input.content.trim();
  if (!content) return { ok: false, error: '内容不能为空' };
  const shu = input.shu.trim();
  if (!/^\d+$/.test(shu) || Number(shu) > 100) return { ok: false, error: '术（数）只能是 0–100 的整数' };
  return {
    ok: true,
    fields: {
      content,
      shu: Number(shu),
      date: input.date.trim(),
      tags: splitList(input.tags),
      symbols: splitList(input.symbols),
      guas: splitList(input.guas),
      derivation: input.derivation.trim(),
    },
  };
}

function rowsOf(document: Record<string, unknown>): unknown[] {
  if (!Array.isArray(document.records)) document.records = [];
  return document.records as unknown[];
}

/** Appends a new row; answers its position. */
export function appendRecord(document: Record<string, unknown>, fields: RecordFields, now: string, id: string): number {
  const row: Record<string, unknown> = {
    id,
    content: fields.content,
    shu: fields.shu,
    tags: fields.tags,
    symbols: fields.symbols,
    guas: fields.guas,
    created_at: now,
    updated_at: now,
    deleted_at: null,
  };
  if (fields.date) row.date = fields.date;
  if (fields.derivation) row.derivation = fields.derivation;
  const rows = rowsOf(document);
  rows.push(row);
  return rows.length - 1;
}

/** Changes the row at `index`; an error text when there is no such row. */
export function updateRecord(document: Record<string, unknown>, index: number, fields: RecordFields, now: string): string | null {
  const row = rowsOf(document)[index];
  if (!isObject(row)) return MISSING_ROW;
  row.content = fields.content;
  row.shu = fields.shu;
  row.tags = fields.tags;
  row.symbols = fields.symbols;
  row.guas = fields.guas;
  if (fields.date) {
    row.date = fields.date;
  } else {
    delete row.date;
    // The page falls back to occurred_at when there is no date, so a cleared
    // date has to take it along or the old time comes back.
    delete row.occurred_at;
  }
  if (fields.derivation) row.derivation = fields.derivation;
  else delete row.derivation;
  row.updated_at = now;
  return null;
}

/** What a tombstone replaced, so that a failed save can put it back. */
export interface Tombstone {
  row: Record<string, unknown>;
  before: { deleted_at: unknown; updated_at: unknown; had: { deleted_at: boolean; updated_at: boolean } };
}

export function markDeleted(document: Record<string, unknown>, index: number, now: string): Tombstone | string {
  const row = rowsOf(document)[index];
  if (!isObject(row)) return MISSING_ROW;
  const before = {
    deleted_at: row.deleted_at,
    updated_at: row.updated_at,
    had: { deleted_at: 'deleted_at' in row, updated_at: 'updated_at' in row },
  };
  row.deleted_at = now;
  row.updated_at = now;
  return { row, before };
}

export function undoTombstone({ row, before }: Tombstone): void {
  if (before.had.deleted_at) row.deleted_at = before.deleted_at;
  else delete row.deleted_at;
  if (before.had.updated_at) row.updated_at = before.updated_at;
  else delete row.updated_at;
}

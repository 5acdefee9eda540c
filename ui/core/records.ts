// Record rules from the core: validation, order, the store document envelope
// and the load decision shared with the host's repair tool.
import { coreConstant } from './constant';
import { callCore, coreModule, CoreError, valueOf } from './index';

export type ContentCheck = 'ok' | 'empty' | 'too-long';
export type ShuCheck = 'ok' | 'not-integer' | 'out-of-range';

export const validateContent = (content: string): ContentCheck => callCore('validateContent', { content });
/** The content's length as the form's counter shows it, and the most allowed. */
export const contentLength = (content: string): { count: number; max: number } => callCore('contentLength', { content });
export const validateShu = (value: unknown): ShuCheck => callCore('validateShu', { value: value ?? null });
export const parseShu = (value: unknown): number | null => callCore('parseShu', { value: value ?? null });

export interface RecordMessages {
  contentEmpty: string;
  contentTooLong: string;
  shuInvalid: string;
  recordMissing: string;
  bothUnusable: string;
  /** The names of the store file and its backup in messages. */
  storeFileLabel: string;
  storeBackupLabel: string;
}
export const recordMessages = coreConstant<RecordMessages>('recordMessages');

/** Ids of the given rows in the standard order (newest first). */
export const sortRecordIds = (records: readonly object[]): string[] => callCore('sortRecordIds', { records });

export const storeMessages = (label: string): { notJson: string; notStore: string; tooDeep: string; maxDepth: number } =>
  callCore('storeMessages', { label });

/** How a value JSON.parse made reads as a store file: good, bad, or a newer program's. */
export const storeReading = (value: unknown, label: string): FileReading =>
  callCore('storeReading', { value: envelopeOnly(value), label });

export type FileState = 'host-error' | 'missing' | 'empty' | 'bad' | 'good' | 'newer';
export interface FileReading {
  state: FileState;
  message?: string;
}
export type StoreLoadChoice = 'use-store' | 'use-backup' | 'fresh' | 'fail' | 'need-backup';
export const decideStoreLoad = (store: FileReading, backup: FileReading | null): { choice: StoreLoadChoice; error: string } =>
  callCore('decideStoreLoad', { store, backup });

// The envelope check looks at five members only; sending the whole record list
// across the boundary would cost a full serialisation of the store.
function envelopeOnly(value: unknown): unknown {
  // A list stands in for any list: a deep one would overflow JSON.stringify.
  if (Array.isArray(value)) return [];
  if (typeof value !== 'object' || value === null) return value;
  const v = value as Record<string, unknown>;
  const out: Record<string, unknown> = {};
  for (const key of ['format', 'version'] as const) {
    if (!(key in v)) continue;
    const member = v[key];
    out[key] = typeof member !== 'object' || member === null ? member : Array.isArray(member) ? [] : {};
  }
  for (const key of ['records', 'tags'] as const) out[key] = Array.isArray(v[key]) ? [] : null;
  return out;
}

/** Positions of `rows` in the standard order (newest first). */
export const recordOrder = (rows: readonly unknown[]): number[] => callCore('recordOrder', { records: rows });

// The fields a rule reads of each row, packed for the core in one text: each
// field "~" when not a text, else its UTF-16 length, ":" and the text.
export function packRows(rows: readonly unknown[], fields: (row: Record<string, unknown>) => unknown[]): string {
  const parts: string[] = [];
  for (const row of rows) {
    const r = (row !== null && typeof row === 'object' ? row : {}) as Record<string, unknown>;
    for (const v of fields(r)) parts.push(typeof v === 'string' ? `${v.length}:${v}` : '~');
  }
  return parts.join('');
}

/**
 * The same positions as `recordOrder`, for whole record lists: the rows do not
 * cross into WebAssembly as JSON, which for thousands of rows costs far more
 * than the sort.
 */
export function standardOrder(rows: readonly unknown[]): number[] {
  if (rows.length === 0) return [];
  const module = coreModule() as { recordOrderPacked(packed: string): string };
  return valueOf(module.recordOrderPacked(packRows(rows, (r) => [r.occurred_at, r.created_at, r.id])));
}

/**
 * Positions of the rows screens list (a text id, not a tombstone) in the
 * standard order: one packed crossing for the whole list.
 */
export function liveOrder(rows: readonly unknown[]): number[] {
  if (rows.length === 0) return [];
  const module = coreModule() as { liveRecordOrderPacked: (packed: string) => string };
  const answer = module.liveRecordOrderPacked(packRows(rows, (r) => [r.occurred_at, r.created_at, r.id, r.deleted_at]));
  return valueOf<number[]>(answer);
}

/** True when the row is a tombstone (its `deleted_at` holds a deletion time). */
export const isTombstone = (row: unknown): boolean => callCore('isTombstone', { row: row ?? null });

/** The row a soft delete stores, or null when there is nothing to write (missing or already deleted). */
export const softDeletedRow = <T extends object>(row: T | null, now: string): T | null =>
  callCore('softDeletedRow', { row: row ?? null, now });

/** Positions of the preset rows (ids beginning with "stress.") among the given ids. */
export const presetRowPositions = (ids: readonly (string | undefined)[]): number[] =>
  callCore('presetRowPositions', { ids: ids.map((id) => id ?? null) });

// Secure bytes when the platform has them; the core then writes a UUID, and
// otherwise falls back to time in base 36 with six plain random digits.
function randomArgs(): { bytes: number[] | null; digits: number[] } {
  const c = (globalThis as { crypto?: Crypto }).crypto;
  let bytes: number[] | null = null;
  if (c && typeof c.getRandomValues === 'function') bytes = Array.from(c.getRandomValues(new Uint8Array(16)));
  const digits = Array.from({ length: 6 }, () => Math.floor(Math.random() * 36));
  return { bytes, digits };
}

/** A new "rec." or "tag." id. */
export const newRowId = (kind: 'record' | 'tag', nowMs: number = Date.now()): string =>
  callCore('newRowId', { kind, now: nowMs, ...randomArgs() });

/** "" when the form fields pass, else the first failing check's message. */
export const recordFieldsError = (fields: object): string => callCore('recordFieldsError', { fields });

/** The row `saveRecord` stores, or the message that refuses it. */
export function saveRecordRow(args: {
  fields: object;
  editing: boolean;
  existing: unknown;
  now: string;
  newId?: string;
}): { ok: true; row: Record<string, unknown> } | { ok: false; error: string } {
  try {
    return { ok: true, row: callCore('saveRecordRow', { ...args, existing: args.existing ?? null }) };
  } catch (e) {
    if (e instanceof CoreError) return { ok: false, error: e.message };
    throw e;
  }
}

/** Day-precision rows that need a new time: their positions and the noon-UTC text. */
export function dayPrecisionRepairs(
  rows: readonly { occurred_at?: unknown; occurred_precision?: unknown }[],
): { index: number; occurred_at: string }[] {
  if (rows.length === 0) return [];
  const module = coreModule() as { dayPrecisionRepairsPacked(packed: string): string };
  const packed = packRows(rows, (r) => [r.occurred_precision, r.occurred_at]);
  const repairs = valueOf<[number, string][]>(module.dayPrecisionRepairsPacked(packed));
  return repairs.map(([index, occurred_at]) => ({ index, occurred_at }));
}

export interface SampleRecord {
  content: string;
  shu: number;
}
/** The nine first-run sample observations, in order. */
export const sampleRecords = coreConstant<SampleRecord[]>('sampleRecords');

/** The stored rows of the samples, row i created i minutes before `nowMs`. */
export const sampleRecordRows = (nowMs: number, ids: readonly string[]): Record<string, unknown>[] =>
  callCore('sampleRecordRows', { now: nowMs, ids });

/** Which tag id each given name maps to, and the tags to create for new names. */
export const planTagsByName = (args: {
  existing: readonly unknown[];
  names: readonly unknown[];
  now: string;
  newIds: readonly string[];
}): { ids: [string, string][]; created: Record<string, unknown>[] } => callCore('planTagsByName', args);

/** The deployment suffix of a page path ("" for none, and for no page). */
export const keySuffixOfPath = (path: string | null, version: string): string => callCore('keySuffix', { path, version });

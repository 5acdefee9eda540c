// Record rules from the core: validation, order, the store document envelope
// and the load decision shared with the host's repair tool.
import { callCore } from './index';

export type ContentCheck = 'ok' | 'empty' | 'too-long';
export type ShuCheck = 'ok' | 'not-integer' | 'out-of-range';

export const validateContent = (content: string): ContentCheck =>
  callCore('validateContent', { content });
export const validateShu = (value: unknown): ShuCheck => callCore('validateShu', { value: value ?? null });
export const parseShu = (value: unknown): number | null => callCore('parseShu', { value: value ?? null });

export interface RecordMessages {
  contentEmpty: string;
  contentTooLong: string;
  shuInvalid: string;
  recordMissing: string;
  bothUnusable: string;
}
let messages: RecordMessages | null = null;
export const recordMessages = (): RecordMessages => (messages ??= callCore<RecordMessages>('recordMessages'));

/** Ids of the given rows in the standard order (newest first). */
export const sortRecordIds = (records: readonly object[]): string[] =>
  callCore('sortRecordIds', { records });

/** "" when the parsed value is a store document, else the message for `label`. */
export const storeEnvelopeError = (value: unknown, label: string): string =>
  callCore('storeEnvelopeError', { value: envelopeOnly(value), label });

export const storeMessages = (label: string): { notJson: string; notStore: string } =>
  callCore('storeMessages', { label });

export type FileState = 'host-error' | 'missing' | 'empty' | 'bad' | 'good';
export interface FileReading {
  state: FileState;
  message?: string;
}
export type StoreLoadChoice = 'use-store' | 'use-backup' | 'fresh' | 'fail' | 'need-backup';
export const decideStoreLoad = (
  store: FileReading,
  backup: FileReading | null,
): { choice: StoreLoadChoice; error: string } => callCore('decideStoreLoad', { store, backup });

// The envelope check looks at five members only; sending the whole record list
// across the boundary would cost a full serialisation of the store.
function envelopeOnly(value: unknown): unknown {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return value;
  const v = value as Record<string, unknown>;
  const out: Record<string, unknown> = {};
  for (const key of ['format', 'version'] as const) if (key in v) out[key] = v[key];
  for (const key of ['records', 'tags'] as const) out[key] = Array.isArray(v[key]) ? [] : null;
  return out;
}

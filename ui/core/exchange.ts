// Import validation, write planning and the export document from the core.
//
//   const plan = parseImportText(text, importKnownNames(), new Date().toISOString());
//   plan.summary;  // '共 3 条，全部可用。'
import { answerInCore, bytesInCore, callCore, coreModule, valueOf } from './index';

export type IssueLevel = 'error' | 'warn';

export interface ImportIssue {
  /** 1-based position in `records`; 0 for the whole file. */
  row: number;
  field: string;
  level: IssueLevel;
  code: string;
  message: string;
  value?: unknown;
}

export interface ImportRow {
  id: string | null;
  content: string;
  source: string | null;
  shu: number;
  occurred_at: string | null;
  occurred_precision: 'day' | 'minute';
  derivation: string | null;
  tags: string[];
  symbols: string[];
  guas: string[];
  deleted_at: string | null;
}

export interface PredictionEntry {
  id: string;
  type: string;
  flat: number[];
  special: number[];
  created_at: string;
  choices?: Record<string, string>;
}

export interface ImportPlan {
  ok: boolean;
  total: number;
  valid: ImportRow[];
  predictions: PredictionEntry[];
  errors: ImportIssue[];
  warnings: ImportIssue[];
  summary: string;
}

export interface KnownNames {
  knownSymbols: string[];
  knownGuas: string[];
}

export type ImportMode = 'merge' | 'replace';

/** An import row with its names resolved to ids. */
export interface IncomingRecord {
  id: string | null;
  content: string;
  source: string | null;
  shu: number;
  occurred_at: string | null;
  occurred_precision: 'day' | 'minute';
  derivation: string | null;
  tag_ids: string[];
  symbol_ids: string[];
  gua_ids: string[];
  deleted_at: string | null;
}

export interface MergePlan {
  mode: ImportMode;
  insert: Record<string, unknown>[];
  update: Record<string, unknown>[];
  unchanged: number;
  removed: number;
  before: number;
  after: number;
  summary: string;
}

/** The symbol names and the gua names (with the trigrams' short names) of the knowledge base. */
export const importKnownNames = (): KnownNames => callCore('importKnownNames');

/**
 * The plan of an export file's text. `now` is the instant a row marked
 * deleted without a time is deleted at.
 */
export function parseImportText(text: string, names: KnownNames | null, now: string): ImportPlan {
  const options = { ...(names ?? {}), now };
  const module = coreModule() as { parseImportTextBytes(at: number, length: number, options: string): number };
  const { at, length } = bytesInCore(text);
  return valueOf<ImportPlan>(answerInCore(module.parseImportTextBytes(at, length, JSON.stringify(options))));
}

export const parseImportDate = (text: string): { occurred_at: string; occurred_precision: 'day' | 'minute' } | null =>
  callCore('parseImportDate', { text });

/** Every distinct tag name of the rows, for ensureTagsByName. */
export const importTagNames = (rows: readonly ImportRow[]): string[] => callCore('importTagNames', { rows });

export const resolveImportRows = (rows: readonly ImportRow[], tagIds: Record<string, string>): IncomingRecord[] =>
  callCore('resolveImportRows', { rows, tagIds });

/** resolveImportRows and planImportWrites in one call: a large file's rows cross once. */
export const planImport = (args: {
  rows: readonly ImportRow[];
  tagIds: Record<string, string>;
  existing: readonly unknown[];
  mode: ImportMode;
  now: string;
  newIds: readonly string[];
}): MergePlan => callCore('planImport', args);

export const planImportWrites = (args: {
  existing: readonly unknown[];
  incoming: readonly IncomingRecord[];
  mode: ImportMode;
  now: string;
  newIds: readonly string[];
}): MergePlan => callCore('planImportWrites', args);

export interface ExportDocument {
  format: 'kq-almanac-kb';
  version: 1;
  exported_at: string;
  app_version: string;
  sources?: { id: string; text: string }[];
  records: Record<string, unknown>[];
  predictions?: PredictionEntry[];
}

export const buildExportDocument = (args: {
  records: readonly unknown[];
  exportedAt: string;
  appVersion: string;
  tagNames: Record<string, string>;
  predictions: readonly PredictionEntry[];
}): ExportDocument => callCore('buildExportDocument', args);

// The rows the stores keep and the interface every back-end offers.

/** One observation as stored. Rows may carry further keys (built-in rows keep `source_id`). */
export interface StoredRecord {
  id: string;
  content: string;
  source: string | null;
  shu: number;
  occurred_at: string | null;
  occurred_precision: 'day' | 'minute';
  derivation: string | null;
  tag_ids: string[];
  symbol_ids: string[];
  gua_ids: string[];
  created_at: string;
  updated_at: string;
  deleted_at: string | null;
  [extra: string]: unknown;
}

export interface StoredTag {
  id: string;
  name: string;
  color: null;
  created_at: string;
  [extra: string]: unknown;
}

/** What the record form hands to `saveRecord`. Leaving `source` or `derivation` out when editing keeps the old value. */
export interface SaveRecordFields {
  content: string;
  source?: string | null;
  shu: unknown;
  occurred_at?: string | null;
  occurred_precision?: 'day' | 'minute';
  derivation?: string | null;
  tag_ids?: string[] | null;
  symbol_ids?: string[] | null;
  gua_ids?: string[] | null;
}

export type SaveRecordAnswer = { ok: true; row: StoredRecord } | { ok: false; error: string };

/** Every back-end: records (tombstones included) and tags, handed in and out as independent copies. */
export interface RecordStore {
  all(): Promise<StoredRecord[]>;
  /**
   * The load `all` starts, without handing out a copy of every row: what the
   * start-up probe waits for. A back-end without it is probed with `all`.
   */
  open?(): Promise<void>;
  /**
   * The rows as the back-end holds them, not copies: to be read, never changed
   * or kept past the next change. A start-up step that reads every row (the
   * repair, the first list) then costs no copy of all of them. Back-ends that
   * read fresh rows at every call anyway leave it out.
   */
  heldRows?(): Promise<readonly StoredRecord[]>;
  get(id: string): Promise<StoredRecord | null>;
  put(record: StoredRecord): Promise<void>;
  /** One write for the whole list; an empty list does nothing. */
  putMany(records: readonly StoredRecord[]): Promise<void>;
  /** The list becomes the whole record set, one row per id. */
  replaceAll(records: readonly StoredRecord[]): Promise<void>;
  allTags(): Promise<StoredTag[]>;
  /** Insert or replace by id, as one write; an empty list does nothing. */
  putTags(tags: readonly StoredTag[]): Promise<void>;
  /**
   * Writes what a failed save left only in memory; does nothing when storage
   * already holds every change. Operations that find nothing to change call it,
   * so retrying after a refused write is not reported as done without writing.
   */
  flush(): Promise<void>;
  /**
   * Nothing but this page changes the rows while it runs (the desktop store
   * holds the document for the run, memory is the page's own), so a copy kept
   * in step with the changes this page reports stays exact. A browser database
   * may also be written by another tab.
   */
  readonly heldForRun?: boolean;
  /**
   * True once the back-end's storage has answered the first load and only
   * the page's own reading of the data is left (the desktop store's file has
   * arrived); a start-up time limit then waits for that reading instead of
   * calling the store unanswered.
   */
  answered?(): boolean;
}

/**
 * A save that failed while its change stays in memory (the desktop store); `row`
 * is that row as it stands there. Stores that undo a failed write reject with
 * their own error instead.
 */
export class RecordWriteError extends Error {
  constructor(
    message: string,
    readonly row: StoredRecord,
  ) {
    super(message);
    this.name = 'RecordWriteError';
  }
}

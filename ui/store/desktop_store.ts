// The desktop back-end: the whole store document in memory for the run,
// written through the host's `save_store` after every change, one write at a
// time and in the order of the changes.
//
// Each row's compact JSON is kept beside it, so a change re-serialises only the
// rows it touched; the text sent is still exactly JSON.stringify of the whole
// document at the moment of the change.
import { decideStoreLoad, recordMessages, storeMessages, storeReading, type FileReading } from '../core/records';
import { hostCommands, type HostCommands, type Invoke } from '../platform/host_commands';
import { noteRecordChanges } from './changes';
import { copyJson, idOf, idsOf } from './copy';
import type { RecordStore, StoredRecord, StoredTag } from './types';

export const kNotLoaded = '桌面数据文件没有载入';

// Rows per cached piece of the list's text: a change re-joins one piece, and
// the pieces are concatenated (a rope, not a copy) into the document text.
const kPieceRows = 256;

/** One list of the document with the compact JSON of each row and the position of each id. */
class RowList<T> {
  rows: unknown[] = [];
  // Filled lazily, piece by piece, at the first save: a load of thousands of
  // rows does not pay for texts that no save has asked for yet.
  private texts: (string | undefined)[] = [];
  private pieces: (string | null)[] = [];
  private positions = new Map<string, number>();

  constructor(rows: unknown[]) {
    this.reset(rows);
  }

  reset(rows: unknown[]): void {
    this.rows = rows;
    this.texts = new Array(rows.length);
    this.pieces = [];
    this.positions = new Map();
    rows.forEach((r, i) => {
      const id = idOf(r);
      // A file may hold an id twice; changes then go to its first row.
      if (id !== undefined && !this.positions.has(id)) this.positions.set(id, i);
    });
  }

  copies(): T[] {
    return this.rows.map((r) => copyJson(r) as T);
  }

  copyOf(id: string): T | null {
    const i = this.positions.get(id);
    return i === undefined ? null : (copyJson(this.rows[i]) as T);
  }

  /** Replaces the row with the same id in place, or appends it. */
  upsert(row: T): void {
    const copy = copyJson(row);
    const text = JSON.stringify(copy);
    const id = idOf(copy);
    let i = id === undefined ? undefined : this.positions.get(id);
    if (i === undefined) {
      i = this.rows.length;
      if (id !== undefined) this.positions.set(id, i);
    }
    this.rows[i] = copy;
    this.texts[i] = text;
    this.pieces[Math.floor(i / kPieceRows)] = null;
  }

  /** The whole list: the first occurrence of an id keeps its place, the last its content. */
  replaceAll(rows: readonly T[]): void {
    const kept: unknown[] = [];
    const at = new Map<string, number>();
    for (const row of rows) {
      const id = idOf(row);
      const i = id === undefined ? undefined : at.get(id);
      if (i !== undefined) kept[i] = row;
      else {
        if (id !== undefined) at.set(id, kept.length);
        kept.push(row);
      }
    }
    this.reset(kept.map((r) => copyJson(r)));
  }

  json(): string {
    let out = '[';
    for (let p = 0; p * kPieceRows < this.rows.length; p++) {
      let piece = this.pieces[p];
      if (piece == null) {
        const end = Math.min((p + 1) * kPieceRows, this.rows.length);
        for (let i = p * kPieceRows; i < end; i++) this.texts[i] ??= JSON.stringify(this.rows[i]);
        piece = this.texts.slice(p * kPieceRows, end).join(',');
        this.pieces[p] = piece;
      }
      out += p === 0 ? piece : ',' + piece;
    }
    return out + ']';
  }
}

interface Loaded {
  records: RowList<StoredRecord>;
  tags: RowList<StoredTag>;
  updatedAt: string;
}

interface Reading {
  reading: FileReading;
  value?: Record<string, unknown>;
}

/** Whether `value` nests arrays and objects deeper than `limit`, found without recursion. */
function deeperThan(value: unknown, limit: number): boolean {
  if (value === null || typeof value !== 'object') return false;
  // This visits every row of the file at start-up: two flat stacks, and no
  // array made per node, make it a third of the time of pairs and Object.values.
  const nodes: object[] = [value];
  const depths: number[] = [1];
  const visit = (child: unknown, depth: number) => {
    if (child !== null && typeof child === 'object') {
      nodes.push(child);
      depths.push(depth);
    }
  };
  while (nodes.length > 0) {
    const v = nodes.pop()!;
    const depth = depths.pop()!;
    if (depth > limit) return true;
    if (Array.isArray(v)) for (let i = 0; i < v.length; i++) visit(v[i], depth + 1);
    else for (const key in v) visit((v as Record<string, unknown>)[key], depth + 1);
  }
  return false;
}

function readAnswer(answer: unknown, label: string): Reading {
  if (typeof answer !== 'string') return { reading: { state: 'missing' } };
  if (answer === '') return { reading: { state: 'empty' } };
  const messages = storeMessages(label);
  let value: unknown;
  try {
    value = JSON.parse(answer);
  } catch {
    return { reading: { state: 'bad', message: messages.notJson } };
  }
  // Copies and saves recurse over rows; the core reads such a file the same way.
  if (deeperThan(value, messages.maxDepth)) return { reading: { state: 'bad', message: messages.tooDeep } };
  const reading = storeReading(value, label);
  if (reading.state !== 'good') return { reading };
  return { reading, value: value as Record<string, unknown> };
}

type NoticeListener = (text: string | null) => void;
const noticeListeners = new Set<NoticeListener>();
let currentNotice: string | null = null;

/**
 * What the store has to tell the person once (a damaged file kept aside): the
 * listener hears the notice standing now, then each change, until it is dismissed.
 */
export function onStoreNotice(listener: NoticeListener): () => void {
  noticeListeners.add(listener);
  listener(currentNotice);
  return () => void noticeListeners.delete(listener);
}

export function dismissStoreNotice(): void {
  currentNotice = null;
  for (const listener of noticeListeners) listener(null);
}

function tellOnce(text: string): void {
  currentNotice = text;
  for (const listener of noticeListeners) listener(text);
}

function loadedFrom(value: Record<string, unknown> | undefined, nowIso: string): Loaded {
  const updated = value?.updated_at;
  return {
    records: new RowList((value?.records as unknown[]) ?? []),
    tags: new RowList((value?.tags as unknown[]) ?? []),
    updatedAt: typeof updated === 'string' ? updated : nowIso,
  };
}

/** Why the store file did not load; `newer` when a newer program wrote it. */
export class StoreLoadError extends Error {
  constructor(
    message: string,
    readonly reason: 'newer' | 'unusable',
  ) {
    super(message);
  }
}

function messageOf(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}

export class DesktopRecordStore implements RecordStore {
  private data: Loaded | null = null;
  private loading: Promise<void> | null = null;
  private writeChain: Promise<void> = Promise.resolve();
  // Each save carries the whole document, so memory and disk agree exactly when
  // the last save answered is newer than the last one refused.
  private saves = 0;
  private lastSaved = 0;
  private lastRefused = 0;
  // The run fell back from a damaged store.json: keep it aside before the
  // first save replaces it, since it may hold the newest edits.
  private setAsidePending = false;
  private storeAnswered = false;

  private readonly host: HostCommands;

  constructor(invoke?: Invoke) {
    this.host = hostCommands(invoke);
  }

  answered(): boolean {
    return this.storeAnswered;
  }

  async all(): Promise<StoredRecord[]> {
    return (await this.ready()).records.copies();
  }

  async open(): Promise<void> {
    await this.ready();
  }

  async heldRows(): Promise<readonly StoredRecord[]> {
    return (await this.ready()).records.rows as StoredRecord[];
  }

  async get(id: string): Promise<StoredRecord | null> {
    return (await this.ready()).records.copyOf(id);
  }

  readonly heldForRun = true;

  async put(record: StoredRecord): Promise<void> {
    (await this.ready()).records.upsert(record);
    noteRecordChanges(idsOf([record]));
    return this.persist();
  }

  async putMany(records: readonly StoredRecord[]): Promise<void> {
    const data = await this.ready();
    if (records.length === 0) return;
    for (const r of records) data.records.upsert(r);
    noteRecordChanges(idsOf(records));
    return this.persist();
  }

  async replaceAll(records: readonly StoredRecord[]): Promise<void> {
    (await this.ready()).records.replaceAll(records);
    noteRecordChanges('all');
    return this.persist();
  }

  async flush(): Promise<void> {
    await this.ready();
    if (this.lastRefused > this.lastSaved) return this.persist();
  }

  async allTags(): Promise<StoredTag[]> {
    return (await this.ready()).tags.copies();
  }

  async putTags(tags: readonly StoredTag[]): Promise<void> {
    const data = await this.ready();
    if (tags.length === 0) return;
    for (const t of tags) data.tags.upsert(t);
    return this.persist();
  }

  /** The compact JSON of the whole document as it stands. */
  documentText(): string {
    const d = this.data;
    if (!d) throw new Error(kNotLoaded);
    return (
      '{"format":"kq-almanac-store","version":1,"records":' +
      d.records.json() +
      ',"tags":' +
      d.tags.json() +
      ',"updated_at":' +
      JSON.stringify(d.updatedAt) +
      '}'
    );
  }

  // Loaded once per run; a failed load stays failed so every later operation
  // reports the same error.
  private async ready(): Promise<Loaded> {
    if (!this.data) {
      this.loading ??= this.load();
      await this.loading;
    }
    if (!this.data) throw new Error(kNotLoaded);
    return this.data;
  }

  private async load(): Promise<void> {
    const m = recordMessages();
    let store: Reading;
    try {
      const answer = await this.host.loadStore();
      this.storeAnswered = true;
      // Let a waiting time limit see the answer before a large text is parsed.
      await new Promise((r) => setTimeout(r, 0));
      store = readAnswer(answer, m.storeFileLabel);
    } catch (e) {
      store = { reading: { state: 'host-error', message: messageOf(e) } };
    }
    let decision = decideStoreLoad(store.reading, null);
    let backup: Reading | null = null;
    if (decision.choice === 'need-backup') {
      try {
        const answer = await this.host.loadStoreBackup();
        backup = readAnswer(answer, m.storeBackupLabel);
      } catch (e) {
        // A backup that is there but unreadable must stop the run, not be replaced by its saves.
        backup = { reading: { state: 'host-error', message: messageOf(e) } };
      }
      decision = decideStoreLoad(store.reading, backup.reading);
    }
    const now = new Date().toISOString();
    switch (decision.choice) {
      case 'use-store':
        this.data = loadedFrom(store.value, now);
        return;
      case 'use-backup':
        this.data = loadedFrom(backup?.value, now);
        this.setAsidePending = store.reading.state === 'bad';
        return;
      case 'fresh':
        this.data = loadedFrom(undefined, now);
        return;
      default: {
        const newer = store.reading.state === 'newer' || backup?.reading.state === 'newer';
        throw new StoreLoadError(decision.error, newer ? 'newer' : 'unusable');
      }
    }
  }

  // The text is taken now, so a write that waits in the chain still carries the
  // document as it was at this change. A failed write is swallowed for the
  // chain and reported to its own caller only.
  private persist(): Promise<void> {
    const d = this.data;
    if (!d) return Promise.resolve();
    d.updatedAt = new Date().toISOString();
    const text = this.documentText();
    const n = ++this.saves;
    const write = this.writeChain.then(async () => {
      if (this.setAsidePending) {
        // A refusal fails this save and leaves the damaged file where it is.
        const kept = await this.host.setAsideStore();
        this.setAsidePending = false;
        if (kept !== null) tellOnce(`数据文件 store.json 用不了，已原样保留为 ${kept}；现在用的是备份里的数据。`);
      }
      return this.host.saveStore(text);
    });
    this.writeChain = write.then(
      () => void (this.lastSaved = Math.max(this.lastSaved, n)),
      () => void (this.lastRefused = Math.max(this.lastRefused, n)),
    );
    return write.then(() => undefined);
  }
}

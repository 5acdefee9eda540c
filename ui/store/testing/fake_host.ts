// A stand-in for the desktop host's store commands: two files in memory, the
// host's backup step, and a log of when each save started and was answered.
import type { HostAnswer, HostBridge } from '../../platform/host';
import type { StoredRecord } from '../types';

export class FakeHost implements HostBridge {
  store: string | null = null;
  backup: string | null = null;
  /** Host error texts for the next load_store / load_store_backup / save_store calls. */
  loadError: string | null = null;
  backupError: string | null = null;
  refusals: (string | null)[] = [];
  readonly log: string[] = [];
  readonly saved: string[] = [];
  /** Store texts kept aside by set_aside_store, oldest first. */
  readonly keptAside: string[] = [];
  private saves = 0;
  private inFlight = 0;
  maxInFlight = 0;

  /** The host's envelope around `handle`. */
  async invoke(command: string, args: Record<string, unknown>): Promise<HostAnswer> {
    try {
      return { ok: true, value: await this.handle(command, args) };
    } catch (e) {
      return { ok: false, error: e instanceof Error ? e.message : String(e) };
    }
  }

  /** One command: its value, or a throw with the host's text. */
  async handle(command: string, args: Record<string, unknown>): Promise<unknown> {
    this.log.push(command);
    if (command === 'load_store') {
      if (this.loadError !== null) throw this.loadError;
      return this.store;
    }
    if (command === 'load_store_backup') {
      if (this.backupError !== null) throw this.backupError;
      return this.backup;
    }
    if (command === 'set_aside_store') {
      if (this.store === null) return null;
      this.keptAside.push(this.store);
      this.store = null;
      return `/data/store.json.damaged-${this.keptAside.length}`;
    }
    if (command !== 'save_store') throw new Error(`unknown command ${command}`);
    const n = ++this.saves;
    this.inFlight++;
    this.maxInFlight = Math.max(this.maxInFlight, this.inFlight);
    this.log.push(`save ${n} start`);
    try {
      await new Promise((r) => setTimeout(r, 2));
      const refusal = this.refusals.shift() ?? null;
      if (refusal !== null) {
        this.log.push(`save ${n} refused`);
        throw refusal;
      }
      const json = String(args.json);
      if (this.store !== null && isJson(this.store)) this.backup = this.store;
      this.store = json;
      this.saved.push(json);
      this.log.push(`save ${n} done`);
      return null;
    } finally {
      this.inFlight--;
    }
  }

  install(): this {
    (globalThis as { __veydraHost?: HostBridge }).__veydraHost = this;
    return this;
  }

  static uninstall(): void {
    delete (globalThis as { __veydraHost?: HostBridge }).__veydraHost;
  }
}

function isJson(text: string): boolean {
  try {
    JSON.parse(text);
    return true;
  } catch {
    return false;
  }
}

/** A valid store document text holding `records`. */
export function storeText(records: unknown[], tags: unknown[] = [], updatedAt = '2026-01-01T00:00:00.000Z'): string {
  return JSON.stringify({ format: 'kq-almanac-store', version: 1, records, tags, updated_at: updatedAt });
}

export function row(id: string, extra: Record<string, unknown> = {}): Record<string, unknown> {
  return {
    id,
    content: `内容 ${id}`,
    source: null,
    shu: 7,
    occurred_at: null,
    occurred_precision: 'day',
    derivation: null,
    tag_ids: [],
    symbol_ids: [],
    gua_ids: [],
    created_at: '2026-01-01T00:00:00.000Z',
    updated_at: '2026-01-01T00:00:00.000Z',
    deleted_at: null,
    ...extra,
  };
}

/** `row` as the store's record type, for tests that hand it to a store. */
export function storedRecord(id: string, extra: Partial<StoredRecord> = {}): StoredRecord {
  return row(id, extra) as unknown as StoredRecord;
}

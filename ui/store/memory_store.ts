// Rows in memory for the run, for environments without a browser database.
import { noteRecordChanges } from './changes';
import { copyJson, idOf, idsOf } from './copy';
import type { RecordStore, StoredRecord, StoredTag } from './types';

export class MemoryRecordStore implements RecordStore {
  // Insertion order; replacing a row keeps its place.
  private readonly records = new Map<string | undefined, StoredRecord>();
  private readonly tags = new Map<string | undefined, StoredTag>();

  async all(): Promise<StoredRecord[]> {
    return [...this.records.values()].map(copyJson);
  }

  async heldRows(): Promise<readonly StoredRecord[]> {
    return [...this.records.values()];
  }

  async get(id: string): Promise<StoredRecord | null> {
    const row = this.records.get(id);
    return row === undefined ? null : copyJson(row);
  }

  readonly heldForRun = true;

  async put(record: StoredRecord): Promise<void> {
    this.records.set(idOf(record), copyJson(record));
    noteRecordChanges(idsOf([record]));
  }

  async putMany(records: readonly StoredRecord[]): Promise<void> {
    for (const r of records) this.records.set(idOf(r), copyJson(r));
    if (records.length > 0) noteRecordChanges(idsOf(records));
  }

  async replaceAll(records: readonly StoredRecord[]): Promise<void> {
    this.records.clear();
    for (const r of records) this.records.set(idOf(r), copyJson(r));
    noteRecordChanges('all');
  }

  async allTags(): Promise<StoredTag[]> {
    return [...this.tags.values()].map(copyJson);
  }

  async putTags(tags: readonly StoredTag[]): Promise<void> {
    for (const t of tags) this.tags.set(idOf(t), copyJson(t));
  }

  async flush(): Promise<void> {}
}

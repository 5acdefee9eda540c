export { activeStore, hasBrowserDatabase } from './active';
export { onRecordChanges, type RecordChange } from './changes';
export {
  listRecords,
  getRecord,
  saveRecord,
  softDeleteRecord,
  countRecords,
  clearRecords,
  removeStressRecords,
  loadSampleRecords,
  listTags,
  saveTags,
  ensureTagsByName,
  tagNameMap,
} from './operations';
export { DesktopRecordStore } from './desktop_store';
export { BrowserRecordStore, migrateLegacyDatabase, databaseName } from './browser_store';
export { MemoryRecordStore } from './memory_store';
export { RecordWriteError } from './types';
export type { RecordStore, StoredRecord, StoredTag, SaveRecordFields, SaveRecordAnswer } from './types';

// The backup state in local key-value storage, one JSON text per application
// version. Reading never fails; every store lays its members over the state
// read at that moment. Storage errors are ignored on write and read as nothing.
import { backupStateKey, layOverBackupState, readBackupState, type BackupState, type BackupStatePatch } from '../core/backup';
import { appInfo, localKeys } from '../platform';

const stateKey = (): string => backupStateKey(appInfo.version);

function storedText(): string | null {
  try {
    return localKeys.get(stateKey());
  } catch {
    return null;
  }
}

/** The state of this version (the defaults when nothing readable is stored). */
export const loadBackupState = (): BackupState => readBackupState(storedText());

/** Lays `patch` over the stored state and writes the whole state back. */
export function storeBackupState(patch: BackupStatePatch): void {
  const { text } = layOverBackupState(storedText(), patch);
  try {
    localKeys.set(stateKey(), text);
  } catch {
    // A full or blocked storage loses the state, not the backup.
  }
}

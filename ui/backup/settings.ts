// Where this build backs up to, and with which key. Both are settings of the
// build, never of the source: the desktop host hands over what its build was
// configured with (VEYDRA_BACKUP_ENDPOINT and VEYDRA_BACKUP_KEY in the CMake
// cache); a browser or phone build takes the same variables from the
// environment of its Vite build. A build without a key has backup not configured.
//
//   backupSettings() → { endpoint: 'https://b.example/kqp-backup', key: 'owl-fox-…' } or null
import { isHostPresent } from '../platform';

export interface BackupSettings {
  endpoint: string;
  key: string;
}

declare const __VEYDRA_BACKUP__: BackupSettings | undefined;

function fromHost(): BackupSettings | null {
  const s = (globalThis as { __veydraBackupSettings?: Partial<BackupSettings> }).__veydraBackupSettings;
  return s && typeof s.endpoint === 'string' && typeof s.key === 'string' ? { endpoint: s.endpoint, key: s.key } : null;
}

function fromBuild(): BackupSettings | null {
  // Vite replaces the name at build time; under tests it is not defined.
  return typeof __VEYDRA_BACKUP__ === 'object' && __VEYDRA_BACKUP__ ? __VEYDRA_BACKUP__ : null;
}

let override: BackupSettings | null | undefined;

/** The settings in force; null when backup is not configured (no endpoint or no key). */
export function backupSettings(): BackupSettings | null {
  const s = override !== undefined ? override : ((isHostPresent() ? fromHost() : null) ?? fromBuild());
  return s && s.endpoint.trim() && s.key.trim() ? s : null;
}

export const isBackupConfigured = (): boolean => backupSettings() !== null;

/** Tests only: settings in place of the build's (undefined: back to the build's). */
export function setBackupSettingsForTest(settings: BackupSettings | null | undefined): void {
  override = settings;
}

export {
  backupSignal,
  downloadLatestBackup,
  runBackup,
  setBackupExportSource,
  type BackupDeps,
  type BackupRunResult,
} from './client';
export { scheduleStartupBackup } from './schedule';
export { backupSettings, isBackupConfigured, type BackupSettings } from './settings';
export { loadBackupState } from './state';
export { backupNextDue, backupStatusLabel } from '../core/backup';

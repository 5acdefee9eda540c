// The automatic backup: once, 3000 ms after the first screen is shown; the
// schedule rules of runBackup then decide whether anything is sent. Nothing
// in a demonstration build.
import { backupConstants } from '../core/backup';
import { appInfo } from '../platform';
import { runBackup, type BackupRunResult } from './client';

let pending = false;

/** Fills the after-the-frame slot of start-up. Answers whether a run was scheduled. */
export function scheduleStartupBackup(
  options: { demo?: boolean; run?: () => Promise<BackupRunResult>; setTimer?: (fn: () => void, ms: number) => unknown } = {},
): boolean {
  if (options.demo ?? appInfo.demo) return false;
  if (pending) return false;
  pending = true;
  const run = options.run ?? (() => runBackup());
  const setTimer = options.setTimer ?? ((fn, ms) => setTimeout(fn, ms));
  setTimer(() => {
    pending = false;
    void run();
  }, backupConstants().startupDelayMs);
  return true;
}

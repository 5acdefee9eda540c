// The backup state as the settings screen shows it: read on opening, again
// whenever a backup run announces its end and whenever the window regains
// focus (another window may have run one), until the screen closes.
import { useCallback, useEffect, useState } from 'react';
import { backupSignal, loadBackupState } from '../../backup';
import type { BackupState } from '../../core/backup';

export function useBackupState(): { state: BackupState; reread: () => BackupState } {
  const [state, setState] = useState<BackupState>(loadBackupState);
  const reread = useCallback(() => {
    const next = loadBackupState();
    setState(next);
    return next;
  }, []);
  useEffect(() => {
    const onChange = () => void reread();
    window.addEventListener(backupSignal, onChange);
    window.addEventListener('focus', onChange);
    return () => {
      window.removeEventListener(backupSignal, onChange);
      window.removeEventListener('focus', onChange);
    };
  }, [reread]);
  return { state, reread };
}

// The start-up parts of this build: the frame with its screens, the
// appearance slot, and the after-frame slot, which schedules the automatic
// backup. Seeding joins here when its pieces exist. This is where the frame
// meets the screens it shows.
import { scheduleStartupBackup, setBackupExportSource } from '../backup';
import { exportDocument } from '../exchange';
import { AppFrame, DialogProvider, installBackButton } from '../frame';
import { screens } from './screens';
import { applySettings, loadSettings, saveSettings } from '../settings';
import type { StartupParts } from './start';

export function defaultStartupParts(): StartupParts {
  return {
    applyAppearance: () => applySettings(loadSettings()),
    demoThemeReset: () => {
      const shown = { ...loadSettings(), theme: 'shouhui' as const };
      saveSettings(shown);
      applySettings(shown);
    },
    seeding: [],
    frame: () => (
      <DialogProvider>
        <AppFrame screens={screens} />
      </DialogProvider>
    ),
    installBackButton: () => void installBackButton(),
    afterFrame: () => {
      setBackupExportSource(exportDocument);
      void scheduleStartupBackup();
    },
  };
}

// The start-up parts of this build: the frame with its screens, the
// appearance slot, the seeding slot (the build's seeding rules, then the
// demonstration build's seeding by address), and the after-frame slot, which
// schedules the automatic backup. This is where the frame meets the screens
// it shows.
import { scheduleStartupBackup, setBackupExportSource } from '../backup';
import { exportDocument } from '../exchange';
import { AppFrame, DialogProvider, installBackButton } from '../frame';
import { screens } from './screens';
import { runDemoAddressSeeding, runSeedingPolicy } from '../seeding';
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
    seeding: [() => runSeedingPolicy(), () => runDemoAddressSeeding()],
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

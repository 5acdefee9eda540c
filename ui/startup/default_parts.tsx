// The start-up parts of this build: the frame's pieces and the appearance slot.
// Seeding and the after-frame slot join here when their pieces exist.
import { AppFrame, DialogProvider, installBackButton } from '../frame';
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
        <AppFrame />
      </DialogProvider>
    ),
    installBackButton: () => void installBackButton(),
  };
}

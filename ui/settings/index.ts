// The appearance choice: read from and written to the local key store, and
// applied to the document as the root attributes the stylesheet keys on.
//
//   const s = loadSettings();            // { theme: 'shouhui', size: 'normal' } when nothing is stored
//   saveSettings({ ...s, theme: 'pu' });
//   applySettings({ ...s, theme: 'pu' }); // <html data-theme="pu" data-size="normal">, theme-color #080E17
import { localKeys } from '../platform';
import {
  formatSettings,
  parseSettings,
  settingsTables,
  type Settings,
  type SizeOption,
  type ThemeOption,
} from '../core/settings';

export type { Settings, SizeId, SizeOption, ThemeId, ThemeOption } from '../core/settings';

/** The themes in the order the settings screen shows them. */
export const themeOptions = (): readonly ThemeOption[] => settingsTables().themes;
/** The text sizes in order. */
export const sizeOptions = (): readonly SizeOption[] => settingsTables().sizes;

export function loadSettings(): Settings {
  const { key, defaults } = settingsTables();
  let stored: string | null;
  try {
    stored = localKeys.get(key);
  } catch {
    // Storage the browser forbids reads as nothing stored.
    return { ...defaults };
  }
  return parseSettings(stored);
}

export function saveSettings(settings: Settings): void {
  try {
    localKeys.set(settingsTables().key, formatSettings(settings));
  } catch {
    // A full or forbidden storage: the choice holds until the program closes.
  }
}

export function applySettings(settings: Settings, doc: Document = document): void {
  const root = doc.documentElement;
  root.setAttribute('data-theme', settings.theme);
  root.setAttribute('data-size', settings.size);
  const theme = themeOptions().find((t) => t.id === settings.theme);
  let meta = doc.querySelector<HTMLMetaElement>('meta[name="theme-color"]');
  if (!meta) {
    meta = doc.createElement('meta');
    meta.name = 'theme-color';
    doc.head.appendChild(meta);
  }
  meta.content = theme?.themeColor ?? settingsTables().staticThemeColor;
}

// Appearance rules from the core: reading the stored settings text, writing it,
// and the theme and size tables the settings screen shows.
import { callCore } from './index';

export type ThemeId = 'shouhui' | 'jin' | 'zhi' | 'pu';
export type SizeId = 'normal' | 'large' | 'xlarge' | 'xxlarge';

export interface Settings {
  theme: ThemeId;
  size: SizeId;
}

export interface ThemeOption {
  id: ThemeId;
  name: string;
  hint: string;
  inspiration: string;
  /** background, ink, accent */
  swatch: [string, string, string];
  /** The window's or system bar's colour hint (the document's theme-color). */
  themeColor: string;
  colorScheme: 'light' | 'dark';
}

export interface SizeOption {
  id: SizeId;
  label: string;
  baseFontPx: number;
  drawingScale: number;
}

export interface SettingsTables {
  themes: ThemeOption[];
  sizes: SizeOption[];
  defaults: Settings;
  /** The local key, the same in every build. */
  key: string;
  staticThemeColor: string;
}

/** The stored text (null: nothing stored) read into settings; never fails. */
export const parseSettings = (text: string | null): Settings => callCore('parseSettings', { text });

/** The stored form of `settings`, members in their fixed order. */
export const formatSettings = (settings: Settings): string => callCore('formatSettings', { settings });

let tables: SettingsTables | null = null;
export const settingsTables = (): SettingsTables => (tables ??= callCore<SettingsTables>('settingsTables'));

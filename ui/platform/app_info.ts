// The build descriptor and the deployment suffix of the page.
//
//   appInfo.name === 'Veydra';  keySuffix() === '' on the desktop;
//   versionedKey('kq-almanac.predictions.v1') === 'kq-almanac.predictions.v1--v1.0.3' under /kqalm/v1.0.3/
import { keySuffixOfPath } from '../core/records';

export interface AppInfo {
  name: string;
  shortName: string;
  tagline: string;
  packageName: string;
  /** The CMake project version with a "v" in front, as deployments name it. */
  version: string;
  /** A demonstration build (VEYDRA_DEMO at build time, off unless set). */
  demo: boolean;
  /** Whether start-up seeds the built-in data (VEYDRA_SEED_DEMO_DATA, on unless set). */
  seedDemoData: boolean;
}

export const appInfo: Readonly<AppInfo> = Object.freeze({
  name: 'Veydra',
  shortName: 'Vey',
  tagline: '以术（数）为索引的记录与查证',
  packageName: 'kq-almanac',
  version: `v${__VEYDRA_VERSION__}`,
  demo: __VEYDRA_DEMO__,
  seedDemoData: __VEYDRA_SEED_DEMO_DATA__,
});

function pagePath(): string | null {
  const loc = (globalThis as { location?: Location }).location;
  return loc && typeof loc.pathname === 'string' ? loc.pathname : null;
}

/** The suffix of this page's deployment ("" on the desktop and outside a document). */
export function keySuffix(): string {
  return keySuffixOfPath(pagePath(), appInfo.version);
}

/** `key` followed by the deployment suffix. */
export function versionedKey(key: string): string {
  return key + keySuffix();
}

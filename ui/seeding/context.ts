// What seeding works with: the build's flags, the local key store (or none
// when the run has no persistent one), the deployment's key rule, the
// prediction store, the clock and the page. Tests hand in their own.
import type { SeedingBuild } from '../core/datasets';
import { appInfo, localKeys, localKeysPersist, versionedKey, type LocalKeyStore } from '../platform';
import { predictionStore, type PredictionStore } from '../predictions';

export interface SeedingContext {
  build: SeedingBuild;
  /** null: this run has no key store that outlives it, so markers could not be kept. */
  keys: LocalKeyStore | null;
  /** The deployment's key of a marker key. */
  keyOf: (key: string) => string;
  predictions: PredictionStore;
  /** Milliseconds since 1970. */
  now: () => number;
  /** The page's query text ("?seed=3000"), read by the address-triggered seeding. */
  search: () => string;
  doc: () => Document | null;
}

/** The flags of this build: `demo` and `seedDemoData` of AppInfo, and whether it carries the built-in data. */
export const buildSeeding: SeedingBuild = Object.freeze({
  demo: appInfo.demo,
  seedDemoData: appInfo.seedDemoData,
  builtinData: __VEYDRA_BUILTIN_DATA__,
});

export function defaultSeedingContext(): SeedingContext {
  return {
    build: buildSeeding,
    keys: localKeysPersist() ? localKeys : null,
    keyOf: versionedKey,
    predictions: predictionStore,
    now: Date.now,
    search: () => (globalThis as { location?: Location }).location?.search ?? '',
    doc: () => (typeof document === 'undefined' ? null : document),
  };
}

export function seedingContext(overrides: Partial<SeedingContext> = {}): SeedingContext {
  return { ...defaultSeedingContext(), ...overrides };
}

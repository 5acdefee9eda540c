// The build flags come from the build's environment, with the shipped defaults.
import { describe, expect, it } from 'vitest';
import { buildDefines } from './build_info';

describe('build defines', () => {
  it.each([
    { env: {}, demo: false, seed: true, builtin: true },
    { env: { VEYDRA_DEMO: '1' }, demo: true, seed: true, builtin: true },
    { env: { VEYDRA_DEMO: 'true', VEYDRA_SEED_DEMO_DATA: '0' }, demo: true, seed: false, builtin: true },
    { env: { VEYDRA_DEMO: '', VEYDRA_SEED_DEMO_DATA: 'false' }, demo: false, seed: false, builtin: true },
    { env: { VEYDRA_DEMO: '1', VEYDRA_BUILTIN_DATA: '0' }, demo: true, seed: true, builtin: false },
  ])('$env', ({ env, demo, seed, builtin }) => {
    const d = buildDefines(env);
    expect(d.__VEYDRA_DEMO__).toBe(JSON.stringify(demo));
    expect(d.__VEYDRA_SEED_DEMO_DATA__).toBe(JSON.stringify(seed));
    expect(d.__VEYDRA_BUILTIN_DATA__).toBe(JSON.stringify(builtin));
    expect(JSON.parse(d.__VEYDRA_VERSION__)).toMatch(/^\d+\.\d+\.\d+$/);
  });

  it('refuses a flag it cannot read', () => {
    expect(() => buildDefines({ VEYDRA_DEMO: 'yes' })).toThrow('VEYDRA_DEMO must be 1, true, 0 or false, not yes');
  });
});

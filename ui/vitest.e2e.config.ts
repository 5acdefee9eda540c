import { defineConfig } from 'vitest/config';

// End-to-end files drive a real Chromium against the built interface (dist/).
// One file at a time: each starts its own browser and static server, and the
// machine is small.
export default defineConfig({
  test: {
    include: ['e2e/**/*.test.ts'],
    environment: 'node',
    testTimeout: 60_000,
    hookTimeout: 60_000,
    fileParallelism: false,
    pool: 'forks',
  },
});

import { defineConfig } from 'vitest/config';
import { buildDefines } from '../build_info';

// Benchmarks print figures; they are never part of the test run.
//   npx vitest bench --run --config bench/vitest.bench.config.ts      (from ui/)
export default defineConfig({
  root: new URL('..', import.meta.url).pathname,
  define: buildDefines(),
  test: {
    environment: 'node',
    testTimeout: 600_000,
    hookTimeout: 600_000,
    fileParallelism: false,
    pool: 'forks',
    benchmark: { include: ['bench/**/*.bench.ts'] },
  },
});

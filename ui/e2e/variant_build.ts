// The interface built again with other build settings (a demonstration build,
// a backup endpoint and key) into a folder of its own, for tests of what those
// settings change. The variables are set only while the build runs.
import { fileURLToPath } from 'node:url';
import { build } from 'vite';

export async function buildVariant(env: Record<string, string>, outDir: string): Promise<void> {
  const saved = Object.fromEntries(Object.keys(env).map((k) => [k, process.env[k]]));
  Object.assign(process.env, env);
  try {
    await build({
      configFile: fileURLToPath(new URL('../vite.config.ts', import.meta.url)),
      root: fileURLToPath(new URL('..', import.meta.url)),
      logLevel: 'silent',
      build: { outDir, emptyOutDir: true },
    });
  } finally {
    for (const [k, v] of Object.entries(saved))
      if (v === undefined) delete process.env[k];
      else process.env[k] = v;
  }
}

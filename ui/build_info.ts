// What the build tells the interface: the program's version, taken from the
// CMake project (the one place it is written), and the build flags, taken from
// the build's environment. Both Vite configurations define them, so the
// interface never carries its own copy.
//
//   VEYDRA_DEMO=1 npm run build   →  appInfo.demo === true
//   VEYDRA_BUILTIN_DATA=0          →  a build without the built-in records and predictions
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

function projectVersion(): string {
  const cmake = readFileSync(fileURLToPath(new URL('../CMakeLists.txt', import.meta.url)), 'utf8');
  const match = /project\(\s*veydra\s+VERSION\s+(\d+\.\d+\.\d+)/.exec(cmake);
  if (!match) throw new Error('CMakeLists.txt names no project version');
  return match[1];
}

function flag(env: NodeJS.ProcessEnv, name: string, fallback: boolean): boolean {
  const value = env[name];
  if (value === undefined || value === '') return fallback;
  if (value === '1' || value === 'true') return true;
  if (value === '0' || value === 'false') return false;
  throw new Error(`${name} must be 1, true, 0 or false, not ${value}`);
}

/** The `define` entries of a Vite configuration. */
export function buildDefines(env: NodeJS.ProcessEnv = process.env): Record<string, string> {
  return {
    __VEYDRA_VERSION__: JSON.stringify(projectVersion()),
    __VEYDRA_DEMO__: JSON.stringify(flag(env, 'VEYDRA_DEMO', false)),
    __VEYDRA_SEED_DEMO_DATA__: JSON.stringify(flag(env, 'VEYDRA_SEED_DEMO_DATA', true)),
    __VEYDRA_BUILTIN_DATA__: JSON.stringify(flag(env, 'VEYDRA_BUILTIN_DATA', true)),
  };
}

// The shared tables of core/tests/fixtures/*.json, for the tests that run
// them against the WebAssembly build.
import { readdirSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

export interface FixtureCase {
  op: string;
  args: Record<string, unknown>;
  expected: unknown;
  note: string;
  /** The time zone the case runs in. */
  tz?: string;
}

const folder = new URL('../../../core/tests/fixtures/', import.meta.url);

/** One table as written, for the tests that read its other lists too. */
export function fixtureTable<T = Record<string, unknown>>(name: string): T {
  return JSON.parse(readFileSync(fileURLToPath(new URL(name, folder)), 'utf8')) as T;
}

/** The cases of one table, or null for a file without a `cases` list. */
export function fixtureCases(name: string): FixtureCase[] | null {
  const table = fixtureTable<{ cases?: unknown }>(name);
  return Array.isArray(table?.cases) ? (table.cases as FixtureCase[]) : null;
}

/** Every table that has cases, by file name in order. */
export function everyFixtureTable(): { name: string; cases: FixtureCase[] }[] {
  return readdirSync(fileURLToPath(folder))
    .filter((name) => name.endsWith('.json'))
    .sort()
    .flatMap((name) => {
      const cases = fixtureCases(name);
      return cases ? [{ name, cases }] : [];
    });
}

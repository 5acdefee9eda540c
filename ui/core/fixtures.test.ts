// Every table of cases in core/tests/fixtures/*.json against the WebAssembly
// build: each case's operation through the module's one call, its whole answer
// (envelope included) equal to `expected`, as the native runner
// (core/tests/fixture_cases_test.cpp) checks it. A new subsystem adds its file
// to the folder; nothing here changes.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { crossCore, loadCore } from './index';
import { everyFixtureTable } from './testing/fixture_cases';

const tables = everyFixtureTable();

// The one expansion rule, the same as the native runner's:
//   {"$repeat": [[text, times], …]} → the texts repeated and joined
//   {"$number": "NaN" | "Infinity" | "-Infinity"} → that number
// A non-finite number then crosses as JSON.stringify writes it (null), as it
// does from the interface.
function expandArgs(value: unknown): unknown {
  if (Array.isArray(value)) return value.map(expandArgs);
  if (typeof value !== 'object' || value === null) return value;
  const entries = Object.entries(value);
  if (entries.length === 1) {
    const [key, inner] = entries[0];
    if (key === '$repeat') return (inner as [string, number][]).map(([text, times]) => text.repeat(times)).join('');
    if (key === '$number') {
      const numbers: Record<string, number> = { NaN, Infinity, '-Infinity': -Infinity };
      if (!(String(inner) in numbers)) throw new Error(`unknown $number ${String(inner)}`);
      return numbers[String(inner)];
    }
  }
  return Object.fromEntries(entries.map(([key, inner]) => [key, expandArgs(inner)]));
}

const call = (op: string, args: unknown): unknown => JSON.parse(crossCore(op, JSON.stringify(args)));

beforeAll(loadCore);

const savedZone = process.env.TZ;
afterAll(() => {
  if (savedZone === undefined) delete process.env.TZ;
  else process.env.TZ = savedZone;
});

describe.each(tables)('$name', ({ cases }) => {
  it.each(cases.map((c, i) => ({ ...c, i })))('$i $op: $note', (c) => {
    expect(Object.keys(c).filter((k) => ['op', 'args', 'expected', 'note'].includes(k))).toHaveLength(4);
    process.env.TZ = c.tz ?? 'UTC';
    expect(call(c.op, expandArgs(c.args))).toEqual(c.expected);
  });
});

describe('the runner', () => {
  it('finds the tables of cases', () => {
    expect(tables.map((t) => t.name)).toContain('search.json');
  });
  it('expands generated arguments', () => {
    expect(
      expandArgs({
        a: {
          $repeat: [
            ['x', 3],
            ['鸟', 2],
          ],
        },
        b: [{ $number: 'NaN' }],
        c: { d: 1 },
      }),
    ).toEqual({
      a: 'xxx鸟鸟',
      b: [NaN],
      c: { d: 1 },
    });
  });
});

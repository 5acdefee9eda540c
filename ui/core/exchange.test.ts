// The WebAssembly core against the shared import and export table: every case
// must answer the same envelope as the native build.
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { loadCore } from './index';
import { fixtureCases } from './testing/fixture_cases';
import { parseImportText } from './exchange';

const cases = fixtureCases('exchange.json') ?? [];
const savedZone = process.env.TZ;

beforeAll(loadCore);
afterEach(() => {
  if (savedZone === undefined) delete process.env.TZ;
  else process.env.TZ = savedZone;
});

describe('import and export agree with the native build', () => {
  // The direct text path answers as the named operation does (the named
  // operations themselves run in fixtures.test.ts).
  it.each(cases.filter((c) => c.op === 'parseImportText'))('text path: $note', (c) => {
    if (c.tz) process.env.TZ = c.tz;
    const { text, now, ...names } = c.args as { text: string; now: string };
    const names_ = 'knownSymbols' in names ? (names as never) : null;
    expect({ ok: true, value: parseImportText(text, names_, now) }).toEqual(c.expected);
  });
});

describe('sizes the validation must survive', () => {
  const rows = (n: number, row: string) => `{"format":"kq-almanac-kb","version":1,"records":[${Array(n).fill(row).join(',')}]}`;

  it('takes 20000 rows and refuses 20001 before reading a row', () => {
    expect(parseImportText(rows(20000, '{"content":"a","shu":1}'), null, '').summary).toBe('共 20000 条，全部可用。');
    const over = parseImportText(rows(20001, '5'), null, '');
    expect(over.errors.map((e) => e.code)).toEqual(['records_too_many']);
  });

  it('refuses nesting 100000 deep as not JSON instead of overflowing the stack', () => {
    const deep = '['.repeat(100000) + ']'.repeat(100000);
    expect(parseImportText(deep, null, '').errors[0].code).toBe('json_syntax');
    const inRow = `{"format":"kq-almanac-kb","version":1,"records":[{"content":"a","shu":1,"tags":${deep}}]}`;
    expect(parseImportText(inRow, null, '').errors[0].code).toBe('json_syntax');
  });
});

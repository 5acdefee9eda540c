// The WebAssembly core against the backup table the native suite reads: every
// case must give the same whole answer on both sides.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { beforeAll, describe, expect, it } from 'vitest';
import { coreModule, loadCore } from './index';

interface Case {
  op: string;
  note: string;
  args: Record<string, unknown>;
  expected?: unknown;
  error?: string;
}

const table: { cases: Case[] } = JSON.parse(
  readFileSync(fileURLToPath(new URL('../../core/tests/fixtures/backup.json', import.meta.url)), 'utf8'),
);

let call: (name: string, args: string) => string;
beforeAll(async () => {
  await loadCore();
  const module = coreModule() as { call: typeof call };
  call = (name, args) => module.call(name, args);
});

describe('backup rules agree with the native build', () => {
  it('has cases', () => expect(table.cases.length).toBeGreaterThan(0));
  it.each(table.cases)('$op: $note', (row) => {
    const answer = JSON.parse(call(row.op, JSON.stringify(row.args)));
    const expected = row.error !== undefined ? { ok: false, error: row.error } : { ok: true, value: row.expected };
    expect(answer).toEqual(expected);
  });
});

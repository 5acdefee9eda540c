// The knowledge rules through the WebAssembly core, against the tables the
// native suite reads, and the shipped document's integrity with Web Crypto.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCore } from '../core';
import {
  canonicalJson,
  canonicalJsonOfText,
  guaIdOf,
  guaName,
  knowledgeBase,
  knowledgeLoadProblem,
  knownGuas,
  knownSymbols,
  symbolIdOf,
  symbolName,
  type KnowledgeBase,
} from '../core/knowledge';
import { checkKnowledgeBase, computeIntegrity, knowledgeIntegrity, platformSha256, resetKnowledgeIntegrity } from './index';

const root = new URL('../../', import.meta.url);
const readText = (path: string) => readFileSync(fileURLToPath(new URL(path, root)), 'utf8');
const fixture = JSON.parse(readText('core/tests/fixtures/knowledge.json'));
type Row = Record<string, any>;

function withSpecials(v: unknown): unknown {
  if (typeof v === 'string') {
    if (v === '§NaN') return NaN;
    if (v === '§Infinity') return Infinity;
    if (v === '§-Infinity') return -Infinity;
    if (v === '§function') return () => 0;
    if (v === '§bigint') return 10n;
    if (v.startsWith('§units:'))
      return String.fromCharCode(
        ...v
          .slice(7)
          .split(',')
          .map((u) => parseInt(u, 16)),
      );
    return v;
  }
  if (Array.isArray(v)) return v.map(withSpecials);
  if (v && typeof v === 'object')
    return Object.fromEntries(Object.entries(v).map(([k, e]) => [withSpecials(k) as string, withSpecials(e)]));
  return v;
}

const copy = (): KnowledgeBase => structuredClone(knowledgeBase());

beforeAll(loadCore);

describe('canonicalJson agrees with the native build', () => {
  it.each(fixture.canonicalText as Row[])('text $text', (row) => {
    expect(canonicalJsonOfText(row.text)).toEqual({ ok: true, text: row.expected });
    // A value JavaScript parsed gives the same text (a lone -0 included).
    expect(canonicalJson(JSON.parse(row.text))).toEqual({ ok: true, text: row.expected });
  });
  it.each(fixture.canonicalErrors as Row[])('unparsable text %#', (row) => {
    const answer = canonicalJsonOfText(row.text);
    expect(answer.ok).toBe(false);
    expect(!answer.ok && answer.error).toContain(row.errorContains);
  });
  it.each(fixture.canonicalValue as Row[])('value %#', (row) => {
    const answer = canonicalJson(withSpecials(row.value));
    expect(answer).toEqual(row.error ? { ok: false, error: row.error } : { ok: true, text: row.expected });
  });
  it('leaves absent members out and writes absent elements as null', () => {
    expect(canonicalJson({ b: undefined, a: [undefined, -0, 1.0] })).toEqual({ ok: true, text: '{"a":[null,0,1]}' });
    expect(canonicalJson(undefined)).toEqual({ ok: false, error: 'canonicalJson 不支持的类型：undefined' });
  });
  it('answers deep input without a crash, as a value and as text', () => {
    const levels = fixture.deepLevels as number;
    const text = '['.repeat(levels) + ']'.repeat(levels);
    expect(canonicalJsonOfText(text)).toEqual({ ok: true, text });
    const objects = '{"k":'.repeat(levels) + '1' + '}'.repeat(levels);
    expect(canonicalJsonOfText(objects)).toEqual({ ok: true, text: objects });
    let deep: unknown = [];
    for (let i = 0; i < levels; i++) deep = [deep];
    const answer = canonicalJson(deep);
    if (answer.ok) expect(answer.text.length).toBe(2 * (levels + 1));
    else expect(answer.error).toBeTruthy();
  });
});

describe('lookups', () => {
  const ops: Record<string, (arg: string) => string | undefined> = { symbolName, guaName, symbolIdOf, guaIdOf };
  it.each(fixture.lookups as Row[])('$op($arg)', (row) => {
    expect(ops[row.op](row.arg) ?? null).toBe(row.expected);
  });
  it('knows every name of the document', () => {
    expect(knownSymbols().size).toBe(89);
    expect(knownGuas().size).toBe(72);
    expect(knownGuas().has('乾')).toBe(true);
    expect(knownGuas().has('屯')).toBe(false);
  });
});

describe('load checks', () => {
  it.each(fixture.loadChecks as Row[])('$note', (row) => {
    const doc: any = copy();
    for (const [table, keep] of Object.entries(row.keep ?? {})) doc.content[table].length = keep as number;
    Object.assign(doc, row.set ?? {});
    expect(knowledgeLoadProblem(doc)).toBe(row.expected);
  });
  it('lets the shipped document through the start-up slot', () => {
    expect(() => checkKnowledgeBase()).not.toThrow();
  });
});

describe('integrity', () => {
  beforeEach(resetKnowledgeIntegrity);

  it.each(fixture.integrity as Row[])('$note gives $expected', async (row) => {
    const doc: any = copy();
    const checksum: string = doc.checksum;
    const upper = 'sha256:' + checksum.slice(7).toUpperCase();
    if (row.checksum === 'upper') doc.checksum = upper;
    if (row.checksum === 'trailing-blank') doc.checksum = checksum + ' ';
    if (row.checksum === 'upper-trailing') doc.checksum = upper + ' \t\n';
    if (row.checksum === 'last-digit') doc.checksum = checksum.slice(0, -1) + (checksum.endsWith('0') ? '1' : '0');
    if (row.change) doc.content[row.change.table][row.change.row][row.change.field] = row.change.value;
    expect(await computeIntegrity(doc)).toBe(row.expected);
  });

  it('verifies the shipped content with Web Crypto', async () => {
    expect(platformSha256()).not.toBeNull();
    expect(await knowledgeIntegrity()).toBe('ok');
  });

  it('is unverifiable without SHA-256, and keeps the first answer for the run', async () => {
    expect(await knowledgeIntegrity(null)).toBe('unverifiable');
    let digests = 0;
    const counting = async (bytes: Uint8Array) => {
      digests++;
      return await platformSha256()!(bytes);
    };
    expect(await knowledgeIntegrity(counting)).toBe('unverifiable');
    expect(digests).toBe(0);
  });

  it('computes once when asked twice', async () => {
    let digests = 0;
    const counting = async (bytes: Uint8Array) => {
      digests++;
      return platformSha256()!(bytes);
    };
    const [a, b] = await Promise.all([knowledgeIntegrity(counting), knowledgeIntegrity(counting)]);
    expect([a, b, await knowledgeIntegrity(counting)]).toEqual(['ok', 'ok', 'ok']);
    expect(digests).toBe(1);
  });

  it('absorbs a failing digest as unverifiable', async () => {
    expect(
      await computeIntegrity(copy(), async () => {
        throw new Error('no digest');
      }),
    ).toBe('unverifiable');
  });
});

describe('the shipped document', () => {
  it('is exactly what the generator builds from the tables', async () => {
    const generator = await import('../../assets/knowledge/generate.mjs' as string);
    const built = generator.buildContent();
    generator.checkContent(built);
    expect(knowledgeBase().content).toEqual(built);
    expect(JSON.parse(readText('assets/knowledge/jiugong-public-kb.json'))).toEqual(knowledgeBase());
  });
});

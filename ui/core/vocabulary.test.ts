// The WebAssembly core against the vocabulary fixture table the native suite
// reads; rows with time zones run once per zone, with TZ set before the call.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { callCore, loadCore } from './index';
import {
  buildNumberIndex,
  composeSource,
  findIndexEntry,
  formatEntered,
  formatFullDate,
  formatMonthDay,
  formatShortDate,
  hitStatus,
  hitStatusText,
  lotteryTypes,
  numberRange,
  numberRoles,
  pad2,
  parseFormDate,
  parseSource,
  readingRole,
  roleFilterChoices,
  splitForForm,
  trigramLines,
  trigramRing,
  typeFilterChoices,
  typeKeyOf,
  type LotteryTypeKey,
  type NumberRoleKey,
} from './vocabulary';
import { fixtureTable } from './testing/fixture_cases';

type Row = Record<string, any>;
const fixture = fixtureTable<Row>('vocabulary.json');
const sourceOf = (row: Row): string | null =>
  row.sourceParts ? row.sourceParts.map(([text, times]: [string, number]) => text.repeat(times)).join('') : row.source;

// One case per row and zone, labelled by both.
const zoned = (rows: Row[]) =>
  rows.flatMap((row) => Object.entries(row.expected).map(([zone, expected]) => ({ row, zone, expected })));

const startZone = process.env.TZ;
beforeAll(loadCore);
afterAll(() => {
  if (startZone === undefined) delete process.env.TZ;
  else process.env.TZ = startZone;
});

describe('source reading agrees with the native build', () => {
  it.each(fixture.parseSource as Row[])('parseSource: $note', (row) => {
    expect(parseSource(sourceOf(row), row.shu)).toEqual(row.expected);
  });
  it.each(fixture.readingRole as Row[])('readingRole: $note', (row) => {
    const reading = 'source' in row ? parseSource(row.source, row.shu) : row.reading;
    expect(readingRole(reading)).toBe(row.expected);
  });
  it.each(fixture.hitStatus as Row[])('hitStatus %#', (row) => {
    expect(hitStatus(parseSource(row.source, row.shu))).toEqual(row.expected);
  });
  it.each(fixture.typeKeyOf as Row[])('typeKeyOf %#', (row) => {
    expect(typeKeyOf(row.input)).toBe(row.expected);
  });
  it.each(fixture.composeSource as Row[])('composeSource %#', (row) => {
    expect(composeSource(row.type, row.role, row.number)).toBe(row.expected);
  });
  it('reads every composed source back in role form', () => {
    for (const type of lotteryTypes())
      for (const role of numberRoles())
        for (const n of numberRange(type.key, role.key)) {
          const text = composeSource(type.key, role.key, n);
          expect(parseSource(text, n)).toMatchObject({ type: type.label, draw: text, numbers: [n], hitIndex: 0, role: role.key });
        }
  });
  it('answers the reading with its keys in order', () => {
    expect(JSON.stringify(parseSource('澳门 01.02.03.04.05.06.07', 7))).toBe(
      '{"type":"澳术","draw":"01.02.03.04.05.06.07","numbers":[1,2,3,4,5,6,7],"front":[1,2,3,4,5,6],"back":[7],"hitIndex":6,"role":null}',
    );
  });
  it('counts a lone surrogate as the one unit it is', () => {
    // 澳门, a lone surrogate and 13 characters: the role word starts 16 units on.
    expect(parseSource('澳门\uD800一二三四五六七八九十甲乙丙特码05', 5)?.type).toBe('澳术');
    expect(parseSource('澳门\uDC00\uD800一二三四五六七八九十甲乙丙特码05', 5)).toBeNull();
  });
  it('reads a huge source by its first 120 units', () => {
    const huge = '澳门 01.02.03.04' + 'x'.repeat(1 << 20) + '特码05';
    expect(parseSource(huge, 4)).toMatchObject({ draw: '01.02.03.04', role: null, hitIndex: 3 });
    // A pair cut at the 120th unit, and the units past it, read as the native
    // build reads the whole text.
    for (const tail of ['😀特码05', '😀😀', '特码05', '']) {
      const text = '一'.repeat(100) + '01.02.03.04 香港' + '一'.repeat(5) + tail;
      expect(text.length).toBeGreaterThanOrEqual(119);
      expect(parseSource(text, 4)).toEqual(callCore('parseSource', { source: text, shu: 4 }));
    }
  });
});

describe('number index agrees with the native build', () => {
  it.each(fixture.buildNumberIndex as Row[])('buildNumberIndex: $note', (group) => {
    const index = buildNumberIndex(group.records);
    const ids = index.map((e) => ({
      type: e.type,
      role: e.role,
      number: e.number,
      sources: e.sources.map((s) => ({ id: (s.row as Row).id, role: s.role, position: s.position })),
    }));
    expect(ids).toEqual(group.expected);
    for (const source of index.flatMap((e) => e.sources))
      expect(source.row).toEqual(group.records.find((r: Row) => r.id === (source.row as Row).id));
    for (const find of group.find) {
      const entry = findIndexEntry(index, find.type, find.role, find.number);
      if (find.expected === null) expect(entry).toBeNull();
      else expect(entry?.sources.map((s) => (s.row as Row).id)).toEqual(find.expected);
      if (entry) expect(index).toContain(entry);
    }
  });
  it.each(fixture.numberRange as Row[])('numberRange $type $role', (row) => {
    expect(numberRange(row.type, row.role)).toEqual(Array.from({ length: row.last }, (_, i) => i + 1));
  });
});

describe('formats agree with the native build', () => {
  it.each(fixture.pad2 as Row[])('pad2 $value', (row) => {
    expect(pad2(row.value)).toBe(row.expected);
  });
  it.each(zoned(fixture.formatShortDate))('formatShortDate %# ($zone)', ({ row, zone, expected }) => {
    process.env.TZ = zone;
    expect(formatShortDate(row.record)).toBe(expected);
  });
  it.each(zoned(fixture.formatFullDate))('formatFullDate %# ($zone)', ({ row, zone, expected }) => {
    process.env.TZ = zone;
    expect(formatFullDate(row.record)).toBe(expected);
  });
  it.each(zoned(fixture.formatMonthDay))('formatMonthDay $row.timestamp ($zone)', ({ row, zone, expected }) => {
    process.env.TZ = zone;
    expect(formatMonthDay(row.timestamp)).toBe(expected);
  });
  it.each(zoned(fixture.formatEntered))('formatEntered $row.timestamp ($zone)', ({ row, zone, expected }) => {
    process.env.TZ = zone;
    expect(formatEntered(row.timestamp)).toBe(expected);
  });
  it.each(zoned(fixture.splitForForm))('splitForForm %# ($zone)', ({ row, zone, expected }) => {
    process.env.TZ = zone;
    expect(row.precision ? splitForForm(row.timestamp, row.precision) : splitForForm(row.timestamp)).toEqual(expected);
  });
  it.each(zoned(fixture.parseFormDate))('parseFormDate $row.date $row.time ($zone)', ({ row, zone, expected }) => {
    process.env.TZ = zone;
    expect(parseFormDate(row.date, row.time)).toBe(expected);
  });
  it('gives the local wall time the JS Date gives, also after 2038', () => {
    process.env.TZ = 'America/New_York';
    for (const [date, time] of [
      ['2026-03-08', '02:30'],
      ['2026-11-01', '01:30'],
      ['2046-03-11', '02:15'],
      ['2099-07-04', '09:05'],
    ]) {
      const [y, m, d] = date.split('-').map(Number);
      const [hh, mm] = time.split(':').map(Number);
      expect(parseFormDate(date, time)).toBe(new Date(y, m - 1, d, hh, mm).toISOString());
    }
  });
});

describe('hit status words come from the core', () => {
  // The interface fills the table it kept; each place must read as the core's own answer.
  const cases = (fixture.cases as Row[]).filter((c) => c.op === 'hitStatusText' && c.expected.ok);
  it.each(cases)('$args.place: $note', (c) => {
    expect(hitStatusText(c.args.place, c.args.status)).toEqual(c.expected.value);
  });
  it.each(fixture.hitStatus as Row[])('every place words the status of row %#', (row) => {
    const status = hitStatus(parseSource(row.source, row.shu));
    for (const place of ['list', 'workbench', 'detail', 'cli'] as const)
      expect(hitStatusText(place, status)).toEqual(callCore('hitStatusText', { place, status }));
  });
});

describe('tables come from the core', () => {
  it.each(Object.entries(fixture.tables as Record<string, unknown>))('%s', (name, expected) => {
    const wrappers: Record<string, () => unknown> = {
      lotteryTypes,
      numberRoles,
      typeFilterChoices,
      roleFilterChoices,
      trigramRing,
    };
    expect(wrappers[name]()).toEqual(expected);
  });
  it.each(fixture.trigramLines as Row[])('trigramLines $symbol', (row) => {
    expect(trigramLines(row.symbol)).toEqual(row.expected);
  });
  it('refuses unknown keys where a key is required', () => {
    expect(() => composeSource('nope' as LotteryTypeKey, 'flat' as NumberRoleKey, 5)).toThrow(/type key/);
    expect(numberRange('nope', 'flat')).toEqual([]);
    expect(callCore('parseSource', { source: 5, shu: 'x' })).toBeNull();
  });
});

// @vitest-environment jsdom
// The shared filter over a real record index: what the list and the workbench
// are shown, and that every change takes them back to their first rows.
import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { loadCore } from '../core';
import { createRecordIndex } from '../core/search';
import type { StoredRecord } from '../store';
import { row } from '../store/testing/fake_host';
import { useRecordFilter, type ViewWindow } from './use_record_filter';
import type { LoadedRecords } from './use_record_index';

beforeAll(loadCore);
const opened: LoadedRecords[] = [];
afterEach(() => {
  cleanup();
  for (const l of opened.splice(0)) l.index.dispose();
});

// 120 records, newest first: numbers 1–49 over and over, 澳术 for the first 100, 香术 after.
function loaded(): LoadedRecords {
  const records = Array.from({ length: 120 }, (_, k) => {
    const shu = (k % 49) + 1;
    const type = k < 100 ? '澳术' : '香术';
    return row(`rec.${String(k + 1).padStart(3, '0')}`, {
      shu,
      content: k % 2 === 0 ? `第 ${k + 1} 条 鸟` : `第 ${k + 1} 条`,
      source: `${type}平码 ${String(shu).padStart(2, '0')}`,
      occurred_at: new Date(Date.UTC(2026, 10, 30, 12) - k * 3600_000).toISOString(),
    });
  }) as unknown as StoredRecord[];
  const l = { records, index: createRecordIndex(records), positionOf: (id: string) => records.findIndex((r) => r.id === id) };
  opened.push(l);
  return l;
}

function render(shown: ViewWindow, start?: { query: string; type: 'all' | 'hk'; role: 'all' }) {
  const changes: string[] = [];
  const records = loaded();
  const hook = renderHook(
    (window: ViewWindow) => useRecordFilter(records, window, { start, onChange: () => changes.push('reset') }),
    {
      initialProps: shown,
    },
  );
  return { hook, changes };
}

describe('useRecordFilter', () => {
  it.each([
    { note: 'page 1 of 3', page: 0, shownPage: 0, rows: 50, first: 'rec.001' },
    { note: 'the last page holds the rest', page: 2, shownPage: 2, rows: 20, first: 'rec.101' },
    { note: 'a page past the end shows the last one', page: 7, shownPage: 2, rows: 20, first: 'rec.101' },
  ])('rows mode: $note', ({ page, shownPage, rows, first }) => {
    const { hook } = render({ mode: 'rows', page, pageSize: 50 });
    expect(hook.result.current.page).toBe(shownPage);
    expect(hook.result.current.view?.rows?.length).toBe(rows);
    expect(hook.result.current.view?.rows?.[0].id).toBe(first);
    expect(hook.result.current.view?.total).toBe(120);
  });

  it('sections mode takes rows up to the visible count', () => {
    const { hook } = render({ mode: 'sections', limit: 50 });
    const sections = hook.result.current.view?.sections ?? [];
    expect(sections.reduce((n, s) => n + s.rows.length, 0)).toBe(50);
    hook.rerender({ mode: 'sections', limit: 100 });
    expect((hook.result.current.view?.sections ?? []).reduce((n, s) => n + s.rows.length, 0)).toBe(100);
  });

  it('each change of type, role or query runs the reset and asks again', () => {
    const { hook, changes } = render({ mode: 'rows', page: 0, pageSize: 50 });
    act(() => hook.result.current.setType('hk'));
    expect(hook.result.current.view?.total).toBe(20);
    act(() => hook.result.current.setQuery('鸟'));
    expect(hook.result.current.hasQuery).toBe(true);
    expect(hook.result.current.view?.total).toBe(10);
    act(() => hook.result.current.setRole('special'));
    expect(hook.result.current.view?.total).toBe(0);
    expect(changes).toEqual(['reset', 'reset', 'reset']);
  });

  it.each([
    {
      note: 'a blank query is no query, so the role filter does not apply',
      query: ' \u3000 ',
      role: 'special',
      hasQuery: false,
      total: 120,
    },
    { note: 'a query searches all roles under 全部', query: '鸟', role: 'all', hasQuery: true, total: 60 },
    { note: 'a query leaves out records of the other role', query: '鸟', role: 'special', hasQuery: true, total: 0 },
  ] as const)('$note', ({ query, role, hasQuery, total }) => {
    const { hook } = render({ mode: 'rows', page: 0, pageSize: 50 });
    act(() => hook.result.current.setRole(role));
    act(() => hook.result.current.setQuery(query));
    expect(hook.result.current.hasQuery).toBe(hasQuery);
    expect(hook.result.current.view?.total).toBe(total);
  });

  it('starts from a saved filter', () => {
    const { hook, changes } = render({ mode: 'sections', limit: 50 }, { query: '鸟', type: 'hk', role: 'all' });
    expect(hook.result.current).toMatchObject({ query: '鸟', type: 'hk', role: 'all', hasQuery: true });
    expect(hook.result.current.view?.total).toBe(10);
    expect(changes).toEqual([]);
  });

  it('answers no view while the records load', () => {
    const { result } = renderHook(() => useRecordFilter(null, { mode: 'rows', page: 3, pageSize: 50 }));
    expect(result.current).toMatchObject({ view: null, page: 0, hasQuery: false });
  });
});

// A store file of tens of megabytes in the real host window: it comes to the
// page through the private scheme with the waiting card up, the workbench
// shows its rows, and a save of the text the host answered writes exactly
// those bytes. Starts its own virtual display when there is none.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { startHost, canRunHost as canRun, useHostWindow, waitFor } from './host_window';
import { row, storeDocument } from './records_fixture';

const { home } = useHostWindow('veydra-large-store-');

// About 550 bytes a row; texts with characters outside the basic plane and
// escapes, so an encoding slip anywhere shows in the bytes.
function storeText(rows: number, newest: string): string {
  const records: Record<string, unknown>[] = [];
  const start = Date.parse('2020-01-01T12:00:00.000Z');
  for (let i = 0; i < rows; i++) {
    const at = new Date(start + i * 3_600_000).toISOString();
    records.push(
      row({
        id: `rec.${i.toString(16).padStart(8, '0')}-0000-4000-8000-000000000000`,
        content:
          i === rows - 1
            ? newest
            : `马路对面飞向三位两只鸟 🐦 ${i} 走到跟前二位楼顶停了一只鸟 "引号" \\ 前面九位飞来，两只白鹭鸟`,
        source: `澳术平码 ${String((i % 49) + 1).padStart(2, '0')}`,
        shu: i % 101,
        occurred_at: at.slice(0, 11) + '12:00:00.000Z',
        derivation: i % 5 === 0 ? '三加二得五\u2028' : null,
        created_at: at,
      }),
    );
  }
  return storeDocument(records, [], '2026-01-01T00:00:00.000Z');
}

const shown = `
  if (performance.getEntriesByName('veydra:frame').length) return 'frame';
  const detail = document.querySelector('.storage-error__detail');
  return detail ? 'error: ' + detail.textContent : '';`;

describe.skipIf(!canRun)('a large store inside the host', () => {
  it('opens with the waiting card, shows its rows, and saves the answered text byte for byte', async () => {
    const dir = join(home, 'com.orvane.veydra');
    mkdirSync(dir, { recursive: true });
    const newest = '最新的一条：三只喜鹊飞向七位';
    const text = storeText(170_000, newest);
    const bytes = Buffer.from(text, 'utf8');
    expect(bytes.length).toBeGreaterThan(75e6);
    writeFileSync(join(dir, 'store.json'), bytes);

    const host = await startHost({ dataHome: home, url: 'veydra://app/index.html#/pc' });
    try {
      // Never a blank window while the file comes: the waiting card (with
      // its progress line) until the frame.
      const looks: string[] = [];
      for (let i = 0; i < 600; i++) {
        const look = String(
          await host.execute(`
            if (performance.getEntriesByName('veydra:frame').length) return 'frame';
            if (document.querySelector('.storage-error--waiting')) return 'waiting';
            return document.querySelector('.storage-error') ? 'error' : 'none';`),
        );
        if (looks[looks.length - 1] !== look) looks.push(look);
        if (look === 'frame' || look === 'error') break;
        await new Promise((r) => setTimeout(r, 20));
      }
      expect(looks.filter((l) => l !== 'none')).toEqual(['waiting', 'frame']);
      expect(await waitFor(host, shown, 600)).toBe('frame');
      await waitFor(host, `return document.body.innerText.includes(${JSON.stringify(newest)})`);

      const round = (await host.executeAsync(`
        const done = arguments[arguments.length - 1];
        (async () => {
          const seen = [];
          const loaded = await window.__veydraHost.invoke('load_store', {}, (received, total) => seen.push([received, total]));
          if (!loaded.ok) return { error: loaded.error };
          const saved = await window.__veydraHost.invoke('save_store', { json: loaded.value });
          const last = seen[seen.length - 1];
          return { saved, length: loaded.value.length, steps: seen.length, last };
        })().then(done, (e) => done({ error: String(e && e.message) }));`)) as {
        saved: unknown;
        length: number;
        steps: number;
        last: [number, number];
        error?: string;
      };
      expect(round.error).toBeUndefined();
      expect(round.saved).toEqual({ ok: true, value: null });
      expect(round.length).toBe(text.length);
      expect(round.steps).toBeGreaterThan(2);
      expect(round.last).toEqual([bytes.length, bytes.length]);
    } finally {
      await host.close();
    }
    expect(readFileSync(join(dir, 'store.json')).equals(bytes)).toBe(true);
    expect(readFileSync(join(dir, 'store.json.bak')).equals(bytes)).toBe(true);
  }, 120_000);

  // The host answers the file as it stands, its mark included; a save puts
  // U+FFFD for a lone surrogate, as the old path did, and nothing else changes.
  it('answers a store file with its byte order mark, and saves a lone surrogate as U+FFFD', async () => {
    const dataHome = join(home, 'marked');
    const dir = join(dataHome, 'com.orvane.veydra');
    mkdirSync(dir, { recursive: true });
    writeFileSync(join(dir, 'store.json'), '\uFEFF[1]', 'utf8');
    const host = await startHost({ dataHome, url: 'veydra://app/__prepare-local-storage' });
    try {
      const r = (await host.executeAsync(`
        const done = arguments[arguments.length - 1];
        (async () => {
          const bom = await window.__veydraHost.invoke('load_store', {});
          const saved = await window.__veydraHost.invoke('save_store', { json: '["a\\ud800b","😀"]' });
          const back = await window.__veydraHost.invoke('load_store_backup', {});
          return { bom, saved, back };
        })().then(done, (e) => done({ error: String(e && e.message) }));`)) as Record<string, unknown>;
      expect(r.bom).toEqual({ ok: true, value: '\uFEFF[1]' });
      expect(r.saved).toEqual({ ok: true, value: null });
      // The old file was no JSON (JSON.parse refuses the mark): no backup made from it.
      expect(r.back).toEqual({ ok: true, value: null });
    } finally {
      await host.close();
    }
    expect(readFileSync(join(dir, 'store.json')).equals(Buffer.from('["a\uFFFDb","😀"]', 'utf8'))).toBe(true);
  });
});

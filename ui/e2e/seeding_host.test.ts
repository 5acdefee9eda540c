// A fresh installation of the shipped build inside the real host window: the
// first start writes the 1189 built-in records into store.json in one save and
// merges the built-in predictions; the second start's day-precision repair
// moves their times to 12:00 UTC of their local date and installs nothing again.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { canRunHost, startHost, useHostWindow } from './host_window';

const { home } = useHostWindow('veydra-host-seeding-');

const frameShown = `
  const done = arguments[arguments.length - 1];
  const poll = () => performance.getEntriesByName('veydra:frame').length ? done(true) : setTimeout(poll, 20);
  poll();`;

interface Row {
  id: string;
  source: string | null;
  occurred_at: string;
  updated_at: string;
  created_at: string;
}

describe.skipIf(!canRunHost)('a fresh data folder inside the host', () => {
  it('starts with the built-in records in store.json, moved to noon UTC at the second start', async () => {
    const storeFile = join(home, 'com.orvane.veydra', 'store.json');
    const first = await startHost({ dataHome: home, firstStart: true });
    try {
      expect(await first.executeAsync(frameShown)).toBe(true);
      const predictions = (await first.execute("return localStorage.getItem('kq-almanac.predictions.v1')")) as string;
      expect(JSON.parse(predictions)).toHaveLength(4);
    } finally {
      await first.close();
    }
    const installed: Row[] = JSON.parse(readFileSync(storeFile, 'utf8')).records;
    expect(installed).toHaveLength(1189);
    expect(installed[0]).toMatchObject({
      id: 'stress.builtin.0001',
      source: '澳术平码 01',
      occurred_at: '2026-11-10T08:30:00.000Z',
    });
    expect(installed.filter((r) => r.updated_at !== r.created_at)).toEqual([]);
    // The first start wrote the file once: there was nothing before it to back up.
    expect(() => readFileSync(`${storeFile}.bak`)).toThrow();

    const second = await startHost({ dataHome: home, firstStart: true });
    try {
      expect(await second.executeAsync(frameShown)).toBe(true);
    } finally {
      await second.close();
    }
    const repaired: Row[] = JSON.parse(readFileSync(storeFile, 'utf8')).records;
    expect(repaired.map((r) => r.id)).toEqual(installed.map((r) => r.id));
    expect(repaired.filter((r) => !r.occurred_at.endsWith('T12:00:00.000Z'))).toEqual([]);
    const moved = repaired.filter((r, i) => r.occurred_at !== installed[i].occurred_at);
    // Rows every 30 minutes: one in 48 was at noon UTC already and stays.
    expect(moved).toHaveLength(installed.filter((r) => !r.occurred_at.endsWith('T12:00:00.000Z')).length);
    expect(moved).toHaveLength(1189 - 25);
    expect(moved.every((r) => r.updated_at > r.created_at)).toBe(true);
  });
});

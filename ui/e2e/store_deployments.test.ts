// Several deployments on one origin in Chromium: a page under /kqalm/<version>/
// keeps its records in its own database, which takes the unversioned database's
// records (without preset rows) and tags once, while that one stays untouched.
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { distDir, openApp } from './harness';
import { row } from './records_fixture';

// Serves the built interface under /kqalm/<any segment>/ as well as at the root.
async function serveDeployments(page: Page): Promise<void> {
  await page.route('**/kqalm/*/**', async (route) => {
    const rest = new URL(route.request().url()).pathname.replace(/^.*\/kqalm\/[^/]+\//, '') || 'index.html';
    const type = rest.endsWith('.js') ? 'text/javascript' : rest.endsWith('.css') ? 'text/css' : 'text/html';
    await route.fulfill({ body: await readFile(join(distDir, rest)), contentType: type });
  });
}

// Every database of the origin with the ids of its records and tags.
const databases = (page: Page) =>
  page.evaluate(async () => {
    const read = (db: IDBDatabase, s: string) =>
      new Promise<string[]>((res, rej) => {
        const r = db.transaction(s).objectStore(s).getAllKeys();
        r.onsuccess = () => res(r.result as string[]);
        r.onerror = () => rej(r.error);
      });
    const out: Record<string, { version: number; records: string[]; tags: string[] }> = {};
    for (const d of await indexedDB.databases()) {
      const db = await new Promise<IDBDatabase>((res, rej) => {
        const r = indexedDB.open(d.name!);
        r.onsuccess = () => res(r.result);
        r.onerror = () => rej(r.error);
      });
      out[d.name!] = { version: db.version, records: await read(db, 'records'), tags: await read(db, 'tags') };
      db.close();
    }
    return out;
  });

const putLegacy = (page: Page, records: object[]) =>
  page.evaluate(
    (rows) =>
      new Promise<void>((res, rej) => {
        const r = indexedDB.open('kq-almanac');
        r.onsuccess = () => {
          const tx = r.result.transaction(['records', 'tags'], 'readwrite');
          for (const row of rows) tx.objectStore('records').put(row);
          tx.objectStore('tags').put({ id: 'tag.old', name: '鸟', color: null, created_at: '2026-01-01T00:00:00.000Z' });
          tx.oncomplete = () => (r.result.close(), res());
          tx.onerror = () => rej(tx.error);
        };
        r.onerror = () => rej(r.error);
      }),
    records,
  );

const record = (id: string) => row({ id, shu: 7 });

const ownRows = (ids: string[]) => ids.filter((id) => !id.startsWith('stress.'));
const frameShown = (page: Page) => page.waitForFunction(() => performance.getEntriesByName('veydra:frame').length > 0);

describe('versioned deployments', () => {
  it('copy the unversioned records and tags once, leaving the old database as it was', async () => {
    const app = await openApp({ hash: '#/settings' });
    try {
      const { page, url } = app;
      await putLegacy(page, [record('rec.a'), record('stress.00001'), record('stress.builtin.0001')]);
      const legacyBefore = (await databases(page))['kq-almanac'];
      await serveDeployments(page);
      const base = url.replace(/index\.html$/, '');

      await page.goto(`${base}kqalm/v1.0.3/index.html#/settings`);
      await frameShown(page);
      let dbs = await databases(page);
      expect(dbs['kq-almanac--v1.0.3'].version).toBe(2);
      expect(ownRows(dbs['kq-almanac--v1.0.3'].records)).toEqual(['rec.a']);
      expect(dbs['kq-almanac--v1.0.3'].tags).toEqual(['tag.old']);

      // A second start finds its own database no longer empty and copies nothing.
      await putLegacy(page, [record('rec.b')]);
      await page.goto(`${base}kqalm/v1.0.3/index.html#/settings`);
      await frameShown(page);
      await page.goto(`${base}kqalm/latest/index.html#/settings`);
      await frameShown(page);
      dbs = await databases(page);
      expect(ownRows(dbs['kq-almanac--v1.0.3'].records)).toEqual(['rec.a']);
      expect(ownRows(dbs['kq-almanac--v1.1.0'].records)).toEqual(['rec.a', 'rec.b']);
      expect(dbs['kq-almanac'].records).toEqual([...legacyBefore.records, 'rec.b'].sort());
    } finally {
      await app.close();
    }
  });
});

// Data the record screens' end-to-end tests write: a store document served by
// a stand-in for the desktop host's store commands inside the page, so the
// interface runs its desktop store over exactly these rows. Saves land in the
// page (window.__savedStore); window.__refuseSaves makes the next saves fail
// the way the host reports a failed write. The save dialog answers
// window.__saveDialogPath (null: cancelled), and files written through it land
// in window.__writtenFiles unless window.__refuseFileWrite holds the host's text.
import type { Page } from 'playwright-core';
import { openApp, type OpenApp } from './harness';

export interface RowFields {
  id: string;
  shu: number;
  content?: string;
  source?: string | null;
  occurred_at?: string | null;
  created_at?: string;
  tag_ids?: string[];
  symbol_ids?: string[];
  gua_ids?: string[];
  derivation?: string | null;
}

export function row(fields: RowFields): Record<string, unknown> {
  return {
    id: fields.id,
    content: fields.content ?? `记录 ${fields.id}`,
    source: fields.source ?? null,
    shu: fields.shu,
    occurred_at: fields.occurred_at === undefined ? '2026-11-01T12:00:00.000Z' : fields.occurred_at,
    occurred_precision: 'day',
    derivation: fields.derivation ?? null,
    tag_ids: fields.tag_ids ?? [],
    symbol_ids: fields.symbol_ids ?? [],
    gua_ids: fields.gua_ids ?? [],
    created_at: fields.created_at ?? '2026-11-01T00:00:00.000Z',
    updated_at: fields.created_at ?? '2026-11-01T00:00:00.000Z',
    deleted_at: null,
  };
}

/** `n` records, newest first by id order: rec.001 is the newest. */
export function manyRows(n: number): Record<string, unknown>[] {
  return Array.from({ length: n }, (_, k) => {
    const i = k + 1;
    const day = new Date(Date.UTC(2026, 10, 30, 12) - k * 3600_000).toISOString();
    return row({
      id: `rec.${String(i).padStart(3, '0')}`,
      shu: (k % 49) + 1,
      content: `第 ${i} 条`,
      source: `澳术平码 ${String((k % 49) + 1).padStart(2, '0')}`,
      occurred_at: day,
    });
  });
}

export function storeDocument(records: unknown[], tags: unknown[] = [], updatedAt = '2026-11-01T00:00:00.000Z'): string {
  return JSON.stringify({ format: 'kq-almanac-store', version: 1, records, tags, updated_at: updatedAt });
}

declare global {
  interface Window {
    __savedStore?: string | null;
    __refuseSaves?: number;
    __saveDialogPath?: string | null;
    __refuseFileWrite?: string;
    __writtenFiles?: { path: string; text: string }[];
  }
}

async function installHost(page: Page, store: string): Promise<void> {
  await page.addInitScript((text: string) => {
    if (window.__savedStore === undefined) window.__savedStore = text;
    (window as unknown as { __veydraHost: unknown }).__veydraHost = {
      // The host answers every command in one envelope.
      raw: async (command: string, args: { json?: string; path?: string; text?: string }) => {
        if (command === 'load_store') return window.__savedStore ?? null;
        if (command === 'load_store_backup') return null;
        if (command === 'save_store') {
          if ((window.__refuseSaves ?? 0) > 0) {
            window.__refuseSaves!--;
            throw new Error('写入数据文件失败：No space left on device (os error 28)');
          }
          window.__savedStore = String(args.json);
          return null;
        }
        if (command === 'dialog_save') return window.__saveDialogPath ?? null;
        if (command === 'write_text_file') {
          if (window.__refuseFileWrite) throw new Error(window.__refuseFileWrite);
          (window.__writtenFiles ??= []).push({ path: String(args.path), text: String(args.text) });
          return null;
        }
        throw new Error(`unknown command ${command}`);
      },
      invoke(command: string, args: never) {
        return (this as unknown as { raw: (c: string, a: unknown) => Promise<unknown> }).raw(command, args).then(
          (value: unknown) => ({ ok: true, value }),
          (e: unknown) => ({ ok: false, error: String((e as Error)?.message ?? e) }),
        );
      },
    };
  }, store);
}

/**
 * Opens the interface on `hash` over a store holding `records`; `localStorage`
 * entries are written before the page's scripts run, `beforeLoad` runs after
 * the host stand-in is installed.
 */
export async function openWithRecords(
  records: unknown[],
  hash: string,
  tags: unknown[] = [],
  localStorage?: Record<string, string>,
  options: { beforeLoad?: (page: Page) => Promise<unknown>; origin?: string } = {},
): Promise<OpenApp> {
  const beforeLoad = async (p: Page) => {
    await installHost(p, storeDocument(records, tags));
    await options.beforeLoad?.(p);
  };
  return openApp({ hash, localStorage, beforeLoad, waitFor: false, origin: options.origin }).then(async (app) => {
    await app.page.waitForFunction(() => (document.getElementById('root')?.childElementCount ?? 0) > 0);
    return app;
  });
}

/** The live rows of the page's store as last saved. */
export async function savedRows(page: Page): Promise<Record<string, unknown>[]> {
  const text = await page.evaluate(() => window.__savedStore ?? null);
  return text ? (JSON.parse(text).records as Record<string, unknown>[]) : [];
}

export const dialog = (page: Page) => page.locator('.dialog');
export async function answerDialog(page: Page, button: string): Promise<void> {
  const target = dialog(page).getByRole('button', { name: button, exact: true });
  await target.click();
  // Another dialog may follow at once; this one is gone when its button is.
  await target.waitFor({ state: 'detached' });
}

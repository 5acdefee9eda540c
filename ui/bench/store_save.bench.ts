// One saveRecord round trip on the desktop store beside a plain
// write + flush + rename of the same bytes, at 1,000 and 20,000 records.
//
// The store runs its real code (ui/store) in Node; the host bridge is a
// stand-in that does what the host's save does to the disk: write the
// temporary file, flush it, rename it onto store.json, in a temporary folder.
// The host's own JSON check and backup link are not part of this figure.
import { closeSync, fsyncSync, mkdtempSync, openSync, renameSync, rmSync, writeSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, bench, describe } from 'vitest';
import { loadCore } from '../core';
import { resetActiveStore } from '../store/active';
import { DesktopRecordStore } from '../store/desktop_store';
import { listRecords, saveRecord } from '../store/operations';
import { benchStoreText } from './records';

await loadCore();
const dir = mkdtempSync(join(tmpdir(), 'veydra-bench-'));
afterAll(() => rmSync(dir, { recursive: true, force: true }));

function writeFlushRename(target: string, data: string | Uint8Array): void {
  const tmp = target + '.tmp';
  const fd = openSync(tmp, 'w');
  try {
    if (typeof data === 'string') writeSync(fd, data);
    else writeSync(fd, data);
    fsyncSync(fd);
  } finally {
    closeSync(fd);
  }
  renameSync(tmp, target);
}

async function prepare(count: number) {
  const file = join(dir, `store-${count}.json`);
  const text = benchStoreText(count);
  writeFlushRename(file, text);
  const host = {
    invoke: async (command: string, args: Record<string, unknown>) => {
      if (command === 'load_store') return text;
      if (command === 'load_store_backup') return null;
      writeFlushRename(file, String(args.json));
      return null;
    },
  };
  const store = new DesktopRecordStore((c, a) => host.invoke(c, a));
  resetActiveStore(store);
  const t0 = performance.now();
  const listed = await listRecords();
  const loadAndList = performance.now() - t0;
  const t1 = performance.now();
  await listRecords();
  const listAgain = performance.now() - t1;
  console.log(
    `${count} records (${(text.length / 1e6).toFixed(1)} M chars): first load + listRecords ${loadAndList.toFixed(1)} ms, listRecords again ${listAgain.toFixed(1)} ms`,
  );
  const target = listed[Math.floor(listed.length / 2)];
  // Where a save's own time goes besides the disk: the document text after a
  // one-row change, and turning that text into UTF-8 bytes (which any bridge
  // to the host has to do).
  const tFirst = performance.now();
  await store.put({ ...target, content: target.content + '。' });
  const firstSave = performance.now() - tFirst;
  const t2 = performance.now();
  const doc = store.documentText();
  const textMs = performance.now() - t2;
  const t3 = performance.now();
  const bytes = Buffer.from(doc, 'utf8');
  const encodeMs = performance.now() - t3;
  console.log(`${count} records: first save of the run (builds every row's text) ${firstSave.toFixed(1)} ms`);
  console.log(
    `${count} records: document text after a change ${textMs.toFixed(1)} ms, UTF-8 encoding ${encodeMs.toFixed(1)} ms (${(bytes.length / 1e6).toFixed(1)} MB)`,
  );
  return { store, file, target, bytes };
}

for (const count of [1_000, 20_000]) {
  describe(`${count} records`, async () => {
    const ctx = await prepare(count);
    let n = 0;
    bench(`plain write + flush + rename (${count})`, () => {
      writeFlushRename(ctx.file + '.plain', ctx.bytes);
    });
    bench(`saveRecord round trip (${count})`, async () => {
      resetActiveStore(ctx.store);
      const answer = await saveRecord({ content: `编辑 ${n++}`, shu: 5, tag_ids: null }, ctx.target.id);
      if (!answer.ok) throw new Error(answer.error);
    });
  });
}

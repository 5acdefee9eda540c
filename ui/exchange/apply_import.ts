// Applying a validated plan: tags by name first, then the records in one
// write (merge: put-many of the inserts and updates; replace: replace-all),
// then the predictions and their choices in the same mode. A failed write
// stops the import; what was written before it stays.
//
//   const result = await applyImport(plan, 'merge');
//   result.plan.summary;  // '新增 3 条 · 更新 0 条 · 未变 1 条 · 保留原有 8 条（导入后共 11 条）。'
import { importTagNames, planImport, type ImportMode, type ImportPlan, type MergePlan } from '../core/exchange';
import { newRowId } from '../core/records';
import { activeStore, ensureTagsByName, listTags, type StoredRecord } from '../store';
import { predictionsPort } from './predictions_port';

export interface ImportResult {
  plan: MergePlan;
  tagsCreated: number;
  predictionsAdded: number;
  predictionsUpdated: number;
  choicesRestored: number;
}

export async function applyImport(plan: ImportPlan, mode: ImportMode): Promise<ImportResult> {
  const tagsBefore = (await listTags()).length;
  const tagIds = await ensureTagsByName(importTagNames(plan.valid));
  const tagsCreated = (await listTags()).length - tagsBefore;

  const now = new Date();
  const store = activeStore();
  const existing = await store.all();
  const newIds = plan.valid.filter((r) => r.id === null).map(() => newRowId('record', now.getTime()));
  const writes = planImport({
    rows: plan.valid,
    tagIds: Object.fromEntries(tagIds),
    existing,
    mode,
    now: now.toISOString(),
    newIds,
  });
  const rows = [...writes.insert, ...writes.update] as StoredRecord[];
  if (mode === 'replace') await store.replaceAll(writes.insert as StoredRecord[]);
  else if (rows.length > 0) await store.putMany(rows);

  const counts = predictionsPort().merge(plan.predictions, mode);
  return {
    plan: writes,
    tagsCreated,
    predictionsAdded: counts.added,
    predictionsUpdated: counts.updated,
    choicesRestored: counts.choicesRestored,
  };
}

// Step 3: what the import did.
import type { ImportResult } from '../../exchange';

export function predictionNote(result: ImportResult): string | null {
  const { predictionsAdded: a, predictionsUpdated: u, choicesRestored: c } = result;
  if (a + u === 0) return null;
  return `推算：新增 ${a} 组、更新 ${u} 组${c > 0 ? `，恢复 ${c} 个号码的来源选择` : ''}。`;
}

export function DoneStep({ result, onRecords, onAgain }: { result: ImportResult; onRecords: () => void; onAgain: () => void }) {
  const predictions = predictionNote(result);
  return (
    <>
      <p className="import__summary" role="status">
        {result.plan.summary}
      </p>
      {predictions && <p className="import__line">{predictions}</p>}
      {result.tagsCreated > 0 && <p className="import__line">新建标签 {result.tagsCreated} 个。</p>}
      <p className="import__line import__line--quiet">已删除的记录（墓碑）也一起导入了，避免旧备份把它们复活。</p>
      <button type="button" className="btn btn--primary import__go" onClick={onRecords}>
        看记录
      </button>
      <button type="button" className="btn import__again" onClick={onAgain}>
        再导一份
      </button>
    </>
  );
}

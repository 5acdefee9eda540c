// Step 2: the report of the chosen file, the mode, and the import button.
import type { ImportMode, ImportPlan } from '../../core/exchange';
import { IssuePanel } from './issue_panel';

export function importButtonLabel(plan: ImportPlan, busy: boolean): string {
  if (busy) return '正在导入…';
  const p = plan.predictions.length;
  return `导入 ${plan.valid.length} 条记录${p > 0 ? `、${p} 组推算` : ''}`;
}

const modes: { mode: ImportMode; label: string; line: string }[] = [
  { mode: 'merge', label: '合并', line: '保留现有记录；同一条会更新，新的会新增，你的其它记录不受影响' },
  { mode: 'replace', label: '全量覆盖', line: '先清空现有记录、推算和来源选择，再导入这份文件（不可恢复）' },
];

export function ReportStep({
  plan,
  mode,
  busy,
  failure,
  onMode,
  onImport,
  onReset,
}: {
  plan: ImportPlan;
  mode: ImportMode;
  busy: boolean;
  /** The line shown after an import that stopped on a failed write. */
  failure: string;
  onMode: (mode: ImportMode) => void;
  onImport: () => void;
  onReset: () => void;
}) {
  const nothing = plan.valid.length + plan.predictions.length === 0;
  return (
    <>
      <p className="import__summary" role="status">
        {plan.summary}
      </p>
      {plan.errors.length > 0 && <IssuePanel title={`不能导入的（${plan.errors.length}）`} issues={plan.errors} tone="error" />}
      {plan.warnings.length > 0 && <IssuePanel title={`提示（${plan.warnings.length}）`} issues={plan.warnings} tone="warn" />}
      <section className="import__modes" aria-labelledby="import-modes">
        <h3 className="import__sectiontitle" id="import-modes">
          导入方式
        </h3>
        <div className="import__modelist">
          {modes.map((m) => (
            <button
              key={m.mode}
              type="button"
              className={`import__mode${m.mode === 'replace' ? ' import__mode--danger' : ''}`}
              aria-pressed={mode === m.mode}
              disabled={busy}
              onClick={() => onMode(m.mode)}
            >
              <span className="import__modelabel">{m.label}</span>
              <span className="import__modeline">{m.line}</span>
            </button>
          ))}
        </div>
      </section>
      {failure !== '' && (
        <p className="import__failure" role="alert">
          {failure}
        </p>
      )}
      <button type="button" className="btn btn--primary import__go" disabled={busy || nothing} onClick={onImport}>
        {importButtonLabel(plan, busy)}
      </button>
      <button type="button" className="btn import__again" disabled={busy} onClick={onReset}>
        换一个文件
      </button>
    </>
  );
}

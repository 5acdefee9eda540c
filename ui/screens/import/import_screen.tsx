// "导入": pick a file, read its report, import it by merge or replace. Nothing
// is written before the user has seen the report; replace asks first.
import { useEffect, useRef, useState } from 'react';
import { Icon, goBack, navigate, useDialogs } from '../../frame';
import { importKnownNames, parseImportText, type ImportMode, type ImportPlan } from '../../core/exchange';
import { applyImport, openTextFileWithDialog, type ImportResult } from '../../exchange';
import { countRecords } from '../../store';
import { DoneStep } from './done_step';
import { PickStep, readFailure, type PickedFile } from './pick_step';
import { ReportStep } from './report_step';
import './import.css';

type Step = 'pick' | 'report' | 'done';

const steps: { step: Step; label: string }[] = [
  { step: 'pick', label: '选文件' },
  { step: 'report', label: '看报告' },
  { step: 'done', label: '导入' },
];
const titles: Record<Step, string> = { pick: '导入记录', report: '检查结果', done: '导入完成' };

export function confirmReplaceText(live: number): string {
  return `将清空现有 ${live} 条记录、推算和来源选择，且不可恢复。确定全量覆盖？`;
}

export function failureText(e: unknown): string {
  const message = e instanceof Error ? e.message : String(e);
  return `导入没有完成：${message}。出错之前已经写入的内容会保留，可以检查后再导入一次。`;
}

export interface ImportScreenProps {
  /** Closes the surrounding overlay (the workbench); without it 返回 goes back. */
  onClose?: () => void;
  /** Runs after 看记录 (the workbench shows its data view); without it the list opens. */
  onDone?: () => void;
}

export function ImportScreen({ onClose, onDone }: ImportScreenProps) {
  const dialogs = useDialogs();
  const [step, setStep] = useState<Step>('pick');
  const [fileName, setFileName] = useState('');
  const [plan, setPlan] = useState<ImportPlan | null>(null);
  const [mode, setMode] = useState<ImportMode>('merge');
  const [result, setResult] = useState<ImportResult | null>(null);
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState('');
  const heading = useRef<HTMLHeadingElement>(null);
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  // Keyboard users land on the new step's title rather than on the body.
  const firstStep = useRef(true);
  useEffect(() => {
    if (firstStep.current) {
      firstStep.current = false;
      return;
    }
    heading.current?.focus();
  }, [step]);

  const reset = () => {
    setStep('pick');
    setPlan(null);
    setResult(null);
    setFileName('');
    setMode('merge');
    setFailure('');
  };

  const picked = (file: PickedFile) => {
    setPlan(parseImportText(file.text, importKnownNames(), new Date().toISOString()));
    setFileName(file.name);
    setMode('merge');
    setFailure('');
    setStep('report');
  };

  const readFailed = (message: string) => void dialogs.alert(readFailure(message));

  const pickDesktop = () => {
    openTextFileWithDialog().then(
      (file) => file && mounted.current && picked(file),
      (e: unknown) => readFailed(e instanceof Error ? e.message : String(e)),
    );
  };

  const runImport = async () => {
    if (!plan || plan.valid.length + plan.predictions.length === 0 || busy) return;
    setFailure('');
    if (mode === 'replace') {
      let live: number;
      try {
        live = await countRecords();
      } catch (e) {
        setFailure(failureText(e));
        return;
      }
      const sure = await dialogs.confirm(confirmReplaceText(live), { confirmLabel: '全量覆盖', danger: true });
      if (!sure) return;
    }
    setBusy(true);
    try {
      const done = await applyImport(plan, mode);
      if (!mounted.current) return;
      setResult(done);
      setStep('done');
    } catch (e) {
      if (mounted.current) setFailure(failureText(e));
    } finally {
      if (mounted.current) setBusy(false);
    }
  };

  const current = steps.findIndex((s) => s.step === step);
  return (
    <div className="page page--import import">
      <div className="import__bar">
        <button type="button" className="iconbtn" aria-label="返回" onClick={() => (onClose ? onClose() : goBack())}>
          <Icon name="back" size={22} />
        </button>
        <h1 className="import__bartitle">导入</h1>
        <span className="import__barspace" />
      </div>
      <ol className="import__steps" aria-hidden="true">
        {steps.map((s, k) => (
          <li key={s.step} className={k === current ? 'import__step import__step--current' : 'import__step'}>
            <span className="import__stepno">{k + 1}</span>
            {s.label}
          </li>
        ))}
      </ol>
      <h2 className="import__title" ref={heading} tabIndex={-1}>
        {titles[step]}
      </h2>
      {step === 'pick' && (
        <>
          <p className="import__subtitle">从电脑上的 JSON 文件导入；格式见 docs/数据格式-v1.1.md</p>
          <PickStep onPickDesktop={pickDesktop} onPicked={picked} onReadFailed={readFailed} />
        </>
      )}
      {step === 'report' && plan && (
        <>
          <p className="import__subtitle import__filename">{fileName}</p>
          <ReportStep
            plan={plan}
            mode={mode}
            busy={busy}
            failure={failure}
            onMode={setMode}
            onImport={() => void runImport()}
            onReset={reset}
          />
        </>
      )}
      {step === 'done' && result && (
        <DoneStep result={result} onRecords={() => (onDone ? onDone() : navigate({ name: 'list' }))} onAgain={reset} />
      )}
    </div>
  );
}

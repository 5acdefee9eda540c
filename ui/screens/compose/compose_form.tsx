// One form writes a new record and edits one: description, type, role, number
// and an optional time. The source is composed from type, role and number,
// except that an edit keeps its loaded source while those three stay as read.
import { useCallback, useEffect, useRef, useState, type FormEvent } from 'react';
import {
  Icon,
  RingEmblem,
  goBack,
  navigate,
  setLeaveGuard,
  useDialogs,
  useHideBackToTop,
  type ComposePreset,
} from '../../frame';
import { RecordWriteError, getRecord, saveRecord } from '../../store';
import {
  composeSource,
  lotteryTypeOf,
  lotteryTypes,
  numberRoles,
  pad2,
  parseFormDate,
  parseSource,
  splitForForm,
  typeKeyOf,
  type LotteryTypeKey,
  type NumberRoleKey,
  type Precision,
} from '../../core/vocabulary';
import { errorText } from '../../records';
import './compose.css';

export interface ComposeFormProps {
  id?: string;
  preset?: ComposePreset;
  /** Workbench mode: the overlay closes through these instead of navigating. */
  onCancel?: () => void;
  onSaved?: (id: string) => void;
}

interface Carried {
  derivation: string | null;
  tag_ids: string[];
  symbol_ids: string[];
  gua_ids: string[];
}

interface Fields {
  description: string;
  numberText: string;
  type: LotteryTypeKey;
  role: NumberRoleKey;
  timeOn: boolean;
  date: string;
  time: string;
  precision: Precision;
  carried: Carried;
}

const noCarried: Carried = { derivation: null, tag_ids: [], symbol_ids: [], gua_ids: [] };
const today = () => splitForForm(new Date().toISOString()).date;
const limitOf = (type: LotteryTypeKey, role: NumberRoleKey) => lotteryTypeOf(type)?.limits[role] ?? 49;
const digitsOnly = (text: string) => text.replace(/[^0-9]/g, '').slice(0, 2);

function newFields(preset?: ComposePreset): Fields {
  const n = preset?.number;
  return {
    description: '',
    numberText: n !== undefined && Number.isFinite(n) && n !== 0 ? String(n) : '',
    type: (preset?.type !== undefined ? typeKeyOf(preset.type) : null) ?? 'aomen',
    role: preset?.role === 'special' || preset?.role === 'flat' ? preset.role : 'flat',
    timeOn: false,
    date: today(),
    time: '09:00',
    precision: 'day',
    carried: noCarried,
  };
}

const snapshot = (f: Fields) =>
  JSON.stringify([f.description, f.numberText, f.type, f.role, f.timeOn, f.date, f.time, f.precision, f.carried]);

export function ComposeForm({ id, preset, onCancel, onSaved }: ComposeFormProps) {
  const editing = id !== undefined;
  const dialogs = useDialogs();
  const [fields, setFields] = useState<Fields>(() => newFields(editing ? undefined : preset));
  const [ready, setReady] = useState(!editing);
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const savingRef = useRef(false);
  const loadedValues = useRef<{ source: string | null; shu: number; type: LotteryTypeKey; role: NumberRoleKey } | null>(null);
  const baseline = useRef<string | null>(editing ? null : snapshot(fields));
  const description = useRef<HTMLTextAreaElement>(null);
  // A refused create can leave its row in the store's memory: a retry then edits
  // that row, so one press too many never makes a second record.
  const createdId = useRef<string | null>(null);
  useHideBackToTop();

  useEffect(() => {
    if (!editing) {
      description.current?.focus();
      return;
    }
    let current = true;
    void (async () => {
      let record = null;
      try {
        record = await getRecord(id);
      } catch (e) {
        if (current) setError(errorText(e));
      }
      if (!current) return;
      if (!record) {
        setError((e) => e ?? '这条记录不存在（可能已被删除）');
        const f = newFields();
        baseline.current = snapshot(f);
        setFields(f);
        setReady(true);
        return;
      }
      const reading = parseSource(record.source, record.shu);
      const type = (reading ? typeKeyOf(reading.type) : null) ?? 'aomen';
      const role: NumberRoleKey =
        reading?.role ?? (reading && reading.hitIndex !== null && reading.hitIndex >= reading.front.length ? 'special' : 'flat');
      const timed = record.occurred_at !== null && record.occurred_at !== undefined;
      const parts = timed ? splitForForm(record.occurred_at!, record.occurred_precision) : null;
      const f: Fields = {
        description: record.content,
        numberText: String(record.shu),
        type,
        role,
        timeOn: timed,
        date: parts?.date || today(),
        time: parts?.time || '09:00',
        precision: timed ? record.occurred_precision : 'day',
        carried: {
          derivation: record.derivation ?? null,
          tag_ids: [...(record.tag_ids ?? [])],
          symbol_ids: [...(record.symbol_ids ?? [])],
          gua_ids: [...(record.gua_ids ?? [])],
        },
      };
      loadedValues.current = { source: record.source ?? null, shu: record.shu, type, role };
      baseline.current = snapshot(f);
      setFields(f);
      setReady(true);
    })();
    return () => {
      current = false;
    };
  }, [editing, id]);

  const dirty = ready && baseline.current !== null && snapshot(fields) !== baseline.current;

  const savePath = useCallback(async (): Promise<boolean> => {
    if (savingRef.current) return false;
    setError(null);
    const text = fields.description.trim();
    if (text === '') return fail('请先填写描述');
    if ([...text].length > 500) return fail('描述太长（最多 500 字）');
    const limit = limitOf(fields.type, fields.role);
    const numberText = fields.numberText.trim();
    const number = /^[0-9]+$/.test(numberText) ? Number.parseInt(numberText, 10) : NaN;
    if (!(number >= 1 && number <= limit)) return fail(`号码范围是 01–${pad2(limit)}`);
    const loaded = loadedValues.current;
    const keep = editing && loaded && loaded.shu === number && loaded.type === fields.type && loaded.role === fields.role;
    const source = keep ? loaded.source : composeSource(fields.type, fields.role, number);
    let occurred: string | null = null;
    if (fields.timeOn) {
      const timeText = fields.precision === 'minute' && fields.time !== '' ? fields.time : null;
      occurred = parseFormDate(fields.date, timeText);
      if (occurred === null) return fail('日期格式不对，请重新选择');
    }
    savingRef.current = true;
    setSaving(true);
    let answer;
    try {
      answer = await saveRecord(
        {
          content: fields.description,
          shu: number,
          source,
          occurred_at: occurred,
          occurred_precision: fields.timeOn ? fields.precision : 'day',
          ...fields.carried,
        },
        editing ? id : (createdId.current ?? undefined),
      );
    } catch (e) {
      if (!editing && e instanceof RecordWriteError) createdId.current = e.row.id;
      // A write the store could not make: the form stays, showing why.
      answer = { ok: false as const, error: `保存失败：${errorText(e)}` };
    } finally {
      savingRef.current = false;
      setSaving(false);
    }
    if (!answer.ok) return fail(answer.error);
    setLeaveGuard(null);
    baseline.current = null;
    if (onSaved) onSaved(answer.row.id);
    else if (editing) goBack({ name: 'detail', id: answer.row.id });
    else navigate({ name: 'detail', id: answer.row.id }, true);
    return true;

    function fail(message: string): boolean {
      setError(message);
      return false;
    }
  }, [fields, editing, id, onSaved]);

  // The one leave guard, while there are unsaved changes.
  useEffect(() => {
    if (!dirty) {
      setLeaveGuard(null);
      return;
    }
    setLeaveGuard(async () => {
      const save = await dialogs.confirm('还有未保存的修改，是否保存？', {
        confirmLabel: '保存并离开',
        cancelLabel: '不保存',
        flat: true,
      });
      return save ? await savePath() : true;
    });
  }, [dirty, dialogs, savePath]);
  useEffect(() => () => setLeaveGuard(null), []);

  const cancelPath = async () => {
    if (dirty) {
      const leave = await dialogs.confirm('放弃未保存的修改？', { confirmLabel: '放弃', cancelLabel: '继续编辑', flat: true });
      if (!leave) return;
    }
    setLeaveGuard(null);
    baseline.current = null;
    if (onCancel) onCancel();
    else if (editing) goBack({ name: 'detail', id });
    else goBack();
  };

  const submit = (e: FormEvent) => {
    e.preventDefault();
    void savePath();
  };

  if (!ready) return null;
  const limit = limitOf(fields.type, fields.role);
  const typeLabel = lotteryTypeOf(fields.type)?.label ?? '';
  const roleLabel = numberRoles().find((r) => r.key === fields.role)?.label ?? '';
  const setF = (patch: Partial<Fields>) => setFields((f) => ({ ...f, ...patch }));
  const overLimit = (text: string, type: LotteryTypeKey, role: NumberRoleKey) =>
    text !== '' && Number.parseInt(text, 10) > limitOf(type, role);

  return (
    <div className="compose">
      <div className="topbar2">
        <button type="button" className="iconbtn" aria-label="返回" onClick={() => void cancelPath()}>
          <Icon name="back" size={22} />
        </button>
        <h1 className="topbar2__title">{editing ? '编辑' : '记一条'}</h1>
        <span className="topbar2__space" />
      </div>
      <form className="form compose-card" onSubmit={submit} noValidate>
        <div className="field">
          <div className="field__head">
            <label htmlFor="compose-desc" className="field__label">
              描述
            </label>
            <span className="field__hint">{[...fields.description.trim()].length} / 500</span>
          </div>
          <textarea
            id="compose-desc"
            ref={description}
            className="field__textarea"
            rows={4}
            placeholder="看到什么、听到什么，一两行就够"
            value={fields.description}
            onChange={(e) => setF({ description: e.target.value })}
          />
        </div>
        <div className="field">
          <div className="field__label">号码分类</div>
          <div className="segments" role="group" aria-label="号码分类">
            {lotteryTypes().map((t) => (
              <button
                key={t.key}
                type="button"
                className={`segment segment--${t.key}`}
                aria-pressed={fields.type === t.key}
                onClick={() =>
                  setF({ type: t.key, numberText: overLimit(fields.numberText, t.key, fields.role) ? '' : fields.numberText })
                }
              >
                {t.label}
              </button>
            ))}
          </div>
        </div>
        <div className="field">
          <div className="field__label">平码 / 特码</div>
          <div className="segments" role="group" aria-label="平码或特码">
            {numberRoles().map((r) => (
              <button
                key={r.key}
                type="button"
                className="segment"
                aria-pressed={fields.role === r.key}
                onClick={() =>
                  setF({ role: r.key, numberText: overLimit(fields.numberText, fields.type, r.key) ? '' : fields.numberText })
                }
              >
                {r.label}
              </button>
            ))}
          </div>
        </div>
        <div className="field field--number">
          <div className="field__head">
            <label htmlFor="compose-number" className="field__label">
              号码
            </label>
            <span className="field__hint">01 – {pad2(limit)}</span>
          </div>
          <div className="field__numberrow">
            <input
              id="compose-number"
              className="field__number"
              aria-label="号码"
              placeholder="—"
              inputMode="numeric"
              value={fields.numberText}
              onChange={(e) => setF({ numberText: digitsOnly(e.target.value) })}
            />
            <RingEmblem size={72}>
              <span className="compose__ringchar">数</span>
            </RingEmblem>
          </div>
          <div className="field__hint">
            来源：
            {fields.numberText === ''
              ? '—'
              : `${typeLabel}${roleLabel} ${pad2(Number.parseInt(fields.numberText, 10))}`}
          </div>
          <hr className="field__rule" />
        </div>
        <div className="switchrow">
          <span>记录时间</span>
          <button
            type="button"
            role="switch"
            aria-checked={fields.timeOn}
            aria-label="记录时间"
            className="switch"
            onClick={() => setF({ timeOn: !fields.timeOn })}
          >
            <span className="switch__knob" />
          </button>
        </div>
        {fields.timeOn && (
          <div className="daterow">
            <input type="date" aria-label="日期" value={fields.date} onChange={(e) => setF({ date: e.target.value })} />
            <select
              aria-label="精度"
              value={fields.precision}
              onChange={(e) => setF({ precision: e.target.value as Precision })}
            >
              <option value="day">到日</option>
              <option value="minute">到分</option>
            </select>
            {fields.precision === 'minute' && (
              <input type="time" aria-label="时间" value={fields.time} onChange={(e) => setF({ time: e.target.value })} />
            )}
          </div>
        )}
        {error !== null && (
          <p className="form__error" role="alert">
            {error}
          </p>
        )}
        <div className="form__footer">
          <button type="button" className="btn" onClick={() => void cancelPath()}>
            取消
          </button>
          <button type="submit" className="btn btn--primary" disabled={saving}>
            保存
          </button>
        </div>
      </form>
    </div>
  );
}

/** The compose route of the phone-style frame. */
export function ComposeScreen({ id, preset }: { id?: string; preset?: ComposePreset }) {
  return <ComposeForm id={id} preset={preset} />;
}

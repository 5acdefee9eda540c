// The state of the compose form and its paths: the fields with their initial
// values (a new record, a preset, or the record being edited), the change
// snapshot behind the leave guard, the save path and the cancel path.
import { useCallback, useEffect, useRef, useState, type FormEvent } from 'react';
import { goBack, navigate, setLeaveGuard, useDialogs, type ComposePreset } from '../../frame';
import { errorText } from '../../records';
import { RecordWriteError, getRecord, saveRecord, type StoredRecord } from '../../store';
import {
  composeSource,
  lotteryTypeOf,
  pad2,
  parseFormDate,
  parseSource,
  splitForForm,
  typeKeyOf,
  type LotteryTypeKey,
  type NumberRoleKey,
  type Precision,
} from '../../core/vocabulary';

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

export interface Fields {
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

interface LoadedValues {
  source: string | null;
  shu: number;
  type: LotteryTypeKey;
  role: NumberRoleKey;
}

const noCarried: Carried = { derivation: null, tag_ids: [], symbol_ids: [], gua_ids: [] };
const today = () => splitForForm(new Date().toISOString()).date;
export const limitOf = (type: LotteryTypeKey, role: NumberRoleKey) => lotteryTypeOf(type)?.limits[role] ?? 49;
const overLimit = (text: string, type: LotteryTypeKey, role: NumberRoleKey) =>
  text !== '' && Number.parseInt(text, 10) > limitOf(type, role);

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

/** The fields of a record being edited, and the values its source was read as. */
function editedFields(record: StoredRecord): { fields: Fields; loaded: LoadedValues } {
  const reading = parseSource(record.source, record.shu);
  const type = (reading ? typeKeyOf(reading.type) : null) ?? 'aomen';
  const role: NumberRoleKey =
    reading?.role ?? (reading && reading.hitIndex !== null && reading.hitIndex >= reading.front.length ? 'special' : 'flat');
  const timed = record.occurred_at !== null && record.occurred_at !== undefined;
  const parts = timed ? splitForForm(record.occurred_at!, record.occurred_precision) : null;
  return {
    fields: {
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
    },
    loaded: { source: record.source ?? null, shu: record.shu, type, role },
  };
}

/**
 * The source a save stores for `number`: an edit keeps the text it was loaded
 * with while number, type and role stay as read; otherwise the composed one.
 */
function sourceFor(f: Fields, number: number, loaded: LoadedValues | null): string | null {
  const keep = loaded !== null && loaded.shu === number && loaded.type === f.type && loaded.role === f.role;
  return keep ? loaded.source : composeSource(f.type, f.role, number);
}

/** A time under 到分 only when one was typed; an empty time stores the day. */
const precisionOf = (f: Fields): Precision => (f.timeOn && f.precision === 'minute' && f.time !== '' ? 'minute' : 'day');

const snapshot = (f: Fields) =>
  JSON.stringify([f.description, f.numberText, f.type, f.role, f.timeOn, f.date, f.time, f.precision, f.carried]);

export function useComposeForm({ id, preset, onCancel, onSaved }: ComposeFormProps) {
  const editing = id !== undefined;
  const dialogs = useDialogs();
  const [fields, setFields] = useState<Fields>(() => newFields(editing ? undefined : preset));
  const [ready, setReady] = useState(!editing);
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const savingRef = useRef(false);
  const loadedValues = useRef<LoadedValues | null>(null);
  const baseline = useRef<string | null>(editing ? null : snapshot(fields));
  const descriptionRef = useRef<HTMLTextAreaElement>(null);
  // A refused create can leave its row in the store's memory: a retry then edits
  // that row, so one press too many never makes a second record.
  const createdId = useRef<string | null>(null);

  // A new record starts in the description; an edit first reads its record.
  useEffect(() => {
    if (!editing) {
      descriptionRef.current?.focus();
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
      let f: Fields;
      if (record) {
        const edited = editedFields(record);
        loadedValues.current = edited.loaded;
        f = edited.fields;
      } else {
        setError((e) => e ?? '这条记录不存在（可能已被删除）');
        f = newFields();
      }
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
    const source = sourceFor(fields, number, editing ? loadedValues.current : null);
    const precision = precisionOf(fields);
    let occurred: string | null = null;
    if (fields.timeOn) {
      occurred = parseFormDate(fields.date, precision === 'minute' ? fields.time : null);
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
          occurred_precision: precision,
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
      const answer = await dialogs.ask('还有未保存的修改，是否保存？', {
        confirmLabel: '保存并离开',
        cancelLabel: '不保存',
        flat: true,
      });
      // Only a deliberate "不保存" throws the input away; Escape or a press
      // beside the box keeps the user on the form.
      if (answer === 'dismiss') return false;
      return answer === 'confirm' ? await savePath() : true;
    });
  }, [dirty, dialogs, savePath]);
  useEffect(() => () => setLeaveGuard(null), []);

  const cancel = async () => {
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

  const change = (patch: Partial<Fields>) => setFields((f) => ({ ...f, ...patch }));
  // A type or role whose limit the number is above empties the number.
  const chooseType = (type: LotteryTypeKey) =>
    change({ type, numberText: overLimit(fields.numberText, type, fields.role) ? '' : fields.numberText });
  const chooseRole = (role: NumberRoleKey) =>
    change({ role, numberText: overLimit(fields.numberText, fields.type, role) ? '' : fields.numberText });

  // The hint under the number names the source that saving stores.
  const sourceHint =
    fields.numberText === ''
      ? '—'
      : (sourceFor(fields, Number.parseInt(fields.numberText, 10), editing ? loadedValues.current : null) ?? '—');

  return { editing, ready, fields, error, saving, descriptionRef, sourceHint, change, chooseType, chooseRole, submit, cancel };
}

// One form writes a new record and edits one: description, type, role, number
// and an optional time. The source is composed from type, role and number,
// except that an edit keeps its loaded source while those three stay as read.
// Its state and paths are useComposeForm; this is what it shows.
import { Icon, RingEmblem, useHideBackToTop } from '../../frame';
import { lotteryTypes, numberRoles, pad2, type Precision } from '../../core/vocabulary';
import { limitOf, useComposeForm, type ComposeFormProps } from './use_compose_form';
import './compose.css';

const digitsOnly = (text: string) => text.replace(/[^0-9]/g, '').slice(0, 2);

export function ComposeForm(props: ComposeFormProps) {
  const form = useComposeForm(props);
  const { fields, change } = form;
  useHideBackToTop();
  if (!form.ready) return null;
  const limit = limitOf(fields.type, fields.role);

  return (
    <div className="compose">
      <div className="topbar2">
        <button type="button" className="iconbtn" aria-label="返回" onClick={() => void form.cancel()}>
          <Icon name="back" size={22} />
        </button>
        <h1 className="topbar2__title">{form.editing ? '编辑' : '记一条'}</h1>
        <span className="topbar2__space" />
      </div>
      <form className="form compose-card" onSubmit={form.submit} noValidate>
        <div className="field">
          <div className="field__head">
            <label htmlFor="compose-desc" className="field__label">
              描述
            </label>
            <span className="field__hint">{[...fields.description.trim()].length} / 500</span>
          </div>
          <textarea
            id="compose-desc"
            ref={form.descriptionRef}
            className="field__textarea"
            rows={4}
            placeholder="看到什么、听到什么，一两行就够"
            value={fields.description}
            onChange={(e) => change({ description: e.target.value })}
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
                onClick={() => form.chooseType(t.key)}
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
                onClick={() => form.chooseRole(r.key)}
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
              onChange={(e) => change({ numberText: digitsOnly(e.target.value) })}
            />
            <RingEmblem size={72}>
              <span className="compose__ringchar">数</span>
            </RingEmblem>
          </div>
          <div className="field__hint">
            来源：
            {form.sourceHint}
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
            onClick={() => change({ timeOn: !fields.timeOn })}
          >
            <span className="switch__knob" />
          </button>
        </div>
        {fields.timeOn && (
          <div className="daterow">
            <input type="date" aria-label="日期" value={fields.date} onChange={(e) => change({ date: e.target.value })} />
            <select
              aria-label="精度"
              value={fields.precision}
              onChange={(e) => change({ precision: e.target.value as Precision })}
            >
              <option value="day">到日</option>
              <option value="minute">到分</option>
            </select>
            {fields.precision === 'minute' && (
              <input type="time" aria-label="时间" value={fields.time} onChange={(e) => change({ time: e.target.value })} />
            )}
          </div>
        )}
        {form.error !== null && (
          <p className="form__error" role="alert">
            {form.error}
          </p>
        )}
        <div className="form__footer">
          <button type="button" className="btn" onClick={() => void form.cancel()}>
            取消
          </button>
          <button type="submit" className="btn btn--primary" disabled={form.saving}>
            保存
          </button>
        </div>
      </form>
    </div>
  );
}

/** The compose screen: the route of the phone-style frame, or the workbench's overlay with its callbacks. */
export function ComposeScreen(props: ComposeFormProps) {
  return <ComposeForm {...props} />;
}

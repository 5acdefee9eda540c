// The detail of one prediction: one section per number with the records that
// can back it, where the user picks (or clears) the record of each number.
import { useMemo, useState, type ReactNode } from 'react';
import { Icon } from '../../frame';
import {
  predictionNumbersLine,
  predictionTimes,
  predictionTypeRule,
  type Prediction,
  type SlotCandidates,
  type Slots,
} from '../../core/predictions';
import { pad2 } from '../../core/vocabulary';
import type { PredictionStore } from '../../predictions';
import type { LoadedCandidates } from './use_candidates';

export interface PredictionDetailProps {
  store: PredictionStore;
  prediction: Prediction;
  /** null while the records are still being read. */
  loaded: LoadedCandidates | null;
  onBack: () => void;
  onEdit: () => void;
  onDelete: () => void;
  onOpenRecord: (id: string) => void;
}

export function PredictionDetail({ store, prediction, loaded, onBack, onEdit, onDelete, onOpenRecord }: PredictionDetailProps) {
  // Taken once when the detail opens (the parent keys it by id, type and numbers).
  const [slots, setSlots] = useState<Slots>(() => ({ ...(store.allChoices()[prediction.id] ?? {}) }));
  const [expanded, setExpanded] = useState<string | null>(null);
  const sections = useMemo(() => (loaded ? loaded.candidates.ofPrediction(prediction) : null), [loaded, prediction]);
  const choose = (slot: string, recordId: string | null) => setSlots({ ...store.setChoice(prediction.id, slot, recordId) });

  const times = predictionTimes(prediction.created_at);
  return (
    <div className={`preddetail preddetail--${prediction.type}`}>
      <nav className="preddetail__bar" aria-label="推算详情">
        <button type="button" className="preddetail__nav" onClick={onBack}>
          <Icon name="back" size={20} />
          返回推算
        </button>
        <span className="preddetail__navgap" />
        <button type="button" className="preddetail__nav" onClick={onEdit}>
          <Icon name="edit" size={20} />
          修改号码
        </button>
        <button type="button" className="preddetail__nav preddetail__nav--danger" onClick={onDelete}>
          <Icon name="delete" size={20} />
          删除
        </button>
      </nav>
      <header className="preddetail__head">
        <h1 className="preddetail__type">{predictionTypeRule(prediction.type)?.label}</h1>
        <p className="preddetail__line">{predictionNumbersLine(prediction)}</p>
        <p className="preddetail__time">{times.full}</p>
      </header>
      {prediction.flat.concat(prediction.special).map((number, k) => {
        const section = sections?.[k] ?? null;
        const slot = section?.slot ?? (k < prediction.flat.length ? `flat-${k}` : `special-${k - prediction.flat.length}`);
        return (
          <NumberSection
            key={slot}
            number={number}
            role={k < prediction.flat.length ? 'flat' : 'special'}
            section={section}
            loaded={loaded}
            chosenId={slots[slot] ?? null}
            expanded={expanded === slot}
            onToggle={() => setExpanded((e) => (e === slot ? null : slot))}
            onChoose={(id) => choose(slot, id)}
            onOpenRecord={onOpenRecord}
          />
        );
      })}
    </div>
  );
}

interface NumberSectionProps {
  number: number;
  role: 'flat' | 'special';
  /** null while the records are read. */
  section: SlotCandidates | null;
  loaded: LoadedCandidates | null;
  chosenId: string | null;
  expanded: boolean;
  onToggle: () => void;
  onChoose: (recordId: string | null) => void;
  onOpenRecord: (id: string) => void;
}

function NumberSection({
  number,
  role,
  section,
  loaded,
  chosenId,
  expanded,
  onToggle,
  onChoose,
  onOpenRecord,
}: NumberSectionProps) {
  const candidates = section?.records ?? [];
  // A choice counts only while its record is still a candidate of this number.
  const chosen = chosenId === null || !loaded ? null : (candidates.find((c) => loaded.records[c.i].id === chosenId) ?? null);
  const count = section === null ? '读取中…' : candidates.length > 0 ? `${candidates.length} 条来源` : '暂无来源';
  const bodyId = `predsec-${role}-${number}`;
  return (
    <section className={chosen ? 'predsec predsec--chosen' : 'predsec'}>
      <button type="button" className="predsec__head" aria-expanded={expanded} aria-controls={bodyId} onClick={onToggle}>
        <span className="predsec__n">{pad2(number)}</span>
        <span className="predsec__role">{role === 'flat' ? '平码' : '特码'}</span>
        <span className="predsec__count">{count}</span>
        {chosen && <span className="visually-hidden">已选来源</span>}
      </button>
      {expanded && (
        <div className="predsec__body" id={bodyId}>
          {section !== null && candidates.length === 0 && <p className="predsec__none">这个号码还没有来源记录。</p>}
          {chosen && loaded ? (
            <Card
              record={loaded.records[chosen.i]}
              time={chosen.time}
              onOpen={onOpenRecord}
              bar={
                <div className="predcard__bar">
                  <span>已选这条描述</span>
                  <button type="button" className="btn predcard__again" onClick={() => onChoose(null)}>
                    重新选择
                  </button>
                </div>
              }
            />
          ) : (
            loaded &&
            candidates.map((c) => (
              <Card
                key={c.i}
                record={loaded.records[c.i]}
                time={c.time}
                onOpen={onOpenRecord}
                choose={
                  <button type="button" className="btn btn--primary" onClick={() => onChoose(loaded.records[c.i].id)}>
                    确定
                  </button>
                }
              />
            ))
          )}
        </div>
      )}
    </section>
  );
}

function Card({
  record,
  time,
  bar,
  choose,
  onOpen,
}: {
  record: { id: string; shu: unknown; content: string };
  time: string | null;
  /** The chosen record's bar; its card is marked. */
  bar?: ReactNode;
  choose?: ReactNode;
  onOpen: (id: string) => void;
}) {
  return (
    <article className={bar ? 'predcard predcard--chosen' : 'predcard'}>
      {bar}
      <div className="predcard__meta">
        <span className="predcard__n">{typeof record.shu === 'number' ? pad2(record.shu) : String(record.shu)}</span>
        {time !== null && <span className="predcard__time">{time}</span>}
      </div>
      <p className="predcard__content">{record.content}</p>
      <div className="predcard__actions">
        {choose}
        <button type="button" className="btn" onClick={() => onOpen(record.id)}>
          查看记录
        </button>
      </div>
    </article>
  );
}

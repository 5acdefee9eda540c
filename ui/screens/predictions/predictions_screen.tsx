// "推算": groups of numbers per lottery type, their editor, and the detail
// in which each number gets the record that backs it. The open editor or
// detail is an overlay level with its own history entry (see
// use_overlay_history.ts), so the back button closes it first.
import { useCallback, useRef, useState } from 'react';
import { Icon, PageHeader, navigate, useDialogs } from '../../frame';
import { predictionNumbersLine, type Prediction } from '../../core/predictions';
import { appInfo } from '../../platform';
import { predictionStore, unsavedMessage, type PredictionStore } from '../../predictions';
import { PredictionDetail } from './prediction_detail';
import { PredictionEditor } from './prediction_editor';
import { PredictionRows, TypeFilters, type TypeFilter } from './prediction_list';
import { useCandidates } from './use_candidates';
import { useOverlayHistory } from './use_overlay_history';
import { useUnsaved } from './use_unsaved';
import { useViewFocus } from './use_view_focus';
import './predictions.css';

export interface PredictionsScreenProps {
  /** Opens a record (the workbench's drawer); without it, the record's detail route. */
  onOpenRecord?: (id: string) => void;
  /** The store to use; the run's store by default. */
  store?: PredictionStore;
}

type View =
  | { kind: 'list' }
  | { kind: 'editor'; editing: Prediction | null; fromDetail: boolean }
  | { kind: 'detail'; prediction: Prediction };

const levelOf = (view: View): number => (view.kind === 'editor' ? (view.editing ? 2 : 1) : view.kind === 'detail' ? 1 : 0);

// A detail starts afresh whenever what it shows changes.
const detailKey = (p: Prediction) => `${p.id}|${p.type}|${p.flat.join(',')}|${p.special.join(',')}`;

export function PredictionsScreen({ onOpenRecord, store = predictionStore }: PredictionsScreenProps) {
  const dialogs = useDialogs();
  const [predictions, setPredictions] = useState(() => store.allPredictions());
  const [choices, setChoices] = useState(() => store.allChoices());
  const [filter, setFilter] = useState<TypeFilter>('all');
  const [view, setView] = useState<View>({ kind: 'list' });
  const loaded = useCandidates();
  const unsaved = useUnsaved(store);

  const reload = useCallback(() => {
    setPredictions(store.allPredictions());
    setChoices(store.allChoices());
  }, [store]);

  // The user pressed back: the top level closes without saving.
  const onUserBack = useCallback(() => {
    setView((v) => {
      if (v.kind === 'editor') return v.editing ? { kind: 'detail', prediction: v.editing } : { kind: 'list' };
      return { kind: 'list' };
    });
    reload();
  }, [reload]);
  const stepBackTo = useOverlayHistory(levelOf(view), onUserBack);

  const root = useRef<HTMLDivElement>(null);
  const lastShown = useRef<string | null>(null);
  if (view.kind === 'detail') lastShown.current = view.prediction.id;
  else if (view.kind === 'editor') lastShown.current = view.editing?.id ?? null;
  const viewKey =
    view.kind === 'detail' ? `d:${detailKey(view.prediction)}` : view.kind === 'editor' ? `e:${view.editing?.id ?? ''}` : 'l';
  useViewFocus(root, view.kind === 'list' ? { kind: 'list', lastId: lastShown.current } : { kind: view.kind }, viewKey);

  const show = (next: View) => {
    stepBackTo(levelOf(next));
    setView(next);
  };
  const toList = () => {
    reload();
    show({ kind: 'list' });
  };

  const confirmDelete = async (p: Prediction): Promise<boolean> => {
    const yes = await dialogs.confirm(`删除这组推算「${predictionNumbersLine(p)}」？`, { confirmLabel: '删除', danger: true });
    if (yes) store.deletePrediction(p.id);
    reload();
    return yes;
  };

  const openRecord = (id: string) => (onOpenRecord ? onOpenRecord(id) : navigate({ name: 'detail', id }));
  const notice = unsaved && (
    <p className="predunsaved" role="status">
      {unsavedMessage}
    </p>
  );

  if (view.kind === 'detail') {
    const p = view.prediction;
    return (
      <div className="page page--predictions" ref={root}>
        {notice}
        <PredictionDetail
          key={detailKey(p)}
          store={store}
          prediction={p}
          loaded={loaded}
          onBack={toList}
          onEdit={() => setView({ kind: 'editor', editing: p, fromDetail: true })}
          onDelete={async () => {
            if (await confirmDelete(p)) show({ kind: 'list' });
          }}
          onOpenRecord={openRecord}
        />
      </div>
    );
  }

  const shown = filter === 'all' ? predictions : predictions.filter((p) => p.type === filter);
  return (
    <div className="page page--predictions" ref={root}>
      <PageHeader
        kicker={`${appInfo.name} · 推算`}
        title="推算"
        count={`${shown.length} 组`}
        description="把推算出的一组号码存下来；以后按类型回看，逐个号码找来源。"
        action={
          <button
            type="button"
            className="predadd"
            aria-label="新增推算"
            onClick={() => setView({ kind: 'editor', editing: null, fromDetail: false })}
          >
            <Icon name="plus" size={22} />
          </button>
        }
      />
      <TypeFilters predictions={predictions} filter={filter} onFilter={setFilter} />
      {notice}
      {view.kind === 'editor' ? (
        <PredictionEditor
          key={view.editing?.id ?? 'new'}
          store={store}
          editing={view.editing}
          onCancel={() => show(view.editing && view.fromDetail ? { kind: 'detail', prediction: view.editing } : { kind: 'list' })}
          onSaved={(saved) => {
            reload();
            show(view.editing && view.fromDetail ? { kind: 'detail', prediction: saved } : { kind: 'list' });
          }}
        />
      ) : (
        <PredictionRows
          key={filter}
          predictions={shown}
          choices={choices}
          onOpen={(p) => setView({ kind: 'detail', prediction: p })}
          onEdit={(p) => setView({ kind: 'editor', editing: p, fromDetail: false })}
          onDelete={(p) => void confirmDelete(p)}
        />
      )}
    </div>
  );
}

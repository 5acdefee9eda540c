// "记录": one record in full — its number in the ring, how its source reads,
// the description, chips, derivation and entry stamp — with links to the
// records of the other numbers of the same draw.
import { useEffect, useState } from 'react';
import { BirdDoodle, Icon, RingEmblem, goBack, navigate, useDialogs } from '../../frame';
import { getRecord, softDeleteRecord, tagNameMap, type StoredRecord } from '../../store';
import {
  backSeparator,
  drawnNumbers,
  formatEntered,
  formatFullDate,
  hitStatus,
  hitStatusText,
  pad2,
  parseSource,
  typeKeyOf,
} from '../../core/vocabulary';
import { DerivationFold, RecordChips, errorText, syncedRecords } from '../../records';
import './detail.css';

type Loaded = { state: 'loading' } | { state: 'missing' } | { state: 'record'; record: StoredRecord };

export function DetailScreen({ id }: { id: string }) {
  const dialogs = useDialogs();
  const [loaded, setLoaded] = useState<Loaded>({ state: 'loading' });
  const [derivationOpen, setDerivationOpen] = useState(false);
  const [links, setLinks] = useState<Record<string, string>>({});
  const [tagNames, setTagNames] = useState<ReadonlyMap<string, string>>(new Map());

  useEffect(() => {
    let current = true;
    tagNameMap().then(
      (m) => current && setTagNames(m),
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, []);

  useEffect(() => {
    let current = true;
    setLoaded({ state: 'loading' });
    setDerivationOpen(false);
    window.scrollTo(0, 0);
    getRecord(id).then(
      (record) => current && setLoaded(record ? { state: 'record', record } : { state: 'missing' }),
      (e) => {
        if (!current) return;
        setLoaded({ state: 'missing' });
        void dialogs.alert(`读取记录没有完成：${errorText(e)}`);
      },
    );
    return () => {
      current = false;
    };
  }, [id, dialogs]);

  const source = loaded.state === 'record' ? loaded.record.source : undefined;
  useEffect(() => {
    if (source === undefined) return;
    if (source === null || source === '') {
      setLinks({});
      return;
    }
    let current = true;
    // The run's record index answers the links; the records are not sent again.
    syncedRecords({ opening: true }).then(
      ({ index }) => {
        if (!current) return;
        const found = index.siblingLinks(source);
        setLinks(Object.fromEntries(Object.entries(found).map(([n, link]) => [n, link.id])));
      },
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, [source]);

  if (loaded.state === 'loading') return null;
  if (loaded.state === 'missing')
    return (
      <div className="page page--detail">
        <div className="empty">
          <BirdDoodle />
          <h2 className="empty__title">这条记录不存在</h2>
          <p className="empty__hint">可能已被删除</p>
          <button type="button" className="btn btn--primary" onClick={() => navigate({ name: 'list' })}>
            回到列表
          </button>
        </div>
      </div>
    );

  const record = loaded.record;
  const reading = parseSource(record.source, record.shu);
  const typeKey = reading ? typeKeyOf(reading.type) : null;
  const status = reading ? hitStatus(reading) : null;
  const edit = () => navigate({ name: 'compose', id: record.id });

  const remove = async () => {
    if (!(await dialogs.confirm('删除后不可恢复，确定删除？', { confirmLabel: '删除', danger: true }))) return;
    try {
      await softDeleteRecord(record.id);
    } catch (e) {
      await dialogs.alert(`删除没有完成：${errorText(e)}`);
      return;
    }
    navigate({ name: 'list' });
  };

  return (
    <div className="page page--detail">
      <div className="topbar2">
        <button type="button" className="iconbtn" aria-label="返回" onClick={() => goBack()}>
          <Icon name="back" size={22} />
        </button>
        <h1 className="topbar2__title">记录</h1>
        <button type="button" className="iconbtn" aria-label="编辑" onClick={edit}>
          <Icon name="edit" size={20} />
        </button>
      </div>
      <section className={`detail__id${typeKey ? ` detail__id--${typeKey}` : ''}`}>
        <RingEmblem size={116}>
          <span className="detail__number">{pad2(record.shu)}</span>
        </RingEmblem>
        {reading && status ? (
          <>
            <div className="detail__kind">
              <span className={`typechip typechip--${typeKey ?? 'none'}`}>{reading.type}</span>
              <span
                className={status.kind === 'miss' ? 'detail__status detail__status--miss' : 'detail__status detail__status--hit'}
              >
                {hitStatusText('detail', status).text}
              </span>
            </div>
            <div className="detail__draw">
              <span className="detail__drawlabel">中奖</span>
              {drawnNumbers(reading, record.shu).map(({ n, text, hit, backStart }, k) => {
                let cell;
                if (hit) cell = <mark className="hit detail__n">{text}</mark>;
                else if (links[String(n)] !== undefined)
                  cell = (
                    <button
                      type="button"
                      className="detail__link"
                      title={`查看 ${text} 号记录`}
                      aria-label={`查看 ${text} 号记录`}
                      onClick={() => navigate({ name: 'detail', id: links[String(n)] })}
                    >
                      {text}
                    </button>
                  );
                else cell = <span className="detail__n">{text}</span>;
                return (
                  <span key={k} className="detail__item">
                    {backStart && <span className="drawline__sep">{backSeparator()}</span>}
                    {cell}
                  </span>
                );
              })}
            </div>
          </>
        ) : (
          <div className="detail__kind detail__kind--none">未分类</div>
        )}
        <div className="detail__label">术（数） · {formatFullDate(record)}</div>
      </section>
      <p className="detail__content user-text">{record.content}</p>
      <RecordChips record={record} tagNames={tagNames} className="chips detail__chips" />
      <DerivationFold derivation={record.derivation} open={derivationOpen} onToggle={() => setDerivationOpen((o) => !o)} />
      <p className="detail__stamp">{formatEntered(record.created_at)}</p>
      <div className="detail__actions">
        <button type="button" className="btn" onClick={edit}>
          编 辑
        </button>
        <button type="button" className="btn btn--danger" onClick={() => void remove()}>
          删 除
        </button>
      </div>
    </div>
  );
}

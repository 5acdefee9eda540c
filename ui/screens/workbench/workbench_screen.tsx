// The desktop workbench: one window with a side navigation over its sections,
// a drawer for one record, the compose overlay and the import overlay. The
// records, the tag names, the drawer and the status line belong to the whole
// window; each section draws its main area from the section table, with the
// screens the frame handed over.
import { useCallback, useEffect, useState } from 'react';
import { confirmLeave, scrollRegionAttribute } from '../../frame';
import type { ScreenProps } from '../../frame/screens';
import { isHostPresent } from '../../platform';
import { errorText, useRecordIndex } from '../../records';
import { tagNameMap } from '../../store';
import { ComposeOverlay } from './compose_overlay';
import { Drawer } from './drawer';
import { ImportOverlay } from './import_overlay';
import { useRecordsTable } from './records_section';
import { sections } from './sections';
import type { ComposeRequest, SectionKey, WorkbenchActions } from './types';
import { useDeletes } from './use_deletes';
import { useDrawer } from './use_drawer';
import { useExport } from './use_export';
import { WindowFrame } from './window_frame';
import './workbench.css';

export function WorkbenchScreen({ screens }: ScreenProps['pc']) {
  const [section, setSection] = useState<SectionKey>('data');
  const [tagNames, setTagNames] = useState<ReadonlyMap<string, string>>(new Map());
  const [composeRequest, setComposeRequest] = useState<ComposeRequest | null>(null);
  const [importOpen, setImportOpen] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const drawer = useDrawer();

  const { loaded, reload: reloadRecords } = useRecordIndex((e) => setMessage(`载入记录失败：${errorText(e)}`));
  const reload = useCallback(async () => {
    await Promise.all([reloadRecords(), tagNameMap().then(setTagNames, () => undefined)]);
  }, [reloadRecords]);
  useEffect(() => {
    tagNameMap().then(setTagNames, () => undefined);
  }, []);

  const table = useRecordsTable(loaded);
  const { busy, bulkDelete, singleDelete } = useDeletes({
    reload,
    reloadRecords,
    setMessage,
    onDeleted: (id) => {
      if (drawer.id === id) drawer.show(null);
      // A deleted row is gone from every page: the selection must not count it.
      table.setSelection((s) => s.filter((x) => x !== id));
    },
  });

  const goSection = async (key: SectionKey) => {
    if (!(await confirmLeave())) return;
    setComposeRequest(null);
    setImportOpen(false);
    setSection(key);
  };

  const exportAll = useExport(setMessage);
  const actions: WorkbenchActions = {
    openInDrawer: drawer.show,
    compose: setComposeRequest,
    openImport: () => setImportOpen(true),
    exportAll: () => void exportAll(),
    reload,
    setSection: (s) => void goSection(s),
  };

  const records = loaded?.records ?? [];
  const drawerAt = loaded && drawer.id !== null ? loaded.positionOf(drawer.id) : -1;
  const shown = sections.find((s) => s.key === section) ?? sections[0];

  return (
    <WindowFrame host={isHostPresent()} items={sections} section={section} onSection={(key) => void goSection(key)}>
      <main className="pc__main" {...{ [scrollRegionAttribute]: '' }}>
        {shown.render({
          actions,
          screens,
          records: {
            table,
            loaded,
            actions,
            busy,
            message,
            onDelete: (id) => void singleDelete(id),
            onBulkDelete: bulkDelete,
          },
        })}
      </main>
      {loaded && drawerAt >= 0 && (
        <Drawer
          index={loaded.index}
          at={drawerAt}
          record={records[drawerAt]}
          tagNames={tagNames}
          busy={busy}
          derivationOpen={drawer.derivationOpen}
          onToggleDerivation={drawer.toggleDerivation}
          onClose={() => drawer.show(null)}
          onOpen={drawer.show}
          onEdit={(id) => {
            drawer.show(null);
            setComposeRequest({ id });
          }}
          onDelete={(id) => void singleDelete(id)}
        />
      )}
      {composeRequest && (
        <ComposeOverlay
          Compose={screens.compose}
          request={composeRequest}
          onCancel={() => setComposeRequest(null)}
          onSaved={(id) => {
            setComposeRequest(null);
            void reload().then(() => drawer.show(id));
          }}
        />
      )}
      {importOpen && (
        <ImportOverlay
          Import={screens.import}
          onClose={() => setImportOpen(false)}
          onDone={() => {
            setImportOpen(false);
            setSection('data');
            void reload();
          }}
        />
      )}
    </WindowFrame>
  );
}

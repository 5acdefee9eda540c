// "设置": appearance, data, backup and about. One message line under the data
// card reports the last action taken on the screen, backups included.
import { isBackupConfigured } from '../../backup';
import { PageHeader, navigate } from '../../frame';
import type { ScreenProps } from '../../frame/screens';
import { appInfo } from '../../platform';
import { AboutSection } from './about_section';
import { AppearanceSection } from './appearance';
import { BackupSection } from './backup_section';
import { DataSection } from './data_section';
import { useBackupState } from './use_backup_state';
import { useDataActions } from './use_data_actions';
import { useIntegrityText } from './use_integrity_text';
import { useRecordCounts } from './use_record_counts';
import './settings.css';

export function SettingsScreen({ onImport }: ScreenProps['settings']) {
  const counts = useRecordCounts();
  const backup = useBackupState();
  const integrity = useIntegrityText();
  const actions = useDataActions({ reloadCounts: counts.reload, rereadBackup: backup.reread });
  const { demo } = appInfo;
  return (
    <div className="page page--settings settings">
      <PageHeader kicker={`${appInfo.name} · 设置`} title="设置" description="外观与数据" />
      <AppearanceSection />
      <DataSection
        demo={demo}
        live={counts.live}
        preset={counts.preset}
        message={actions.message}
        onRemovePreset={() => void actions.removePreset(counts.preset)}
        onImport={() => (onImport ? onImport() : navigate({ name: 'import' }))}
        onExport={() => void actions.exportAll()}
        onLoadSamples={() => void actions.loadSamples()}
        onClearAll={() => void actions.clearAll()}
      />
      <BackupSection
        state={backup.state}
        configured={isBackupConfigured()}
        demo={demo}
        backingUp={actions.backingUp}
        downloading={actions.downloading}
        onBackUp={() => void actions.backUpNow()}
        onDownload={() => void actions.downloadLatest()}
      />
      <AboutSection name={appInfo.name} version={appInfo.version} integrity={integrity} />
    </div>
  );
}

// Section "备份": the weekly backup's state, a manual run, the download of the
// latest backup, and the note on how backups are kept.
import { backupStatusLabel } from '../../backup';
import type { BackupState } from '../../core/backup';
import { Card, LinkButton, Row, Section } from './rows';

export function BackupSection({
  state,
  configured,
  demo,
  backingUp,
  downloading,
  onBackUp,
  onDownload,
}: {
  state: BackupState;
  /** The build carries a backup key. */
  configured: boolean;
  demo: boolean;
  backingUp: boolean;
  downloading: boolean;
  onBackUp: () => void;
  onDownload: () => void;
}) {
  return (
    <Section title="备份">
      <Card>
        <Row label="自动备份">{backupStatusLabel(state, configured, demo)}</Row>
        <Row label="立即备份">
          <LinkButton disabled={backingUp || !configured} onClick={onBackUp}>
            {backingUp ? '备份中…' : '备份一次'}
          </LinkButton>
        </Row>
        <Row label="下载最新备份">
          {state.lastSuccessAt ? (
            <LinkButton disabled={downloading} onClick={onDownload}>
              {downloading ? '下载中…' : '存成文件'}
            </LinkButton>
          ) : (
            '还没有'
          )}
        </Row>
      </Card>
      <p className="settings__note">
        {demo
          ? '演示模式不会自动上传（避免每个访客都建一份）；可点「备份一次」手动验证。正式交付版每 7 天自动备份。'
          : '每 7 天自动备份一次。'}
        每个版本的 PC 与 App 备份分别保留最近 30 份；<b>明文 JSON，不加密</b>。恢复：下载最新备份 → 导入。
        {state.lastError && (
          <span className="settings__error" role="status">
            上次失败：{state.lastError}
          </span>
        )}
        {!configured && <span className="settings__noteline">当前构建未配置备份口令（本地开发）；线上构建会启用。</span>}
      </p>
    </Section>
  );
}

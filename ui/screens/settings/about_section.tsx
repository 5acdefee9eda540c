// Section "关于": product, version, the knowledge base's edition and whether
// its content matches its checksum, and where the data lives.
import { backupVersionSegment } from '../../core/backup';
import { knowledgeBase } from '../../core/knowledge';
import { Card, Row, Section } from './rows';

export function AboutSection({ name, version, integrity }: { name: string; version: string; integrity: string }) {
  const kb = knowledgeBase();
  return (
    <Section title="关于">
      <Card>
        <Row label="产品">{name}</Row>
        {/* The version as deployments name it: a leading v unless it has one. */}
        <Row label="版本">{backupVersionSegment(version)}</Row>
        <Row label="内置资料">{`第 ${kb.kb_version} 版 · ${kb.kb_name}`}</Row>
        <Row label="资料完整性">{integrity}</Row>
      </Card>
      <p className="settings__note">你的数据只存在这台设备上，不会上传；唯一例外是每 7 天一次的备份（明文 JSON，不加密）。</p>
    </Section>
  );
}

// Section "数据": the record count, the preset rows outside a demonstration
// build, import and export, the two demonstration-only rows, the screen's one
// message line and, in a demonstration build, its note.
import { Badge, Card, LinkButton, Row, Section } from './rows';

export const demoNote =
  '示例数据 = 用户故事 §4.1 的 9 条真实记录，只用于演示，可随时清空。 演示站保留清空 / 示例数据 / 导入替换，均标注“仅演示”；正式版没有这些入口。';

export function DataSection({
  demo,
  live,
  preset,
  message,
  onRemovePreset,
  onImport,
  onExport,
  onLoadSamples,
  onClearAll,
}: {
  demo: boolean;
  live: number | null;
  preset: number;
  /** The result of the last action taken on the screen. */
  message: string | null;
  onRemovePreset: () => void;
  onImport: () => void;
  onExport: () => void;
  onLoadSamples: () => void;
  onClearAll: () => void;
}) {
  return (
    <Section title="数据">
      <Card>
        <Row label="现有记录">{live === null ? '…' : `${live} 条`}</Row>
        {!demo && preset > 0 && (
          <Row
            label={
              <>
                预置数据 <Badge>仅此安装包</Badge>
              </>
            }
          >
            <LinkButton onClick={onRemovePreset}>移除 {preset} 条</LinkButton>
          </Row>
        )}
        <Row label="导入">
          <LinkButton onClick={onImport}>选择文件</LinkButton>
        </Row>
        <Row label="导出">
          <LinkButton onClick={onExport}>存成文件</LinkButton>
        </Row>
        {demo && (
          <>
            <Row
              label={
                <>
                  示例数据 <Badge>仅演示</Badge>
                </>
              }
            >
              <LinkButton onClick={onLoadSamples}>载入</LinkButton>
            </Row>
            <Row
              label={
                <>
                  清空 <Badge>仅演示</Badge>
                </>
              }
            >
              <LinkButton accent onClick={onClearAll}>
                全部删除
              </LinkButton>
            </Row>
          </>
        )}
      </Card>
      {message !== null && (
        <p className="settings__message" role="status">
          {message}
        </p>
      )}
      {demo && <p className="settings__note">{demoNote}</p>}
    </Section>
  );
}

// Step 1: choose the file. On the desktop the native open dialog reads it
// through the host; in a browser the system file picker does.
import { useRef, type ChangeEvent } from 'react';
import { isHostPresent } from '../../platform';

export interface PickedFile {
  name: string;
  text: string;
}

/** The failure shown for a file that cannot be read. */
export function readFailure(message: string): string {
  // The host's own text already names the step.
  return message.startsWith('读取文件失败：') ? message : `读取文件失败：${message}`;
}

// Strict UTF-8, as the desktop host reads files: a damaged file is refused
// instead of imported with replacement characters; a byte order mark is kept
// so that it is reported as the desktop reports it.
export async function readPickedFile(file: File): Promise<string> {
  const bytes = await file.arrayBuffer();
  try {
    return new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(bytes);
  } catch {
    throw new Error('文件不是有效的 UTF-8 文本');
  }
}

export function PickStep({
  onPickDesktop,
  onPicked,
  onReadFailed,
}: {
  /** Runs the desktop's open dialog. */
  onPickDesktop: () => void;
  onPicked: (file: PickedFile) => void;
  onReadFailed: (message: string) => void;
}) {
  const input = useRef<HTMLInputElement>(null);
  const choose = () => (isHostPresent() ? onPickDesktop() : input.current?.click());
  const changed = (e: ChangeEvent<HTMLInputElement>) => {
    const file = e.target.files?.[0];
    e.target.value = '';
    if (!file) return;
    readPickedFile(file).then(
      (text) => onPicked({ name: file.name, text }),
      (err: unknown) => onReadFailed(err instanceof Error ? err.message : String(err)),
    );
  };
  return (
    <>
      <div className="import__drop">
        <h3 className="import__droptitle">选择文件</h3>
        <p className="import__hint">支持 .json（3000 条约 1–2 MB）</p>
        <button type="button" className="btn btn--primary import__choose" onClick={choose}>
          选择 JSON 文件
        </button>
        <input
          ref={input}
          className="visually-hidden"
          type="file"
          accept="application/json,.json"
          tabIndex={-1}
          aria-hidden="true"
          onChange={changed}
        />
      </div>
      <div className="import__note">
        <p>导入前会先检查文件并给出报告：能用多少条、哪几条有问题、为什么。</p>
        <p>合并按 id 更新并保留文件里没有的数据；全量覆盖会清空现有记录、推算和来源选择，需二次确认。</p>
      </div>
    </>
  );
}

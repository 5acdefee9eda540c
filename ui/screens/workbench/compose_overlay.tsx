// The compose form as a modal dialog over the workbench's main area.
import { ComposeForm } from '../compose';
import type { ComposeRequest } from './types';

export function ComposeOverlay({
  request,
  onCancel,
  onSaved,
}: {
  request: ComposeRequest;
  onCancel: () => void;
  /** Given the saved record's id. */
  onSaved: (id: string) => void;
}) {
  return (
    <div className="pc__overlay">
      <div
        className="pc__dialog"
        role="dialog"
        aria-modal="true"
        aria-label={request.id !== undefined ? '编辑记录' : '新增记录'}
      >
        <ComposeForm id={request.id} preset={request.preset} onCancel={onCancel} onSaved={onSaved} />
      </div>
    </div>
  );
}

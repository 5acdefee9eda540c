// The compose form as a modal dialog over the workbench's main area: the
// focus stays inside, Escape leaves through the leave guard like every other
// move away, and on closing the focus goes back to what opened it.
import { useRef, type ComponentType } from 'react';
import { useFocusTrap } from '../../frame';
import type { ScreenProps } from '../../frame/screens';
import type { ComposeRequest } from './types';
import { useEscapeLeaves } from './use_escape';

export function ComposeOverlay({
  Compose,
  request,
  onCancel,
  onSaved,
}: {
  /** The compose screen of the registry. */
  Compose: ComponentType<ScreenProps['compose']>;
  request: ComposeRequest;
  onCancel: () => void;
  /** Given the saved record's id. */
  onSaved: (id: string) => void;
}) {
  const box = useRef<HTMLDivElement>(null);
  useFocusTrap(box);
  useEscapeLeaves(onCancel);
  return (
    <div className="pc__overlay">
      <div
        ref={box}
        className="pc__dialog"
        role="dialog"
        aria-modal="true"
        aria-label={request.id !== undefined ? '编辑记录' : '新增记录'}
      >
        <Compose id={request.id} preset={request.preset} onCancel={onCancel} onSaved={onSaved} />
      </div>
    </div>
  );
}

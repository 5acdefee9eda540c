// The import screen as a modal dialog "导入记录" over the workbench's main
// area. 返回 and Escape close it; 看记录 closes it and shows the records
// section reloaded.
import { useRef, type ComponentType } from 'react';
import { useFocusTrap } from '../../frame';
import type { ScreenProps } from '../../frame/screens';
import { useEscapeLeaves } from './use_escape';

export function ImportOverlay({
  Import,
  onClose,
  onDone,
}: {
  /** The import screen of the registry. */
  Import: ComponentType<ScreenProps['import']>;
  onClose: () => void;
  onDone: () => void;
}) {
  const box = useRef<HTMLDivElement>(null);
  useFocusTrap(box);
  useEscapeLeaves(onClose);
  return (
    <div className="pc__overlay">
      <div ref={box} className="pc__dialog pc__dialog--import" role="dialog" aria-modal="true" aria-label="导入记录">
        <Import onClose={onClose} onDone={onDone} />
      </div>
    </div>
  );
}

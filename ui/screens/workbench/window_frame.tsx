// The workbench window: its top bar, the side navigation over the sections and
// the area beside it, which holds the section, the drawer and the overlays.
import type { ReactNode } from 'react';
import type { SectionKey } from './types';

export function WindowFrame({
  host,
  items,
  section,
  onSection,
  children,
}: {
  /** Inside the desktop host the window fills the screen; elsewhere it is a framed preview. */
  host: boolean;
  items: readonly { key: SectionKey; label: string }[];
  section: SectionKey;
  onSection: (key: SectionKey) => void;
  children: ReactNode;
}) {
  return (
    <div className={host ? 'pc pc--host' : 'pc pc--preview'}>
      <div className="pc__bar">
        <span className="pc__dots" aria-hidden="true">
          <i />
          <i />
          <i />
        </span>
        <span className="pc__title">{host ? 'Veydra · 桌面版' : 'Veydra · PC 预览'}</span>
        <span className="pc__badge">{host ? '桌面版' : 'Web 预览'}</span>
      </div>
      <div className="pc__body">
        <aside className="pc__side">
          <div className="pc__brand">Veydra</div>
          <div className="pc__tagline">以术（数）为索引</div>
          <nav className="pc__nav" aria-label="PC 导航">
            {items.map((s) => (
              <button
                key={s.key}
                type="button"
                className={section === s.key ? 'pc__navitem pc__navitem--current' : 'pc__navitem'}
                aria-current={section === s.key ? 'page' : undefined}
                onClick={() => onSection(s.key)}
              >
                {s.label}
              </button>
            ))}
          </nav>
          <p className="pc__note">
            桌面版与手机版各自独立。
            <br />
            数据只保存在当前设备。
          </p>
        </aside>
        <div className="pc__mainwrap">{children}</div>
      </div>
    </div>
  );
}

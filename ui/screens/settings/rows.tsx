// The pieces the settings cards are made of: a card, a row with its label and
// what stands on the right, a badge, and the underlined link button.
import type { ReactNode } from 'react';

export function Card({ children }: { children: ReactNode }) {
  return <div className="settings__card">{children}</div>;
}

export function Row({ label, children }: { label: ReactNode; children: ReactNode }) {
  return (
    <div className="settings__row">
      <span className="settings__label">{label}</span>
      <span className="settings__value">{children}</span>
    </div>
  );
}

export function Badge({ children }: { children: ReactNode }) {
  return <span className="settings__badge">{children}</span>;
}

export function LinkButton({
  children,
  onClick,
  disabled = false,
  accent = false,
}: {
  children: ReactNode;
  onClick: () => void;
  disabled?: boolean;
  /** Drawn in the accent colour (a destructive demonstration action). */
  accent?: boolean;
}) {
  return (
    <button
      type="button"
      className={accent ? 'settings__link settings__link--accent' : 'settings__link'}
      disabled={disabled}
      onClick={onClick}
    >
      {children}
    </button>
  );
}

export function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="settings__section" aria-label={title}>
      <h2 className="settings__heading">{title}</h2>
      {children}
    </section>
  );
}

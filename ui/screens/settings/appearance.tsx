// Section "外观": one button per theme with its preview tile and three lines,
// and the four text sizes. A choice is kept, saved and applied at once; when
// the storage refuses the write it still holds for this run.
import { useState } from 'react';
import { applySettings, loadSettings, saveSettings, sizeOptions, themeOptions, type Settings } from '../../settings';
import { Card, Row, Section } from './rows';

export function AppearanceSection() {
  const [settings, setSettings] = useState<Settings>(loadSettings);
  const choose = (change: Partial<Settings>) => {
    const next = { ...settings, ...change };
    setSettings(next);
    saveSettings(next);
    applySettings(next);
  };
  return (
    <Section title="外观">
      <div className="settings__themes">
        {themeOptions().map((t) => (
          <button
            key={t.id}
            type="button"
            className="settings__theme"
            aria-pressed={settings.theme === t.id}
            data-theme-id={t.id}
            onClick={() => choose({ theme: t.id })}
          >
            <span className="settings__tile" style={{ background: t.swatch[0] }} aria-hidden="true">
              {t.swatch.map((colour, k) => (
                <i key={k} style={{ background: colour, opacity: k === 0 ? 1 : 0.9 }} />
              ))}
            </span>
            <span className="settings__themetext">
              <b className="settings__themename">{t.name}</b>
              <span className="settings__themehint">{t.hint}</span>
              <span className="settings__themeinsp">{t.inspiration}</span>
            </span>
          </button>
        ))}
      </div>
      <Card>
        <Row label="字号">
          <span className="settings__sizes" role="group" aria-label="字号">
            {sizeOptions().map((s) => (
              <button
                key={s.id}
                type="button"
                className="settings__size"
                aria-pressed={settings.size === s.id}
                onClick={() => choose({ size: s.id })}
              >
                {s.label}
              </button>
            ))}
          </span>
        </Row>
      </Card>
    </Section>
  );
}

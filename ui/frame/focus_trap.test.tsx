// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useEffect, useRef, useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { useFocusTrap } from './focus_trap';

function Box({ ownField }: { ownField: boolean }) {
  const box = useRef<HTMLDivElement>(null);
  const field = useRef<HTMLInputElement>(null);
  useFocusTrap(box);
  useEffect(() => {
    if (ownField) field.current?.focus();
  }, [ownField]);
  return (
    <div ref={box} role="dialog">
      <button type="button">返回</button>
      <input ref={field} aria-label="field" />
      <button type="button">确定</button>
    </div>
  );
}

function Page({ ownField }: { ownField: boolean }) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button type="button" onClick={() => setOpen((o) => !o)}>
        opener
      </button>
      {open && <Box ownField={ownField} />}
    </>
  );
}

afterEach(cleanup);

describe('useFocusTrap', () => {
  it.each([
    ['its first control', false, '返回'],
    ['the field its content focused itself', true, 'field'],
  ])('takes the focus into the box on opening: %s', (_name, ownField, name) => {
    render(<Page ownField={ownField} />);
    const opener = screen.getByRole('button', { name: 'opener' });
    opener.focus();
    fireEvent.click(opener);
    const target = name === 'field' ? screen.getByRole('textbox', { name }) : screen.getByRole('button', { name });
    expect(document.activeElement).toBe(target);
  });

  it('goes round the box with Tab and Shift+Tab and gives the focus back on closing', () => {
    render(<Page ownField={false} />);
    const opener = screen.getByRole('button', { name: 'opener' });
    opener.focus();
    fireEvent.click(opener);
    const last = screen.getByRole('button', { name: '确定' });
    last.focus();
    fireEvent.keyDown(document, { key: 'Tab' });
    expect(document.activeElement).toBe(screen.getByRole('button', { name: '返回' }));
    fireEvent.keyDown(document, { key: 'Tab', shiftKey: true });
    expect(document.activeElement).toBe(last);
    fireEvent.click(opener);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(document.activeElement).toBe(opener);
  });
});

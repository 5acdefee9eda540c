// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { DialogProvider, useDialogs, type DialogService } from './dialogs';

let service: DialogService;
function Grab() {
  service = useDialogs();
  return <button type="button">opener</button>;
}

function setup() {
  render(
    <DialogProvider>
      <Grab />
    </DialogProvider>,
  );
  const opener = screen.getByText('opener');
  opener.focus();
  return opener;
}

// Opens a dialog and lets React show it; answers the pending promise.
// (Wrapped: an async function would otherwise wait for the answer itself.)
async function open<T>(ask: () => Promise<T>): Promise<{ answer: Promise<T> }> {
  let pending!: Promise<T>;
  await act(async () => {
    pending = ask();
  });
  return { answer: pending };
}

const key = async (k: string, init: Partial<KeyboardEventInit> = {}) => {
  await act(async () => {
    fireEvent.keyDown(document.activeElement ?? document.body, { key: k, ...init });
  });
};
const click = async (el: Element) => {
  await act(async () => {
    fireEvent.click(el);
  });
};

afterEach(cleanup);

describe('confirm', () => {
  it('opens with the focus on cancel, so Enter answers no, and gives the focus back', async () => {
    const opener = setup();
    const { answer } = await open(() => service.confirm('删除这条记录？'));
    expect(screen.getByRole('dialog')).toHaveProperty('className', 'dialog');
    expect(document.activeElement).toBe(screen.getByText('取消'));
    expect(document.body.classList.contains('dialog-open')).toBe(true);
    await key('Enter');
    expect(await answer).toBe(false);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(document.body.classList.contains('dialog-open')).toBe(false);
    expect(document.activeElement).toBe(opener);
  });

  it('answers yes on the primary button, with the titles and labels given', async () => {
    setup();
    const { answer } = await open(() =>
      service.confirm('清空？', { title: '清空数据', confirmLabel: '清空', cancelLabel: '再想想' }),
    );
    const box = screen.getByRole('dialog');
    expect(box.getAttribute('aria-modal')).toBe('true');
    expect(document.getElementById(box.getAttribute('aria-labelledby')!)?.textContent).toBe('清空数据');
    expect(document.getElementById(box.getAttribute('aria-describedby')!)?.textContent).toBe('清空？');
    expect(screen.getByText('再想想').className).toContain('dialog__cancel');
    await click(screen.getByText('清空'));
    expect(await answer).toBe(true);
  });

  it('Enter on the primary button answers yes', async () => {
    setup();
    const { answer } = await open(() => service.confirm('继续？'));
    screen.getByText('确定').focus();
    await key('Enter');
    expect(await answer).toBe(true);
  });

  it.each([
    ['confirm', true],
    ['alert', 'done'],
    ['prompt', 'pending'],
  ] as const)('Enter with the focus left on the page: %s answers %s', async (kind, expected) => {
    setup();
    let settled: unknown = 'pending';
    const { answer } = await open(() =>
      (kind === 'confirm' ? service.confirm('继续？') : kind === 'alert' ? service.alert('好') : service.prompt('名')).then(
        (v) => (settled = v ?? 'done'),
      ),
    );
    (document.activeElement as HTMLElement).blur();
    expect(document.activeElement).toBe(document.body);
    await key('Enter');
    expect(settled).toBe(expected);
    if (expected === 'pending') await key('Escape');
    await answer;
  });

  it('ignores Enter while an input method is composing', async () => {
    setup();
    const { answer } = await open(() => service.confirm('继续？'));
    screen.getByText('确定').focus();
    await key('Enter', { isComposing: true });
    await key('Enter', { keyCode: 229 });
    expect(screen.queryByRole('dialog')).not.toBeNull();
    await key('Escape');
    expect(await answer).toBe(false);
  });

  it.each([
    ['danger', { danger: true }, true],
    ['plain', {}, false],
  ])('%s primary button style', async (_n, options, danger) => {
    setup();
    const { answer } = await open(() => service.confirm('删？', options));
    const primary = screen.getByText('确定');
    expect(primary.classList.contains('btn--primary')).toBe(true);
    expect(primary.classList.contains('btn--danger')).toBe(danger);
    await key('Escape');
    await answer;
  });

  it('the backdrop cancels, a press inside the box does not', async () => {
    setup();
    const { answer } = await open(() => service.confirm('继续？', { flat: true }));
    const box = screen.getByRole('dialog');
    expect(box.classList.contains('dialog--flat')).toBe(true);
    await act(async () => {
      fireEvent.mouseDown(box);
    });
    expect(screen.queryByRole('dialog')).not.toBeNull();
    await act(async () => {
      fireEvent.mouseDown(document.querySelector('.dialog-backdrop')!);
    });
    expect(await answer).toBe(false);
  });

  it.each([
    ['the primary button', 'confirm'],
    ['the cancel button', 'cancel'],
    ['Enter on the cancel button', 'cancel'],
    ['Escape', 'dismiss'],
    ['the backdrop', 'dismiss'],
  ])('ask tells %s apart: %s', async (how, expected) => {
    setup();
    const { answer } = await open(() =>
      service.ask('还有未保存的修改，是否保存？', { confirmLabel: '保存并离开', cancelLabel: '不保存' }),
    );
    if (how === 'the primary button') await click(screen.getByText('保存并离开'));
    else if (how === 'the cancel button') await click(screen.getByText('不保存'));
    else if (how === 'Enter on the cancel button') await key('Enter');
    else if (how === 'Escape') await key('Escape');
    else
      await act(async () => {
        fireEvent.mouseDown(document.querySelector('.dialog-backdrop')!);
      });
    expect(await answer).toBe(expected);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('two calls at once are shown one after the other, each with its own answer', async () => {
    const opener = setup();
    let first!: Promise<boolean>, second!: Promise<boolean>;
    await act(async () => {
      first = service.confirm('第一个？');
      second = service.confirm('第二个？');
    });
    expect(screen.getAllByRole('dialog')).toHaveLength(1);
    expect(screen.getByText('第一个？')).toBeTruthy();
    await click(screen.getByText('确定'));
    expect(await first).toBe(true);
    expect(screen.getByText('第二个？')).toBeTruthy();
    expect(document.activeElement).toBe(screen.getByText('取消'));
    expect(document.body.classList.contains('dialog-open')).toBe(true);
    await key('Escape');
    expect(await second).toBe(false);
    expect(document.activeElement).toBe(opener);
  });

  it('Tab and Shift+Tab wrap among the buttons', async () => {
    setup();
    const { answer } = await open(() => service.confirm('继续？'));
    const [cancel, primary] = [screen.getByText('取消'), screen.getByText('确定')];
    await key('Tab');
    expect(document.activeElement).toBe(primary);
    await key('Tab');
    expect(document.activeElement).toBe(cancel);
    await key('Tab', { shiftKey: true });
    expect(document.activeElement).toBe(primary);
    await key('Escape');
    await answer;
  });
});

describe('prompt', () => {
  it('starts in the input with the default value and answers the text on Enter', async () => {
    setup();
    const { answer } = await open(() => service.prompt('标签名', '鸟'));
    const input = screen.getByRole('textbox') as HTMLInputElement;
    expect(screen.getByText('请输入')).toBeTruthy();
    expect(input.getAttribute('aria-label')).toBe('请输入');
    expect(document.activeElement).toBe(input);
    expect(input.value).toBe('鸟');
    await act(async () => {
      fireEvent.change(input, { target: { value: '喜鹊' } });
    });
    await key('Enter');
    expect(await answer).toBe('喜鹊');
  });

  it('an emptied input answers the empty text, not none', async () => {
    setup();
    const { answer } = await open(() => service.prompt('标签名', 'x'));
    await act(async () => {
      fireEvent.change(screen.getByRole('textbox'), { target: { value: '' } });
    });
    await key('Enter');
    expect(await answer).toBe('');
  });

  it('Escape answers none', async () => {
    setup();
    const { answer } = await open(() => service.prompt('标签名'));
    await key('Escape');
    expect(await answer).toBeNull();
  });

  it('Enter on the cancel button cancels; Tab from the last button wraps to the input', async () => {
    setup();
    const { answer } = await open(() => service.prompt('标签名', 'a'));
    const input = screen.getByRole('textbox');
    screen.getByText('确定').focus();
    await key('Tab');
    expect(document.activeElement).toBe(input);
    screen.getByText('取消').focus();
    await key('Enter');
    expect(await answer).toBeNull();
  });
});

describe('alert', () => {
  it('has one button "知道了", takes the focus there, ignores danger', async () => {
    setup();
    const { answer } = await open(() => service.alert('已导出', { danger: true }));
    const box = screen.getByRole('alertdialog');
    expect(box.querySelectorAll('button')).toHaveLength(1);
    expect(screen.getByText('提示')).toBeTruthy();
    const only = screen.getByText('知道了');
    expect(document.activeElement).toBe(only);
    expect(only.classList.contains('btn--danger')).toBe(false);
    await key('Tab');
    expect(document.activeElement).toBe(only);
    await key('Enter');
    await expect(answer).resolves.toBeUndefined();
  });

  it.each(['Escape', 'backdrop'])('is dismissed by %s', async (how) => {
    setup();
    const { answer } = await open(() => service.alert('好了'));
    if (how === 'Escape') await key('Escape');
    else
      await act(async () => {
        fireEvent.mouseDown(document.querySelector('.dialog-backdrop')!);
      });
    await answer;
    expect(screen.queryByRole('alertdialog')).toBeNull();
  });
});

it('outside the provider the hook is a programming error', () => {
  const Lonely = () => {
    useDialogs();
    return null;
  };
  const quiet = console.error;
  console.error = () => undefined;
  try {
    expect(() => render(<Lonely />)).toThrow('useDialog 必须在 DialogProvider 内使用');
  } finally {
    console.error = quiet;
  }
});

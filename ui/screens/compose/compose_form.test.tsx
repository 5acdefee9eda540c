// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCore } from '../../core';
import { DialogProvider, setLeaveGuard } from '../../frame';
import { DesktopRecordStore, type StoredRecord } from '../../store';
import { resetActiveStore } from '../../store/active';
import { FakeHost } from '../../store/testing/fake_host';
import { ComposeForm } from './compose_form';

beforeAll(loadCore);

let host: FakeHost;
beforeEach(() => {
  host = new FakeHost().install();
  resetActiveStore(new DesktopRecordStore());
});
afterEach(() => {
  cleanup();
  setLeaveGuard(null);
  FakeHost.uninstall();
  resetActiveStore();
});

const onDisk = (): StoredRecord[] => (host.store === null ? [] : JSON.parse(host.store).records);

describe('compose form on the desktop store', () => {
  it('a retry after a refused create saves the row left in memory instead of a second record', async () => {
    host.refusals = ['替换数据文件失败：No space left on device (os error 28)'];
    const saved: string[] = [];
    render(
      <DialogProvider>
        <ComposeForm onSaved={(id) => saved.push(id)} onCancel={() => {}} />
      </DialogProvider>,
    );
    fireEvent.change(screen.getByPlaceholderText('看到什么、听到什么，一两行就够'), { target: { value: '三只鸟' } });
    fireEvent.change(screen.getByRole('textbox', { name: '号码' }), { target: { value: '5' } });
    fireEvent.click(screen.getByRole('button', { name: '保存' }));
    await waitFor(() =>
      expect(screen.getByRole('alert').textContent).toBe('保存失败：替换数据文件失败：No space left on device (os error 28)'),
    );
    expect(saved).toEqual([]);
    expect((screen.getByRole('button', { name: '保存' }) as HTMLButtonElement).disabled).toBe(false);

    fireEvent.click(screen.getByRole('button', { name: '保存' }));
    await waitFor(() => expect(saved).toHaveLength(1));
    const records = onDisk();
    expect(records.map((r) => r.id)).toEqual(saved);
    expect(records[0]).toMatchObject({ content: '三只鸟', shu: 5, source: '澳术平码 05' });
  });
});

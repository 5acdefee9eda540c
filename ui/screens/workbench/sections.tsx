// The workbench's sections, in the order of its side navigation. A section is
// one row: its key, its label and what its main area shows.
import type { ReactNode } from 'react';
import { PageHeader } from '../../frame';
import { appInfo } from '../../platform';
import { RecordsSection, type RecordsSectionProps } from './records_section';
import type { SectionKey, WorkbenchActions } from './types';

/** What the workbench hands the section shown. */
export interface SectionContext {
  actions: WorkbenchActions;
  /** The records table's state, kept by the workbench across sections. */
  records: RecordsSectionProps;
}

export interface WorkbenchSection {
  key: SectionKey;
  label: string;
  render: (context: SectionContext) => ReactNode;
}

// A section whose screen has not joined yet shows its page header.
const header = (label: string, description: string) => () => (
  <PageHeader kicker={`${appInfo.name} · ${label}`} title={label} description={description} />
);

export const sections: readonly WorkbenchSection[] = [
  { key: 'data', label: '观象', render: ({ records }) => <RecordsSection {...records} /> },
  { key: 'numbers', label: '术普', render: header('术普', '按术的类型查看每个号码的全部来源记录与描述。') },
  { key: 'predictions', label: '推算', render: header('推算', '把推算出的一组号码存下来；以后按类型回看，逐个号码找来源。') },
  { key: 'docs', label: '经藏', render: header('经藏', '九宫八卦 · 河图洛书 · 只读') },
  { key: 'settings', label: '设置', render: header('设置', '外观与数据') },
];

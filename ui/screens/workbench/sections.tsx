// The workbench's sections, in the order of its side navigation. A section is
// one row: its key, its label and what its main area shows. Every section but
// the records shows a screen of the registry, wired to the drawer, the compose
// overlay and the import overlay.
import type { ReactNode } from 'react';
import type { ScreenRegistry } from '../../frame/screens';
import { RecordsSection, type RecordsSectionProps } from './records_section';
import type { SectionKey, WorkbenchActions } from './types';

/** What the workbench hands the section shown. */
export interface SectionContext {
  actions: WorkbenchActions;
  /** The records table's state, kept by the workbench across sections. */
  records: RecordsSectionProps;
  /** The screens the workbench embeds. */
  screens: ScreenRegistry;
}

export interface WorkbenchSection {
  key: SectionKey;
  label: string;
  render: (context: SectionContext) => ReactNode;
}

export const sections: readonly WorkbenchSection[] = [
  { key: 'data', label: '观象', render: ({ records }) => <RecordsSection {...records} /> },
  {
    key: 'numbers',
    label: '术普',
    render: ({ screens, actions }) => (
      <screens.numbers wide onOpenRecord={actions.openInDrawer} onNewRecord={(preset) => actions.compose({ preset })} />
    ),
  },
  {
    key: 'predictions',
    label: '推算',
    render: ({ screens, actions }) => <screens.predictions onOpenRecord={actions.openInDrawer} />,
  },
  { key: 'docs', label: '经藏', render: ({ screens }) => <screens.docs /> },
  { key: 'settings', label: '设置', render: ({ screens, actions }) => <screens.settings onImport={actions.openImport} /> },
];

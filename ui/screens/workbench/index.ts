export { WorkbenchScreen } from './workbench_screen';
export { sections, type SectionContext, type WorkbenchSection } from './sections';
export type { ComposeRequest, SectionKey, WorkbenchActions } from './types';

export { WorkbenchScreen, sectionItems, type SectionKey, type WorkbenchActions, type ComposeRequest } from './workbench_screen';

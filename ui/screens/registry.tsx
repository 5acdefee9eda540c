// Which component shows each route; start-up hands this table to the frame.
// A new screen replaces its own line.
import type { ScreenRegistry } from '../frame/screens';
import { SettingsPlaceholder } from './placeholder';
import { ImportScreen } from './import';
import { DocsScreen } from './docs';
import { ListScreen } from './records';
import { DetailScreen } from './detail';
import { ComposeScreen } from './compose';
import { NumbersScreen } from './numbers';
import { WorkbenchScreen } from './workbench';
import { PredictionsScreen } from './predictions';

export type { ScreenProps, ScreenRegistry } from '../frame/screens';

export const screens: ScreenRegistry = {
  list: ListScreen,
  detail: DetailScreen,
  compose: ComposeScreen,
  numbers: NumbersScreen,
  predictions: PredictionsScreen,
  docs: DocsScreen,
  import: ImportScreen,
  settings: SettingsPlaceholder,
  pc: WorkbenchScreen,
};

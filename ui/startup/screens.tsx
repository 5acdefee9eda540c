// Which component shows each route: the one list of the program's screens.
// Start-up hands it to the frame, and the frame hands it on to the workbench,
// which shows some of these screens in its own sections; no screen imports
// another.
import type { ScreenRegistry } from '../frame/screens';
import { ComposeScreen } from '../screens/compose';
import { DetailScreen } from '../screens/detail';
import { DocsScreen } from '../screens/docs';
import { ImportScreen } from '../screens/import';
import { NumbersScreen } from '../screens/numbers';
import { PredictionsScreen } from '../screens/predictions';
import { ListScreen } from '../screens/records';
import { SettingsScreen } from '../screens/settings';
import { WorkbenchScreen } from '../screens/workbench';

export const screens: ScreenRegistry = {
  list: ListScreen,
  detail: DetailScreen,
  compose: ComposeScreen,
  numbers: NumbersScreen,
  predictions: PredictionsScreen,
  docs: DocsScreen,
  import: ImportScreen,
  settings: SettingsScreen,
  pc: WorkbenchScreen,
};

// Which component shows each route. Each screen replaces its own line.
import type { ComponentType } from 'react';
import type { ComposePreset, RouteName } from '../frame/routes';
import { ImportPlaceholder, SettingsPlaceholder } from './placeholder';
import { DocsScreen } from './docs';
import { ListScreen } from './records';
import { DetailScreen } from './detail';
import { ComposeScreen } from './compose';
import { NumbersScreen } from './numbers';
import { WorkbenchScreen } from './workbench';
import { PredictionsScreen } from './predictions';

/** What the frame hands each screen. */
export interface ScreenProps {
  list: object;
  detail: { id: string };
  compose: { id?: string; preset?: ComposePreset };
  numbers: object;
  predictions: object;
  docs: object;
  import: object;
  settings: object;
  pc: object;
}

export type ScreenRegistry = { [K in RouteName]: ComponentType<ScreenProps[K]> };

export const screens: ScreenRegistry = {
  list: ListScreen,
  detail: DetailScreen,
  compose: ComposeScreen,
  numbers: NumbersScreen,
  predictions: PredictionsScreen,
  docs: DocsScreen,
  import: ImportPlaceholder,
  settings: SettingsPlaceholder,
  pc: WorkbenchScreen,
};

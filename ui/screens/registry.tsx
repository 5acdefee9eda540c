// Which component shows each route. Each screen replaces its own line.
import type { ComponentType } from 'react';
import type { ComposePreset, RouteName } from '../frame/routes';
import {
  ComposePlaceholder,
  DetailPlaceholder,
  ImportPlaceholder,
  ListPlaceholder,
  NumbersPlaceholder,
  PredictionsPlaceholder,
  SettingsPlaceholder,
  WorkbenchPlaceholder,
} from './placeholder';
import { DocsScreen } from './docs';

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
  list: ListPlaceholder,
  detail: DetailPlaceholder,
  compose: ComposePlaceholder,
  numbers: NumbersPlaceholder,
  predictions: PredictionsPlaceholder,
  docs: DocsScreen,
  import: ImportPlaceholder,
  settings: SettingsPlaceholder,
  pc: WorkbenchPlaceholder,
};

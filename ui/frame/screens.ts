// What the frame hands the screen of each route. The frame is given its screens
// by start-up, so it never imports a screen and screens may use the frame.
import type { ComponentType } from 'react';
import type { ComposePreset, RouteName } from './routes';

/** The props each route's screen receives. */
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

/** One component per route. */
export type ScreenRegistry = { [K in RouteName]: ComponentType<ScreenProps[K]> };

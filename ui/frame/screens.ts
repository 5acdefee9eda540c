// What the frame hands the screen of each route. The frame is given its screens
// by start-up, so it never imports a screen and screens may use the frame. The
// workbench is handed the same table and shows the screens it embeds from it,
// through the optional callbacks below; on a route none of them is given.
import type { ComponentType } from 'react';
import type { LotteryTypeKey } from '../core/vocabulary';
import type { ComposePreset, NumberRoleKey, RouteName } from './routes';

/** The props each route's screen receives. */
export interface ScreenProps {
  list: object;
  detail: { id: string };
  compose: {
    id?: string;
    preset?: ComposePreset;
    /** The overlay closes through these instead of navigating. */
    onCancel?: () => void;
    onSaved?: (id: string) => void;
  };
  numbers: {
    /** Opens a record (the workbench's drawer) instead of its detail route. */
    onOpenRecord?: (id: string) => void;
    /** Starts a new record with a preset (the compose overlay) instead of the compose route. */
    onNewRecord?: (preset: { type: LotteryTypeKey; role: NumberRoleKey; number: number }) => void;
    /** Nine cells a row instead of seven. */
    wide?: boolean;
  };
  predictions: {
    /** Opens a record (the workbench's drawer) instead of its detail route. */
    onOpenRecord?: (id: string) => void;
  };
  docs: object;
  import: {
    /** Closes the surrounding overlay; without it 返回 goes back. */
    onClose?: () => void;
    /** Runs after 看记录; without it the list opens. */
    onDone?: () => void;
  };
  settings: {
    /** The import row's action; without it the import route opens. */
    onImport?: () => void;
  };
  /** The workbench shows the other screens in its sections and overlays. */
  pc: { screens: ScreenRegistry };
}

/** One component per route. */
export type ScreenRegistry = { [K in RouteName]: ComponentType<ScreenProps[K]> };

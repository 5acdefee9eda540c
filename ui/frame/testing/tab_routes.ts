// The tab bar's labels in order, and the tab each route marks: one table for
// the frame's unit test and for the frame in Chromium.
export const tabLabels = ['观象', '术普', '推算', '经藏', '设置'];

/** [route, label of the tab it marks]; a detail opened directly marks the list. */
export const tabOfRoute: [string, string][] = [
  ['#/', '观象'],
  ['#/numbers', '术普'],
  ['#/predictions', '推算'],
  ['#/docs', '经藏'],
  ['#/settings', '设置'],
  ['#/import', '设置'],
  ['#/r/rec.x', '观象'],
  ['#/no-such-screen', '观象'],
  ['#/r/%E0%A4%A', '观象'],
];

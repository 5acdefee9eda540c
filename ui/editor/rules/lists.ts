// Lists in the editor's one-line fields: shown joined by 、, read back split at
// 、 , ， or white space, empty pieces dropped.
//
//   splitList('鸟、 晨间,雨，  ') → ['鸟', '晨间', '雨']

export const joinList = (items: readonly string[]): string => items.join('、');

export const splitList = (text: string): string[] => text.split(/[、,，\s]+/).filter((piece) => piece !== '');

export { DetailScreen } from './detail_screen';
export { recordChips, type ChipText } from './names';

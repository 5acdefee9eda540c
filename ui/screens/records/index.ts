export { ListScreen } from './list_screen';
export { DrawLine } from './draw_line';
export { Marked } from './marks';
export { SearchBar, SearchPanel } from './search_panel';
export { useRecordIndex, errorText } from './use_record_index';

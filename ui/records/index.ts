// The record pieces several screens share: the loaded records with their index,
// the filter and its search bar and panel, type chips, marks, the draw line,
// a record's chips and derivation fold, and the text of a failed operation.
export { useRecordIndex } from './use_record_index';
export { syncedRecords, type LoadedRecords } from './record_set';
export { useRecordFilter, noFilter, type FilteredRecords, type RecordFilter, type ViewWindow } from './use_record_filter';
export { SearchBar, SearchPanel } from './search_panel';
export { TypeChips } from './type_chips';
export { Marked } from './marks';
export { DrawLine } from './draw_line';
export { DerivationFold, RecordChips } from './record_body';
export { recordChips, type ChipText } from './names';
export { errorText } from './error_text';
export { factsKey, useLatest } from './row_memo';

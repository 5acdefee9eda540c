// The JSON forms of the import and export structures, for the api table, the
// WebAssembly bindings and veydra-cli. Member names are the file format's and
// the interface's (snake_case for row fields, as in the export document).
//
//   importPlanToJson(plan, PlanRows::kCounts) ==
//     {"ok":true,"total":1,"valid":1,"predictions":0,"errors":[],"warnings":[],"summary":"共 1 条，全部可用。"}
#pragma once

#include "core/common/json.h"
#include "core/exchange/export_document.h"
#include "core/exchange/import_plan.h"
#include "core/exchange/import_writes.h"

namespace veydra::core::exchange {

Json importIssueToJson(const ImportIssue& issue);
Json importRowToJson(const ImportRow& row);
ImportRow importRowFromJson(const Json& row);
// An accepted prediction: the five fields, and `choices` when it has them.
Json mergeItemToJson(const predictions::MergeItem& item);

// kRows lists the valid rows and predictions; kCounts only counts them.
enum class PlanRows { kRows, kCounts };
Json importPlanToJson(const ImportPlan& plan, PlanRows rows = PlanRows::kRows);

// {"knownSymbols":[…]|null, "knownGuas":[…]|null, "now":"…"}; missing members
// mean no check and an empty instant.
ImportOptions importOptionsFromJson(const Json& options);

Json incomingRecordToJson(const IncomingRecord& record);
IncomingRecord incomingRecordFromJson(const Json& record);

Json mergePlanToJson(const MergePlan& plan);

// Members in the exporter's order; `sources` and `predictions` only when not
// empty, row fields only when their condition holds.
Json exportDocumentToJson(const ExportDocument& document);

}  // namespace veydra::core::exchange

// libFuzzer target for the reading of export files: any bytes must give a plan
// (never a crash, a hang or a sanitizer report), and the plan must keep its
// promises — errors only when not ok, valid rows that pass their own checks,
// and rows that survive a write plan and an export without loss.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/common/utf.h"
#include "core/exchange/exchange_json.h"
#include "core/knowledge/knowledge_base.h"

namespace ex = veydra::core::exchange;

namespace {

void check(bool promise) {
  if (!promise) __builtin_trap();
}

const ex::ImportOptions& options() {
  static const ex::ImportOptions o = [] {
    const auto& kb = veydra::core::knowledge::knowledgeLookups();
    ex::ImportOptions made;
    made.knownSymbols.emplace(kb.knownSymbols().begin(), kb.knownSymbols().end());
    made.knownGuas.emplace(kb.knownGuas().begin(), kb.knownGuas().end());
    made.nowIso = "2026-12-01T08:00:00.000Z";
    return made;
  }();
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  ex::ImportPlan plan = ex::parseImportText(text, options());

  check(plan.ok == plan.errors.empty());
  check(!plan.summary.empty());
  check(plan.valid.size() <= plan.total);
  check(plan.total <= ex::kMaxImportRows);
  for (const auto& row : plan.valid) {
    std::size_t length = veydra::core::codePointCount(row.content);
    check(length >= 1 && length <= ex::kMaxImportContentCodePoints);
    check(row.shu >= 0 && row.shu <= 100);
    check(row.occurredPrecision == "day" || row.occurredPrecision == "minute");
  }
  for (const auto& issue : plan.errors) check(issue.level == ex::IssueLevel::kError);
  for (const auto& issue : plan.warnings) check(issue.level == ex::IssueLevel::kWarn);
  (void)veydra::core::toCompactJson(ex::importPlanToJson(plan));

  // What is valid imports into an empty store and exports again, row for row.
  std::size_t next = 0;
  auto incoming = ex::resolveImportRows(plan.valid, {}, veydra::core::knowledge::knowledgeLookups());
  ex::MergePlan writes = ex::planImportWrites({}, incoming, ex::ImportMode::kReplace, options().nowIso,
                                              [&] { return "rec.fuzz" + std::to_string(next++); });
  check(writes.insert.size() == plan.valid.size());
  ex::ExportNames names{[](std::string_view id) { return std::string(id); },
                        [](std::string_view) { return std::optional<std::string>(); },
                        [](std::string_view) { return std::optional<std::string>(); }};
  auto document = ex::buildExportDocument(writes.insert, options().nowIso, "v1.1.0", names, {});
  ex::ImportPlan again = ex::parseImportText(ex::exportDocumentToJson(document).dump(), ex::ImportOptions{});
  check(again.valid.size() == plan.valid.size() || plan.valid.empty());
  return 0;
}

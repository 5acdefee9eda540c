// doctor's count and list's rows over one store whose records carry every kind
// of `deleted_at` value: both answer what the shared table says, as the
// interface does over the same table.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cli/testing/run_cli.h"
#include "core/common/json.h"
#include "core/tests/fixtures.h"

namespace {

using veydra::cli::testing::runCli;
using veydra::core::Json;

class TombstoneAcrossCommands : public veydra::cli::testing::CliFolderTest {};

TEST_F(TombstoneAcrossCommands, DoctorAndListAgreeWithTheTable) {
  Json records = Json::array();
  std::set<std::string> live;
  std::size_t deleted = 0;
  // Held here: a range over a member of a temporary would outlive the temporary.
  const Json fixture = veydra::core::testing::loadFixture("tombstones.json");
  for (const auto& c : fixture["cases"]) {
    Json row = c["args"]["row"];
    row["content"] = "一条记录";
    row["shu"] = 7;
    row["created_at"] = "2026-01-01T00:00:00.000Z";
    records.push_back(row);
    if (c["expected"]["value"].get<bool>()) ++deleted;
    else live.insert(row["id"].get<std::string>());
  }
  Json store = {{"format", "kq-almanac-store"}, {"version", 1}, {"records", records}, {"tags", Json::array()}};
  write("store.json", veydra::core::toCompactJson(store));

  // Standard output only: a warning on the error stream must not spoil list's JSON.
  std::string doctor = runCli({"doctor", "--data-dir", dir_.string()}).out;
  std::string expected = "共 " + std::to_string(records.size()) + " 条，其中 " + std::to_string(deleted) + " 条已删除";
  EXPECT_NE(doctor.find(expected), std::string::npos) << doctor;
  EXPECT_NE(doctor.find(std::to_string(live.size()) + " 条在用"), std::string::npos) << doctor;

  Json sections = Json::parse(runCli({"list", "--json", "--data-dir", dir_.string()}).out, nullptr, false);
  ASSERT_TRUE(sections.is_array()) << sections;
  std::set<std::string> listed;
  for (const auto& s : sections)
    for (const auto& id : s["ids"]) listed.insert(id.get<std::string>());
  EXPECT_EQ(listed, live);
}

}  // namespace

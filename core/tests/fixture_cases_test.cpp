// Every table of cases in core/tests/fixtures/*.json, each case one test: the
// named operation through callApi, its whole answer (envelope included) equal
// to `expected`. The interface runs the same cases against the WebAssembly
// build (ui/core/fixtures.test.ts), so both builds are held to one answer.
//
//   {"cases":[{"op":"parseShu","args":{"value":" 12 "},"expected":{"ok":true,"value":12},"note":"…"}]}
//
// A case may name a time zone (`tz`) to run in. Arguments JSON cannot write are
// spelled as one-member objects and expanded first (expandArgs below). A new
// subsystem adds its file to the folder; nothing here changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/api/api.h"
#include "core/tests/fixtures.h"

namespace veydra::core::testing {
namespace {

struct FixtureCase {
  std::string file;
  std::size_t index = 0;
  Json row;
};

// ctest lists each case by its name; the parameter itself prints as file and row.
void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.file << ".json case " << c.index; }

std::vector<FixtureCase> allCases() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(VEYDRA_FIXTURE_DIR))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<FixtureCase> out;
  for (const auto& path : files) {
    Json table = loadFixture(path.filename().string());
    if (!table.is_object() || !table.contains("cases")) continue;
    const Json& cases = table["cases"];
    for (std::size_t i = 0; i < cases.size(); ++i) out.push_back({path.stem().string(), i, cases[i]});
  }
  return out;
}

class FixtureCases : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureCases, AnswerAsListed) {
  const Json& row = GetParam().row;
  ASSERT_TRUE(row.contains("op") && row.contains("args") && row.contains("expected") && row.contains("note"))
      << "a case needs op, args, expected and note: " << row.dump();
  SCOPED_TRACE(row["note"].get<std::string>());
  std::optional<ScopedTimeZone> zone;
  if (row.contains("tz")) zone.emplace(row["tz"].get<std::string>());
  EXPECT_EQ(callApi(row["op"].get<std::string>(), expandArgs(row["args"])), row["expected"]);
}

std::string caseName(const ::testing::TestParamInfo<FixtureCase>& info) {
  std::string name = info.param.file + "_" + std::to_string(info.param.index) + "_" +
                     info.param.row.value("op", std::string("case"));
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureCases, ::testing::ValuesIn(allCases()), caseName);

TEST(FixtureCasesRunner, ExpandsGeneratedArguments) {
  Json args = Json::parse(R"({"a":{"$repeat":[["x",3],["鸟",2]]},"b":[{"$number":"NaN"}],"c":{"d":1,"e":2}})");
  Json expanded = expandArgs(args);
  EXPECT_EQ(expanded["a"], "xxx鸟鸟");
  EXPECT_TRUE(std::isnan(expanded["b"][0].get<double>()));
  EXPECT_EQ(expanded["c"], args["c"]);
  EXPECT_FALSE(allCases().empty());
}

}  // namespace
}  // namespace veydra::core::testing

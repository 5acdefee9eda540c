// An index kept up to date row by row answers exactly as one rebuilt from the
// live records after every step of a random run of adds, edits, deletes and
// removals. Rows are compared by id, since positions differ between the two.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/records/order.h"
#include "core/search/record_index.h"
#include "core/search/search_json.h"

namespace veydra::core::search {
namespace {

using records::Record;

// Few times and few sources, so ties in the order and shared draws are common.
const std::vector<std::string> kTimes = {"2026-12-01T12:00:00.000Z", "2026-12-02T12:00:00.000Z",
                                         "2026-12-02T08:30:00.000Z", "2026-11-30T12:00:00.000Z"};
const std::vector<std::string> kPieces = {"两只鸟", "飞走", "门口", "白鹭", "05", "12", "喜鹊", "飞", "走", "1"};
const std::vector<std::optional<std::string>> kSources = {std::nullopt,
                                                          "澳术平码 05",
                                                          "香术特码 12",
                                                          "澳门 01.05.12.21.33.40.49",
                                                          "福术 01.05.12.21.33.40+05",
                                                          "体术 05.12.21.33.35+01.12",
                                                          "随手记的一句话"};
ViewRequest request(std::string type, std::string role, std::string query, std::string mode, long long offset,
                    long long limit) {
  return ViewRequest{std::move(type), std::move(role), std::move(query), std::move(mode), offset, limit};
}
const std::vector<ViewRequest> kRequests = {
    request("all", "all", "", "sections", 0, 50),   request("all", "all", "", "rows", 0, 7),
    request("aomen", "all", "", "rows", 2, 5),      request("hk", "all", "", "sections", 0, 4),
    request("all", "all", "鸟", "sections", 0, 50), request("all", "all", "05", "rows", 0, 50),
    request("all", "flat", "05 鸟", "rows", 0, 5),  request("fc", "special", "1", "sections", 0, 50),
    request("all", "all", "飞走", "rows", 1, 3),    request("dlt", "all", "12 门口", "rows", 0, 50),
};

class RandomRows {
 public:
  explicit RandomRows(unsigned seed) : random_(seed) {}

  Record freshRecord() {
    Record r;
    r.id = "rec." + std::to_string(next_++);
    fill(r);
    r.createdAt = pick(kTimes);
    return r;
  }
  // New content, number, source and time; the id and entry time stay.
  void fill(Record& r) {
    r.content.clear();
    for (int k = 0, n = 1 + upTo(3); k < n; ++k) r.content += pick(kPieces);
    r.shu = std::vector<int>{1, 5, 12, 21, 33, 49}[upTo(5)];
    r.source = pick(kSources);
    r.occurredAt = upTo(4) == 0 ? std::nullopt : std::optional<std::string>(pick(kTimes));
  }
  int upTo(int n) { return std::uniform_int_distribution<int>(0, n)(random_); }
  template <class T>
  const T& pick(const std::vector<T>& from) {
    return from[static_cast<std::size_t>(upTo(static_cast<int>(from.size()) - 1))];
  }

 private:
  std::mt19937 random_;
  int next_ = 0;
};

// Every member "i" (a position) becomes the id of the record there.
Json byId(const Json& v, const RecordIndex& index) {
  if (v.is_array()) {
    Json out = Json::array();
    for (const Json& x : v) out.push_back(byId(x, index));
    return out;
  }
  if (!v.is_object()) return v;
  Json out = Json::object();
  for (auto it = v.begin(); it != v.end(); ++it)
    out[it.key()] = it.key() == "i" && it->is_number_integer() ? Json(index.record(it->get<std::size_t>()).id)
                                                               : byId(it.value(), index);
  return out;
}

// Everything a screen asks, positions turned into ids.
Json answers(const RecordIndex& index, const std::vector<Record>& live) {
  Json out = Json::object();
  for (std::size_t k = 0; k < kRequests.size(); ++k)
    out["view" + std::to_string(k)] = byId(Json(index.view(kRequests[k])), index);
  out["numberIndex"] = byId(numberIndexJson(index.numberIndex(), index.typeCounts()), index);
  for (const auto& source : kSources)
    out["siblings " + source.value_or("")] = byId(siblingLinksJson(index.siblingLinks(source)), index);
  for (const Record& r : live) {
    for (int n : {1, 5, 12}) {
      long long other = index.firstOtherWithNumber(n, r.id);
      out["other " + r.id + " " + std::to_string(n)] = other < 0 ? Json(nullptr) : Json(index.record(other).id);
    }
  }
  return out;
}

// As the screens get it after a reload: the live records, newest first.
Json rebuiltAnswers(const std::vector<Record>& live) {
  std::vector<Record> listed = live;
  records::sortRecords(listed);
  RecordIndex rebuilt;
  rebuilt.load(listed);
  return answers(rebuilt, live);
}

// The facts of each live row, by id, as the screens draw them.
Json factsById(const RecordIndex& index, const std::vector<Record>& live) {
  Json out = Json::object();
  for (const Record& r : live)
    for (std::size_t i = 0; i < index.size(); ++i)
      if (index.record(i).id == r.id && !index.record(i).isDeleted()) {
        Json f = *index.facts(i);
        f.erase("i");
        out[r.id] = f;
      }
  return out;
}

class IncrementalIndex : public ::testing::TestWithParam<unsigned> {};

TEST_P(IncrementalIndex, AnswersAsARebuiltIndexAfterEveryChange) {
  RandomRows run(GetParam());
  std::vector<Record> live;
  for (int k = 0; k < 12; ++k) live.push_back(run.freshRecord());
  std::vector<Record> listed = live;
  records::sortRecords(listed);
  RecordIndex index;
  index.load(listed);
  answers(index, live);  // warms the needle and facts caches the changes must keep right

  for (int step = 0; step < 60; ++step) {
    std::string what;
    int op = live.empty() ? 0 : run.upTo(9);
    if (op <= 2) {
      Record r = run.freshRecord();
      what = "add " + r.id;
      const std::size_t before = index.size();
      EXPECT_EQ(index.put(r), before) << what;
      live.push_back(r);
    } else if (op <= 6) {
      auto at = static_cast<std::size_t>(run.upTo(static_cast<int>(live.size()) - 1));
      run.fill(live[at]);
      what = "edit " + live[at].id;
      std::size_t i = index.put(live[at]);
      EXPECT_EQ(index.record(i).id, live[at].id) << what;
    } else {
      auto at = static_cast<std::size_t>(run.upTo(static_cast<int>(live.size()) - 1));
      what = "delete " + live[at].id;
      if (op == 7) {
        Record tombstone = live[at];
        tombstone.deletedAt = "2026-12-10T12:00:00.000Z";
        index.put(tombstone);
      } else {
        EXPECT_TRUE(index.remove(live[at].id).has_value()) << what;
      }
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
    }
    const std::string at = "seed " + std::to_string(GetParam()) + ", step " + std::to_string(step) + ": " + what;
    const Json kept = answers(index, live), fresh = rebuiltAnswers(live);
    // The difference as a JSON patch names the answer that went wrong.
    ASSERT_EQ(kept, fresh) << at << "\n" << Json::diff(fresh, kept).dump();
    RecordIndex rebuilt;
    rebuilt.load(live);
    ASSERT_EQ(factsById(index, live), factsById(rebuilt, live)) << at;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, IncrementalIndex, ::testing::Values(1u, 2u, 7u, 42u, 1234u, 99991u));

TEST(IncrementalIndex, RemovingAnUnknownIdChangesNothing) {
  RecordIndex index;
  RandomRows run(3);
  index.load({run.freshRecord()});
  EXPECT_FALSE(index.remove("rec.none").has_value());
  EXPECT_EQ(index.view({}).total, 1u);
}

TEST(IncrementalIndex, AListHoldingAnIdTwiceChangesItsFirstRow) {
  RandomRows run(5);
  Record a = run.freshRecord();
  Record twin = a;
  twin.content = "另一行";
  RecordIndex index;
  index.load({a, twin});
  a.content = "改过";
  EXPECT_EQ(index.put(a), 0u);
  EXPECT_EQ(index.record(0).content, "改过");
  EXPECT_EQ(index.record(1).content, "另一行");
}

}  // namespace
}  // namespace veydra::core::search

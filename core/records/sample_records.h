// The nine sample observations a first run can load, in their fixed order.
//
//   kSampleRecords[0].content == "首次打开窗户飞向9位两只鸟马路对面近处"; kSampleRecords[0].shu == 18
//   sampleRecordRows(now, ids)[1]["created_at"] is one minute before [0]'s
//
// The seeding rules also use the set of contents to recognise a store that
// holds nothing but these samples.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/json.h"
#include "core/common/time.h"

namespace veydra::core::records {

struct SampleRecord {
  std::string_view content;
  int shu;
};

extern const std::array<SampleRecord, 9> kSampleRecords;

// One stored row per sample, row i created (and updated) i minutes before
// `nowMs`, with ids[i] as its id. `ids` must hold one id per sample.
Json sampleRecordRows(EpochMs nowMs, const std::vector<std::string>& ids);

}  // namespace veydra::core::records

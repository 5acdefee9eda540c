/*
 * Turns a fixed table of observations into stored rows, going through Record and recordToJson so
 * that the row layout stays defined in one place.
 */
#include "core/records/sample_records.h"

#include <stdexcept>

#include "core/records/record.h"

namespace veydra::core::records {

const std::array<SampleRecord, 9> kSampleRecords = {{
    {"首次打开窗户飞向9位两只鸟马路对面近处", 18},
    {"走到松园路三位楼顶上停了一只鸟", 30},
    {"走到跟前二位楼顶停了一只鸟", 21},
    {"敬畏。马路对面飞向三位两只鸟", 32},
    {"从前面飞来两只白鹭鸟飞到跟前飞向6位跟前飞过为", 26},
    {"前面九位飞来，两只白鹭鸟", 18},
    {"飞进深来两只白鹭鸟飞进深飞向6位", 26},
    {"前面跟前飞向4位4只鸟为44号跟前走到二位跟前，飞向7位跟前地上两只八哥鸟", 27},
    {"从二位飞来7位，两只白鹭鸟为跟前为27号飞向6位", 26},
}};

Json sampleRecordRows(EpochMs nowMs, const std::vector<std::string>& ids) {
  if (ids.size() != kSampleRecords.size()) throw std::invalid_argument("one id per sample record");
  Json rows = Json::array();
  for (std::size_t i = 0; i < kSampleRecords.size(); ++i) {
    Record r;
    r.id = ids[i];
    r.content = kSampleRecords[i].content;
    r.shu = kSampleRecords[i].shu;
    // The cast keeps the arithmetic in EpochMs instead of the unsigned type of i. Index 2 gives
    // nowMs - 120'000, so the table's order is also newest first.
    r.createdAt = r.updatedAt = formatIsoTimestamp(nowMs - static_cast<EpochMs>(i) * 60'000);
    rows.push_back(recordToJson(r));
  }
  return rows;
}

}  // namespace veydra::core::records

/*
 * Builds demonstration records purely from the record index, the options and the local time zone.
 * generateDemoRecords checks the count, fixes today's local date once, and then fills each record
 * from modular picks: contentOf assembles the sentence from the phrase tables and subjectOf,
 * clockOf gives the time of day, and remainders of the index decide on tags, symbols and
 * derivation. There is no random source and no state between calls, so the same inputs give the
 * same records.
 */
#include "core/datasets/demo_records.h"

#include <algorithm>
#include <cstdio>

#include "core/knowledge/knowledge_base.h"

namespace veydra::core::datasets {

// The order and number of entries are part of the output: adding or moving a phrase changes the
// text of many records, including those the tests spell out.
const DemoPhrases kDemoPhrases = {
    .timeOfDay = {"清晨五点四十", "早上六点二十", "上午八点五十", "午后一点半", "下午四点一刻", "傍晚六点十分",
                  "夜里八点"},
    .weather = {"天刚蒙蒙亮，东边有一层鱼肚白", "下着细雨，地面湿了一层", "风从东南方向吹过来，树叶一直在响",
                "云压得很低，像是要下雨", "太阳刚从楼后落下去，天还亮着", "空气里有股潮湿的土味",
                "雾还没散，远处的楼只看得见轮廓"},
    .place = {"我打开窗户", "走到松园路拐角", "站在楼顶的水泥台上", "在马路对面等车", "经过小区东门", "沿着河边慢慢走",
              "在菜市场门口停下"},
    .birdSubject = {"两只白鹭", "一只八哥", "三只麻雀", "一群喜鹊", "两只灰鸽子"},
    .birdAction = {"从东南方向飞来", "停在梧桐树上", "沿着屋檐来回走", "在草地上低头啄食", "叫了两声又飞起来",
                   "绕着楼顶盘旋了两圈"},
    .birdDirection = {"朝九位方向飞走", "往三位楼顶落下去", "飞向六位", "在二位停了一会儿", "顺着风往西北去了",
                      "朝马路对面飞去"},
    .personSubject = {"隔壁家的小孩", "一位晨练的老人", "推着婴儿车的年轻妈妈", "楼下卖菜的阿姨"},
    .personAction = {"在楼下追着一只皮球跑", "蹲在路边看蚂蚁", "背着书包往东门走", "在河边慢慢打太极", "在树下压腿",
                     "推着婴儿车停在路口"},
    .personDirection = {"往小区东门去了", "朝河边走去", "在路口停了一会儿", "顺着小路往回走"},
    .catSubject = {"一只黑猫", "一只橘猫"},
    .catAction = {"蹲在墙根一动不动", "从墙头轻轻跳下来", "在台阶上蜷成一团", "沿着墙根慢慢走"},
    .catDirection = {"往车底钻了进去", "朝花坛那边去了", "在门口停了一会儿"},
    .closingRemark = {"楼下早点摊刚支起来，路上还没什么人。", "远处有救护车的声音，风把树叶吹得直响。",
                      "我站着看了大约两分钟，看了一会儿才回屋。", "邻居说这几天外面特别热闹，可能跟天气有关。",
                      "手机上看时间，已经过去了一刻钟。", "我把这件事记下来，怕过几天就忘了。",
                      "路边积着一层薄薄的水，鞋底沾了泥。", "对面的窗户也打开了，有人在阳台上收衣服。",
                      "26 号楼的灯还亮着，楼下有只狗叫了两声。", "一只鸟飞过屋顶，影子从墙上划过去。"},
    .derivation = {"按方位、只数与时辰合算，得此数。", "东南属木，两只为二，再合时辰，得此数。",
                   "以落点宫位为主，只数为辅，起得这个数。", "先看飞走方向，再数只数，最后合时辰。"},
    .clockTime = {"06:40", "10:20", "14:10"},
};

namespace {

constexpr EpochMs kMinute = 60'000;
constexpr EpochMs kDay = 86'400'000;

template <class Table>
std::string_view pick(const Table& table, long long k) {
  // k must not be negative and the table must not be empty, as the remainder would give a wrong
  // index or divide by zero.
  return table[static_cast<std::size_t>(k % static_cast<long long>(table.size()))];
}

// Callers check for an empty list first, since the remainder is taken by its size.
std::string pickId(const std::vector<std::string>& ids, long long k) {
  return ids[static_cast<std::size_t>(k % static_cast<long long>(ids.size()))];
}

struct Subject {
  std::string_view who, action, direction;
};

Subject subjectOf(int i) {
  const DemoPhrases& t = kDemoPhrases;
  long long k = i;
  switch (demoSubjectOf(i)) {
    // Different multipliers keep the three parts from moving in step: bird record 1 takes subject
    // 1, action 3 and direction 5.
    case DemoSubject::kBird: return {pick(t.birdSubject, k), pick(t.birdAction, 3 * k), pick(t.birdDirection, 5 * k)};
    case DemoSubject::kPerson:
      return {pick(t.personSubject, k), pick(t.personAction, 3 * k), pick(t.personDirection, 5 * k)};
    case DemoSubject::kCat: break;
  }
  return {pick(t.catSubject, k), pick(t.catAction, 3 * k), pick(t.catDirection, 5 * k)};
}

std::string contentOf(int i) {
  const DemoPhrases& t = kDemoPhrases;
  long long k = i;
  // Time, weather and place all have seven entries, so the factors 1, 3 and 2 pair them
  // differently: record 1 takes entries 1, 3 and 2, and closing remark 7.
  std::string c(pick(t.timeOfDay, k)), w(pick(t.weather, 3 * k)), p(pick(t.place, 2 * k)),
      r(pick(t.closingRemark, 7 * k));
  Subject s = subjectOf(i);
  std::string sa = std::string(s.who) + std::string(s.action);
  std::string d(s.direction);
  std::string text;
  switch (i % 3) {
    case 0: text = c + "，" + w + "。" + p + "，看见" + sa + "，" + d + "。" + r; break;
    case 1: text = p + "的时候，" + c + "，" + w + "。" + sa + "，" + d + "。" + r; break;
    default: text = c + "，" + w + "。" + p + "，" + sa + "；过了一会儿，" + d + "。" + r; break;
  }
  // The three additions are independent tests, so one record can collect several, in this order.
  // The first falls on records 13, 110, 207 and so on.
  if (i % 97 == 13) text += " 编号 26 的鸟从窗前飞走。";
  if (i % 131 == 17) text += " 今天飞走了好几只。";
  if (i % 149 == 19) text += " 一只鸟飞过屋檐。";
  return text;
}

std::string demoId(int i) {
  char id[24];
  std::snprintf(id, sizeof id, "stress.%05d", i);
  return id;
}

// The local clock time "HH:MM" of pick(clock time, i).
std::pair<int, int> clockOf(int i) {
  std::string_view hhmm = pick(kDemoPhrases.clockTime, i);
  int h = 0, m = 0;
  // Hours start at offset 0 and minutes at 3, past the colon; 10:20 gives 10 and 20.
  readDigits(hhmm, 0, 2, &h);
  readDigits(hhmm, 3, 2, &m);
  return {h, m};
}

}  // namespace

DemoSubject demoSubjectOf(int i) {
  int t = i % 10;
  if (t <= 6) return DemoSubject::kBird;
  if (t <= 8) return DemoSubject::kPerson;
  return DemoSubject::kCat;
}

Result<std::vector<records::Record>> generateDemoRecords(long long count, const DemoOptions& o) {
  using R = Result<std::vector<records::Record>>;
  // Checked on the long long before count is narrowed to int or used to reserve memory.
  if (count < 0 || count > kMaxDemoCount) return R::failure("演示记录的条数只能是 0–" + std::to_string(kMaxDemoCount));
  // Calendar days are counted on the local date, not in 24-hour steps, so a
  // change of offset never moves a record to another day or clock time.
  CivilTime today = toLocal(o.now);
  std::int64_t todayNumber = daysFromCivil(today.year, today.month, today.day);
  std::vector<records::Record> out;
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < static_cast<int>(count); ++i) {
    // Three records share a day: 0 to 2 fall on today, 3 to 5 on yesterday. The day number is
    // turned into a plain calendar date here and becomes a moment only in fromLocal.
    CivilTime day = civilFromEpochMs((todayNumber - i / 3) * kDay);
    auto [hour, minute] = clockOf(i);
    auto occurred = fromLocal(day.year, day.month, day.day, hour, minute);
    // One date out of range fails the whole call; the records built so far are dropped.
    if (!occurred) return R::failure("演示记录的日期超出了可以记录的范围");
    bool bird = demoSubjectOf(i) == DemoSubject::kBird;

    records::Record r;
    r.id = demoId(i);
    r.content = contentOf(i);
    r.shu = i % 101;
    r.occurredAt = formatIsoTimestamp(*occurred);
    r.occurredPrecision = "minute";
    // Divides by 6 because the index itself, a multiple of 6, would reach only entries 0 and 2 of
    // the four.
    if (i % 6 == 0) r.derivation = std::string(pick(kDemoPhrases.derivation, i / 6));
    auto tag = [&r](const std::optional<std::string>& id, bool wanted) {
      // The search keeps an id given for two roles from being attached twice.
      if (id && wanted && std::find(r.tagIds.begin(), r.tagIds.end(), *id) == r.tagIds.end()) r.tagIds.push_back(*id);
    };
    tag(o.birdTag, bird && i % 3 == 0);
    // i % 7 of 0 or 1 selects the two earliest phrases in timeOfDay, and i % 3 == 0 the 06:40
    // clock time, so the tag agrees with both.
    tag(o.morningTag, i % 3 == 0 && (i % 7 == 0 || i % 7 == 1));
    tag(o.directionTag, bird && i % 5 == 0);
    if (i % 6 == 0) {
      if (!o.symbolIds.empty()) r.symbolIds.push_back(pickId(o.symbolIds, i));
      if (!o.guaIds.empty()) r.guaIds.push_back(pickId(o.guaIds, i));
    }
    // Creation times go back one minute per record from now, independent of the occurrence dates.
    r.createdAt = formatIsoTimestamp(o.now - static_cast<EpochMs>(i) * kMinute);
    r.updatedAt = r.createdAt;
    out.push_back(std::move(r));
  }
  return R::success(std::move(out));
}

DemoKnowledgeIds demoKnowledgeIds() {
  const auto& kb = knowledge::knowledgeLookups();
  DemoKnowledgeIds ids;
  for (auto name : kDemoSymbolNames)
    if (auto id = kb.symbolIdOf(name)) ids.symbolIds.push_back(*id);
  for (auto name : kDemoGuaNames)
    if (auto id = kb.guaIdOf(name)) ids.guaIds.push_back(*id);
  return ids;
}

}  // namespace veydra::core::datasets

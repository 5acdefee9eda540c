// The knowledge rules against the fixture tables shared with the interface,
// and the shipped document against the rules its tables promise.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "core/api/api.h"
#include "core/common/utf.h"
#include "core/knowledge/canonical_json.h"
#include "core/knowledge/knowledge_base.h"
#include "core/knowledge/reference.h"
#include "core/tests/fixtures.h"

namespace veydra::core::knowledge {
namespace {

// Loaded on first use and shared by the tests; each test reads its own table from it.
const Json& fixture() {
  static const Json f = testing::loadFixture("knowledge.json");
  return f;
}

const Json& content() { return knowledgeDocument()["content"]; }

// Placeholders of the shared table for what JSON text cannot carry.
Json withSpecials(const Json& v) {
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    const std::string marker(kCanonicalForeignKey);
    if (s == "§NaN") return Json(std::numeric_limits<double>::quiet_NaN());
    if (s == "§Infinity") return Json(std::numeric_limits<double>::infinity());
    if (s == "§-Infinity") return Json(-std::numeric_limits<double>::infinity());
    // "§" takes two bytes in UTF-8, so substr(2) leaves "function" or "bigint". canonicalJson
    // knows neither kind and must refuse it by name.
    if (s == "§function" || s == "§bigint") return Json{{marker, s.substr(2)}};
    if (s.rfind("§units:", 0) == 0) {
      Json units = Json::array();
      std::stringstream list(s.substr(std::string("§units:").size()));
      // The units are comma-separated hex: "§units:d800,0041" becomes [0xD800, 0x41].
      for (std::string unit; std::getline(list, unit, ',');) units.push_back(std::stoul(unit, nullptr, 16));
      return Json{{marker, "string"}, {"units", units}};
    }
    return v;
  }
  if (v.is_array()) {
    Json out = Json::array();
    for (const auto& e : v) out.push_back(withSpecials(e));
    return out;
  }
  if (v.is_object()) {
    // A "§units:" key stands for a key with lone surrogates: the object is sent as its member list.
    bool foreignKeys = false;
    // One such key is enough to send the whole object as a member list, because its other keys
    // have to be sorted together with it.
    for (auto it = v.begin(); it != v.end(); ++it) foreignKeys |= it.key().rfind("§units:", 0) == 0;
    if (foreignKeys) {
      Json members = Json::array();
      // Keys go through withSpecials as well: a plain key stays a text and a "§units:" key becomes
      // a string marker, the two key forms canonicalJson accepts.
      for (auto it = v.begin(); it != v.end(); ++it)
        members.push_back({withSpecials(Json(it.key())), withSpecials(it.value())});
      return Json{{std::string(kCanonicalForeignKey), "object"}, {"members", members}};
    }
    Json out = Json::object();
    for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = withSpecials(it.value());
    return out;
  }
  return v;
}

TEST(CanonicalJson, TextTable) {
  for (const Json& row : fixture()["canonicalText"]) {
    auto r = canonicalJsonOfText(row["text"].get<std::string>());
    // ASSERT, not EXPECT, because the next line dereferences the value, which is there only on
    // success.
    ASSERT_TRUE(r.ok) << row["text"] << ": " << r.error;
    EXPECT_EQ(*r.value, row["expected"].get<std::string>()) << row["text"];
  }
}

TEST(CanonicalJson, UnparsableTextAnswersTheParserMessage) {
  for (const Json& row : fixture()["canonicalErrors"]) {
    auto r = canonicalJsonOfText(row["text"].get<std::string>());
    EXPECT_FALSE(r.ok);
    // Compares a fragment of the message, so the wording around it may change without breaking the
    // table.
    EXPECT_NE(r.error.find(row["errorContains"].get<std::string>()), std::string::npos) << r.error;
  }
}

TEST(CanonicalJson, ValueTableThroughTheOperation) {
  for (const Json& row : fixture()["canonicalValue"]) {
    Json answer = callApi("canonicalJson", Json{{"value", withSpecials(row["value"])}});
    // callApi wraps the answer in an envelope of its own. Its `ok` is true even for refused
    // values, since the operation reports a refusal inside `value`.
    ASSERT_TRUE(answer["ok"].get<bool>()) << answer.dump();
    if (row.contains("error")) EXPECT_EQ(answer["value"], (Json{{"ok", false}, {"error", row["error"]}})) << row.dump();
    else EXPECT_EQ(answer["value"], (Json{{"ok", true}, {"text", row["expected"]}})) << row.dump();
  }
}

TEST(CanonicalJson, NegativeZeroAndNonFiniteValues) {
  EXPECT_EQ(*canonicalJson(Json(-0.0)).value, "0");
  // The refused number sits inside an array: one bad element fails the whole value, and the text
  // written before it is not returned.
  EXPECT_EQ(canonicalJson(Json::array({1, std::nan("")})).error, kCanonicalNotFinite);
  // Without the interface's markers an object with the marker key is plain data.
  Json plain = Json{{std::string(kCanonicalForeignKey), "nonfinite"}};
  EXPECT_EQ(*canonicalJson(plain).value, "{\"\\u0000canonicalJson\":\"nonfinite\"}");
}

TEST(CanonicalJson, DeepInputAnswersWithoutExhaustingTheStack) {
  // The depth comes from the fixture. A recursive step in sheltering, writing or decoding would
  // show here as a crash, not as a failed comparison.
  const std::size_t levels = fixture()["deepLevels"].get<std::size_t>();
  std::string arrays = std::string(levels, '[') + std::string(levels, ']');
  auto r = canonicalJsonOfText(arrays);
  ASSERT_TRUE(r.ok) << r.error;
  // Nested empty arrays are already canonical, so the output must equal the input.
  EXPECT_EQ(*r.value, arrays);

  std::string objects;
  // Two levels give {"k":{"k":1}}, which is canonical as well. Objects are tested apart from
  // arrays because they use the sorted member list.
  for (std::size_t i = 0; i < levels; ++i) objects += "{\"k\":";
  objects += "1" + std::string(levels, '}');
  auto o = canonicalJsonOfText(objects);
  ASSERT_TRUE(o.ok) << o.error;
  EXPECT_EQ(*o.value, objects);

  // Repeats the deep arrays through the operation, so that the answer's wrapping has to cope with
  // the length too.
  Json answer = callApi("canonicalJson", Json{{"text", arrays}});
  EXPECT_EQ(answer["value"]["text"], arrays);
}

TEST(KnowledgeLookups, Table) {
  for (const Json& row : fixture()["lookups"]) {
    std::string op = row["op"].get<std::string>();
    // The operation's name decides its argument: those ending in IdOf take a name, the others an
    // id.
    Json arg = op.ends_with("IdOf") ? Json{{"name", row["arg"]}} : Json{{"id", row["arg"]}};
    Json answer = callApi(op, arg);
    ASSERT_TRUE(answer["ok"].get<bool>()) << answer.dump();
    EXPECT_EQ(answer["value"], row["expected"]) << op << ' ' << row["arg"];
  }
}

TEST(KnowledgeLookups, KnownNamesCoverEveryRow) {
  const KnowledgeLookups& l = knowledgeLookups();
  EXPECT_EQ(l.knownSymbols().size(), 89u);
  // 8 trigrams and 64 hexagrams. A trigram short name that differed from the name would raise this
  // count.
  EXPECT_EQ(l.knownGuas().size(), 72u);  // a trigram's short name is its name
  // First and last entry together show that the list follows row order and is not sorted by name.
  EXPECT_EQ(l.knownGuas().front(), "乾");
  EXPECT_EQ(l.knownGuas().back(), "火水未济");
}

// Makes a damaged copy of the shipped document for one load check. `keep` cuts a table down to its
// first rows and `set` replaces top-level members; the shared document is not touched.
Json edited(const Json& row) {
  Json doc = knowledgeDocument();
  if (row.contains("keep"))
    for (auto it = row["keep"].begin(); it != row["keep"].end(); ++it) {
      Json& rows = doc["content"][it.key()];
      // With 8 kept rows of palace the ninth is erased, and the check must then report 8 where 9
      // are expected.
      rows.erase(rows.begin() + it.value().get<std::ptrdiff_t>(), rows.end());
    }
  if (row.contains("set"))
    for (auto it = row["set"].begin(); it != row["set"].end(); ++it) doc[it.key()] = it.value();
  return doc;
}

TEST(KnowledgeLoadChecks, RunInTheirOrder) {
  for (const Json& row : fixture()["loadChecks"]) {
    // Each damaged copy is checked directly and through the operation, and both must give the same
    // message.
    EXPECT_EQ(checkKnowledgeBase(edited(row)), row["expected"].get<std::string>()) << row["note"];
    Json answer = callApi("checkKnowledgeBase", Json{{"document", edited(row)}});
    EXPECT_EQ(answer["value"], row["expected"]) << row["note"];
  }
}

TEST(KnowledgeLoadChecks, SurviveDocumentsOfAnyShape) {
  EXPECT_EQ(checkKnowledgeBase(Json(nullptr)), "公共知识库格式不符：期望 jiugong-public-kb，实际 undefined");
  // The format passes but `content` is a number, so the first table counts 0 rows and its message
  // is given without an exception.
  EXPECT_EQ(checkKnowledgeBase(Json{{"kb_format", "jiugong-public-kb"}, {"content", 3}}),
            "公共知识库 palace 应为 9 条，实际 0");
}

TEST(KnowledgeIntegrity, ComparesTrimmedAndWithoutCase) {
  std::array<std::uint8_t, 32> bytes{};
  // Steps of 8 from 1 to 249, so the bytes are all different. The small first ones, 01 and 09,
  // would expose a missing leading zero.
  for (std::size_t i = 0; i < 32; ++i) bytes[i] = static_cast<std::uint8_t>(i * 8 + 1);
  std::string digest = formatContentDigest(bytes);
  EXPECT_EQ(digest, "sha256:0109111921293139414951596169717981899199a1a9b1b9c1c9d1d9e1e9f1f9");
  std::string upper = digest;
  // Uppercases the "sha256:" prefix too, so the comparison has to ignore case there as well as in
  // the digits.
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(integrityOf(upper, digest), KbIntegrity::kOk);
  EXPECT_EQ(integrityOf(" " + digest + " \n", digest), KbIntegrity::kOk);
  std::string changed = digest;
  // The last digit was 9 (the final byte is f9), so exactly one character differs.
  changed.back() = '8';
  EXPECT_EQ(integrityOf(changed, digest), KbIntegrity::kMismatch);
  Json answer = callApi("knowledgeIntegrity", Json{{"checksum", upper}, {"digest", bytes}});
  EXPECT_EQ(answer["value"], (Json{{"state", "ok"}, {"computed", digest}}));
}

// --- the shipped document ---

TEST(ShippedDocument, HeaderAndTables) {
  const Json& doc = knowledgeDocument();
  std::vector<std::string> keys;
  for (auto it = doc.begin(); it != doc.end(); ++it) keys.push_back(it.key());
  // Compared as a list, so a member that moved fails just like one that is missing or new.
  EXPECT_EQ(keys, (std::vector<std::string>{"kb_format", "kb_version", "kb_name", "released_at", "source", "license",
                                            "counts", "checksum", "content"}));
  EXPECT_EQ(doc["kb_name"], "九宫八卦公共知识库");
  EXPECT_EQ(doc["released_at"], "2026-10-21");
  EXPECT_EQ(checkKnowledgeBase(doc), "");
  std::vector<std::string> tables;
  for (auto it = content().begin(); it != content().end(); ++it) tables.push_back(it.key());
  EXPECT_EQ(tables, (std::vector<std::string>{"palace", "gua", "symbol", "symbol_gua", "alias"}));
  // `counts` repeats the size of tables in `content`; a row added without updating it is caught
  // here.
  for (auto it = doc["counts"].begin(); it != doc["counts"].end(); ++it)
    EXPECT_EQ(content()[it.key()].size(), it.value().get<std::size_t>()) << it.key();
  EXPECT_TRUE(doc["checksum"].get<std::string>().starts_with("sha256:"));
  // 7 characters of prefix and two hex digits for each of the 32 bytes.
  EXPECT_EQ(doc["checksum"].get<std::string>().size(), 7u + 64u);
}

TEST(ShippedDocument, EveryTimestampAndBuiltinMark) {
  for (const char* table : {"gua", "symbol", "alias"})
    for (const Json& row : content()[table]) {
      EXPECT_EQ(row["created_at"], "2026-10-21T00:00:00+08:00");
      if (row.contains("updated_at")) {
        EXPECT_EQ(row["updated_at"], "2026-10-21T00:00:00+08:00");
      }
      EXPECT_EQ(row["is_builtin"], 1);
      // Alias rows are the exception: they have a creation time and the builtin mark, but neither
      // an update time nor a builtin version.
      if (std::string(table) != "alias") {
        EXPECT_EQ(row["builtin_version"], 1);
      } else EXPECT_FALSE(row.contains("updated_at") || row.contains("builtin_version"));
    }
}

TEST(ShippedDocument, TrigramsAndPalacesPointAtEachOther) {
  const Json& palaces = content()["palace"];
  std::vector<std::string> order;
  for (int i = 0; i < 8; ++i) {
    const Json& t = content()["gua"][i];
    order.push_back(t["id"]);
    EXPECT_EQ(t["kind"], "bagua");
    EXPECT_EQ(t["short_name"], t["name"]);
    // Palace ids start at 1 and the array at 0: the trigram of palace 6 is checked against index
    // 5. The loop over ids further down confirms that the rows lie in id order.
    const Json& p = palaces[t["palace_id"].get<int>() - 1];
    EXPECT_EQ(p["gua_id"], t["id"]);
    EXPECT_EQ(p["direction"], t["direction"]);
    EXPECT_EQ(p["element"], t["element"]);
    EXPECT_EQ(p["name"], t["name"]);
    std::u16string symbol = toUtf16(t["symbol"].get<std::string>());
    EXPECT_EQ(symbol.size(), 1u);
    // The trigram characters follow one another in Unicode, so seq 1 must be U+2630 and each later
    // seq one code point further.
    EXPECT_EQ(symbol[0], 0x2630 + t["seq"].get<int>() - 1);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"ba.qian", "ba.kun", "ba.zhen", "ba.xun", "ba.kan", "ba.li", "ba.gen",
                                             "ba.dui"}));
  for (int i = 0; i < 9; ++i) EXPECT_EQ(palaces[i]["id"], i + 1);
  // Nine palaces share eight trigrams; the one in the middle, id 5, has none.
  EXPECT_TRUE(palaces[4]["gua_id"].is_null());
  for (const Json& p : palaces) EXPECT_TRUE(p["yuan"].is_null());
}

TEST(ShippedDocument, HexagramNamesFollowTheirTrigrams) {
  std::map<std::string, Json> byId;
  for (const Json& g : content()["gua"]) byId[g["id"]] = g;
  for (int seq = 1; seq <= 64; ++seq) {
    // The eight trigrams come first in the table, so hexagram 1 is at index 8 and hexagram 3 at
    // index 10.
    const Json& h = content()["gua"][7 + seq];
    char id[16];
    std::snprintf(id, sizeof id, "hx.%04d", seq);
    EXPECT_EQ(h["id"], id);
    EXPECT_EQ(h["seq"], seq);
    const Json& up = byId[h["upper_gua_id"]];
    const Json& low = byId[h["lower_gua_id"]];
    // A doubled trigram is named short name, 为, nature image, as in 乾为天. Any other takes the upper
    // image, the lower image and then the short name: 水 over 雷 with 屯 gives 水雷屯.
    std::string expected = up["id"] == low["id"]
                               ? h["short_name"].get<std::string>() + "为" + up["nature_image"].get<std::string>()
                               : up["nature_image"].get<std::string>() + low["nature_image"].get<std::string>() +
                                     h["short_name"].get<std::string>();
    EXPECT_EQ(h["name"], expected);
    // Hexagram characters are consecutive too: seq 1 is U+4DC0 and seq 64 is U+4DFF.
    EXPECT_EQ(toUtf16(h["symbol"].get<std::string>())[0], 0x4DC0 + seq - 1);
    EXPECT_TRUE(h["keywords"].empty());
    EXPECT_TRUE(h["brief"].is_null() && h["palace_id"].is_null() && h["nature_image"].is_null());
  }
  EXPECT_EQ(content()["gua"][10]["name"], "水雷屯");
  EXPECT_EQ(content()["gua"][10]["upper_gua_id"], "ba.kan");
  EXPECT_EQ(content()["gua"][10]["lower_gua_id"], "ba.zhen");
}

TEST(ShippedDocument, SymbolsAndTheirLinks) {
  const Json& symbols = content()["symbol"];
  std::map<std::string, int> categories;
  int withSub = 0;
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    char id[32];
    // Numbers are padded to three digits, so index 0 is sym.001 and comparing ids as text gives
    // numeric order. The check of link order below relies on that.
    std::snprintf(id, sizeof id, "sym.%03zu", i + 1);
    EXPECT_EQ(symbols[i]["id"], id);
    ++categories[symbols[i]["category"]];
    // Adds 1 for each symbol that has a sub-category; the total is checked after the loop.
    withSub += !symbols[i]["sub_category"].is_null();
    EXPECT_TRUE(symbols[i]["keywords"].empty() && symbols[i]["image_path"].is_null());
    EXPECT_EQ(symbols[i]["use_count"], 0);
  }
  EXPECT_EQ(categories.size(), 10u);
  EXPECT_EQ(withSub, 7);
  EXPECT_EQ(symbols[87]["brief"], "洛书九宫数：坎一、坤二、震三、巽四、中五、乾六、兑七、艮八、离九。");
  EXPECT_EQ(symbols[88]["brief"], "五行与八卦的桥接：金→乾兑、木→震巽、水→坎、火→离、土→坤艮。");

  std::map<std::string, std::vector<const Json*>> links;
  std::set<std::string> pairs;
  std::string previous;
  for (const Json& l : content()["symbol_gua"]) {
    std::string s = l["symbol_id"];
    // Links must be grouped by symbol in id order; a symbol that turned up again later would make
    // its id smaller than `previous`.
    EXPECT_LE(previous, s);
    previous = s;
    EXPECT_TRUE(l["gua_id"].get<std::string>().starts_with("ba."));
    // insert answers false for a pair already seen, so a repeated link between a symbol and a gua
    // fails.
    EXPECT_TRUE(pairs.insert(s + ">" + l["gua_id"].get<std::string>()).second);
    if (!links[s].empty()) {
      // Within one symbol the weights may stay equal or fall, so its heaviest link comes first.
      EXPECT_GE(links[s].back()->at("weight").get<int>(), l["weight"].get<int>());
    }
    // The pointers refer to rows of the built-in document, which lives for the whole process.
    links[s].push_back(&l);
  }
  EXPECT_EQ(links.size(), 89u);
  std::map<std::size_t, int> bySize;
  int principal = 0;
  for (auto& [id, list] : links) {
    ++bySize[list.size()];
    int heavy = 0;
    // Weight 3 marks a principal link. A symbol may have one at most; 58 of the 89 have one and 31
    // have none.
    for (auto* l : list) heavy += l->at("weight") == 3;
    EXPECT_LE(heavy, 1) << id;
    principal += heavy;
  }
  // Number of links mapped to number of symbols: 47 + 39 + 1 + 2 makes the 89 symbols, with 144
  // links between them.
  EXPECT_EQ(bySize, (std::map<std::size_t, int>{{1, 47}, {2, 39}, {3, 1}, {8, 2}}));
  EXPECT_EQ(principal, 58);
  EXPECT_EQ(*links["sym.001"][0],
            (Json{{"symbol_id", "sym.001"}, {"gua_id", "ba.qian"}, {"weight", 3}, {"note", "乾为天"}}));
  EXPECT_EQ(links["sym.002"][1]->at("note"), "高地属艮");
  EXPECT_EQ(*links["sym.088"][0],
            (Json{{"symbol_id", "sym.088"}, {"gua_id", "ba.kan"}, {"weight", 1}, {"note", "坎一"}}));
  EXPECT_EQ(*links["sym.089"][0],
            (Json{{"symbol_id", "sym.089"}, {"gua_id", "ba.qian"}, {"weight", 1}, {"note", "金"}}));
}

TEST(ShippedDocument, AliasesInThreeRuns) {
  const Json& aliases = content()["alias"];
  for (std::size_t i = 0; i < aliases.size(); ++i) {
    char id[32];
    std::snprintf(id, sizeof id, "al.%04zu", i + 1);
    EXPECT_EQ(aliases[i]["id"], id);
    EXPECT_EQ(aliases[i]["norm"], aliases[i]["term"]);
  }
  std::set<std::string> synonymTargets;
  std::string previous;
  // The first run, indexes 0 to 154, holds the symbol synonyms, ordered by target id.
  for (std::size_t i = 0; i < 155; ++i) {
    EXPECT_EQ(aliases[i]["kind"], "synonym");
    EXPECT_EQ(aliases[i]["target_type"], "symbol");
    EXPECT_EQ(aliases[i]["weight"], 1);
    EXPECT_LE(previous, aliases[i]["target_id"].get<std::string>());
    previous = aliases[i]["target_id"];
    synonymTargets.insert(previous);
  }
  // 85 of the 89 symbols have a synonym; the four without one are named in the next check.
  EXPECT_EQ(synonymTargets.size(), 85u);
  for (const char* bare : {"sym.030", "sym.034", "sym.036", "sym.037"}) EXPECT_FALSE(synonymTargets.count(bare));
  EXPECT_EQ(aliases[0]["term"], "天空");
  EXPECT_EQ(aliases[1]["term"], "苍穹");
  std::vector<std::string> qian;
  // The second run, 155 to 192, belongs to the trigrams. It starts with the five aliases of 乾,
  // whose weights range from 1.2 for the first to 0.8 for the last.
  for (std::size_t i = 155; i < 160; ++i) qian.push_back(aliases[i]["term"]);
  EXPECT_EQ(qian, (std::vector<std::string>{"天", "乾卦", "金", "西北", "6"}));
  EXPECT_EQ(aliases[155]["weight"], 1.2);
  EXPECT_EQ(aliases[159]["weight"], 0.8);
  EXPECT_EQ(aliases[192]["target_id"], "ba.dui");
  for (std::size_t i = 193; i < 257; ++i) {
    // The third run has one short name per hexagram in table order: alias 193 goes with gua index
    // 8 and alias 256 with index 71.
    const Json& h = content()["gua"][8 + (i - 193)];
    EXPECT_EQ(aliases[i]["kind"], "abbr");
    EXPECT_EQ(aliases[i]["target_id"], h["id"]);
    EXPECT_EQ(aliases[i]["term"], h["short_name"]);
    EXPECT_EQ(aliases[i]["weight"], 1.2);
  }
  std::map<std::string, int> terms;
  for (const Json& a : aliases) ++terms[a["term"]];
  std::set<std::string> repeated;
  for (auto& [t, n] : terms)
    if (n > 1) repeated.insert(t);
  // A term alone does not identify its target. Exactly these four occur more than once, so a new
  // clash, or the loss of one of these, fails.
  EXPECT_EQ(repeated, (std::set<std::string>{"金", "土", "木", "鼎"}));
}

// The rows the tables are written out in, word for word.
TEST(ShippedDocument, RowsAsWrittenOut) {
  const Json& tables = fixture()["documentTables"];
  const Json& palaces = content()["palace"];
  ASSERT_EQ(palaces.size(), tables["palaces"].size());
  for (std::size_t i = 0; i < palaces.size(); ++i) EXPECT_EQ(palaces[i], tables["palaces"][i]) << "palace " << i + 1;
  for (std::size_t i = 0; i < 8; ++i) {
    const Json& row = content()["gua"][i];
    const Json& expected = tables["trigrams"][i];
    // Walks the members the fixture lists, so a trigram row may have others that are not compared
    // here.
    for (auto it = expected.begin(); it != expected.end(); ++it)
      EXPECT_EQ(row[it.key()], it.value()) << row["id"] << " " << it.key();
  }
  for (std::size_t i = 0; i < 64; ++i)
    EXPECT_EQ(content()["gua"][8 + i]["name"], tables["hexagramNames"][i]) << "hexagram " << i + 1;
  // Runs on across the groups, so symbols must be stored category by category in the fixture's
  // order.
  std::size_t next = 0;
  for (const Json& group : tables["symbolsByCategory"])
    for (const Json& name : group["names"]) {
      const Json& row = content()["symbol"][next++];
      EXPECT_EQ(row["name"], name);
      EXPECT_EQ(row["category"], group["category"]) << name;
      const Json& sub = tables["subCategories"];
      // A symbol the fixture gives no sub-category must hold null, not an empty text or a missing
      // meaning.
      EXPECT_EQ(row["sub_category"],
                sub.contains(name.get<std::string>()) ? sub[name.get<std::string>()] : Json(nullptr))
          << name;
    }
  // Every row must have been used, which catches extra symbols after the last group.
  EXPECT_EQ(next, content()["symbol"].size());
}

// --- what the reference screen shows ---

TEST(Reference, DerivedKeywordsAndExplanation) {
  // Hexagram 3, 水雷屯, with 坎 above and 震 below.
  const Json& zhun = content()["gua"][10];
  EXPECT_EQ(derivedKeywords(knowledgeDocument(), zhun),
            (std::vector<std::string>{"水", "沟渎", "隐伏", "矫輮", "弓轮", "加忧", "心病", "耳痛"}));
  EXPECT_EQ(guaExplanation(knowledgeDocument(), zhun), "上坎（水）下震（雷）；水、沟渎、隐伏在上，雷、龙、玄黄在下。");
  // A row that has its own brief is explained by it; the composed sentence above is for a hexagram
  // whose brief is null.
  EXPECT_EQ(guaExplanation(knowledgeDocument(), content()["gua"][0]), content()["gua"][0]["brief"]);
  Json lone = zhun;
  // An upper id that matches no row must give the placeholder, not half a sentence.
  lone["upper_gua_id"] = "ba.none";
  EXPECT_EQ(guaExplanation(knowledgeDocument(), lone), "（暂无）");
  // A doubled hexagram keeps each keyword once.
  EXPECT_EQ(derivedKeywords(knowledgeDocument(), content()["gua"][8]).size(), 8u);
  Json entries = referenceEntries(knowledgeDocument());
  // Palace 5 has no trigram to describe it, so its text is pinned separately.
  EXPECT_EQ(entries["palaces"][4]["brief"], "中央 · 土");
  EXPECT_EQ(entries["gua"][10]["upperLower"], "坎 上 · 震 下");
  EXPECT_EQ(entries["gua"][0]["nature"], "天 · 西北 · 金");
  // The null brief of a hexagram reaches the screen as an empty text.
  EXPECT_EQ(entries["gua"][10]["brief"], "");
}

TEST(Reference, SearchScoresAndOrder) {
  std::vector<ReferenceFigureText> figures = {
      {"fig.xiangwei", "相位图 · 三观界形法术数图", "手绘参考稿 · 天 / 地 / 人 · 形法术数", "参考稿"}};
  // Flattens each hit to kind:id:name:score, so one comparison covers which hits come, their order
  // and their scores.
  auto brief = [&](std::string_view q) {
    std::vector<std::string> out;
    for (auto& h : referenceSearch(knowledgeDocument(), q, figures))
      out.push_back(h.kind + ":" + h.id + ":" + h.name + ":" + std::to_string(h.score));
    return out;
  };
  EXPECT_EQ(brief("乾"), (std::vector<std::string>{"palace:6:乾宫:5", "bagua:ba.qian:乾:5", "hexagram:hx.0001:乾为天:5",
                                                   "bagua:ba.li:离:1"}));
  // The blanks around the query are ignored, and palace 6 is not found by its number.
  EXPECT_EQ(brief(" 6 "), (std::vector<std::string>{"bagua:ba.qian:乾:1"}));
  EXPECT_EQ(brief("东南"), (std::vector<std::string>{"palace:4:巽宫:1", "bagua:ba.xun:巽:1"}));
  EXPECT_EQ(brief("相位"), (std::vector<std::string>{"figure:fig.xiangwei:相位图 · 三观界形法术数图:3"}));
  // A query of blanks matches nothing, rather than everything.
  EXPECT_TRUE(brief("   ").empty());
  auto water = referenceSearch(knowledgeDocument(), "水", figures);
  ASSERT_FALSE(water.empty());
  EXPECT_EQ(water[0].id, "ba.kan");
  EXPECT_EQ(water[0].score, 5);
  EXPECT_EQ(water[1].score, 3);
  EXPECT_EQ(water[1].meta, "坎上 · 震下");
  // The flag needs palace 1 to be among the hits as well as to score 1; an EXPECT inside the loop
  // alone would pass if the palace were missing.
  bool palaceScoresOne = false;
  for (auto& h : water)
    if (h.kind == "palace" && h.id == "1") palaceScoresOne = h.score == 1;
  EXPECT_TRUE(palaceScoresOne);
}

}  // namespace
}  // namespace veydra::core::knowledge

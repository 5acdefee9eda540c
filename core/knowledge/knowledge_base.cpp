/*
 * Parses the built-in document once, checks its shape, builds lookup tables from it and compares
 * content digests. knowledgeLookups draws on knowledgeDocument, so the first use of either
 * triggers the parse, and both results then live as long as the process. Loading does not run
 * checkKnowledgeBase; a caller has to ask for it. The digest bytes come from outside, and the code
 * here only formats and compares them.
 */
#include "core/knowledge/knowledge_base.h"

#include <algorithm>
#include <cctype>

#include "core/common/utf.h"

namespace veydra::core::knowledge {
namespace {

// A missing table, or one that is not an array, counts as 0 rows, which lets the load checks
// report it as a wrong count.
std::size_t rowCount(const Json& content, const char* table) {
  if (!content.is_object() || !content.contains(table) || !content[table].is_array()) return 0;
  return content[table].size();
}

// Tests the type before reading, so an absent or non-text member becomes an empty string and
// nothing is thrown.
std::string textMember(const Json& row, const char* name) {
  if (!row.is_object() || !row.contains(name) || !row[name].is_string()) return {};
  return row[name].get<std::string>();
}

std::string lowered(std::string_view text) {
  std::string out(trimJs(text));
  // The lambda takes unsigned char because std::tolower is undefined for negative values.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

const Json& knowledgeDocument() {
  static const Json document = [] {
    auto parsed = parseJson(knowledgeDocumentText());
    // If parsing fails the document is an empty object, which checkKnowledgeBase reports as format
    // "undefined".
    return parsed ? *parsed : Json::object();
  }();
  return document;
}

std::string checkKnowledgeBase(const Json& document) {
  // A format that is not a string is shown as its JSON text, so the number 3 appears as 3 in the
  // message.
  std::string found = document.is_object() && document.contains("kb_format")
                          ? (document["kb_format"].is_string() ? document["kb_format"].get<std::string>()
                                                               : document["kb_format"].dump())
                          : "undefined";
  if (found != kKnowledgeFormat) return "公共知识库格式不符：期望 " + std::string(kKnowledgeFormat) + "，实际 " + found;
  const Json empty = Json::object();
  const Json& content = document.contains("content") ? document["content"] : empty;
  struct Expected {
    const char* table;
    std::size_t rows;
  };
  // The order decides which message is given when several tables are wrong: palace before gua, and
  // the symbol count after both.
  for (Expected e : {Expected{"palace", 9}, Expected{"gua", 72}}) {
    std::size_t actual = rowCount(content, e.table);
    if (actual != e.rows)
      return "公共知识库 " + std::string(e.table) + " 应为 " + std::to_string(e.rows) + " 条，实际 " +
             std::to_string(actual);
  }
  if (std::size_t symbols = rowCount(content, "symbol"); symbols < 80)
    return "公共知识库象库应 ≥ 80 条，实际 " + std::to_string(symbols);
  // Looks at the prefix only; whether the digest matches is a matter for integrityOf.
  if (textMember(document, "checksum").rfind("sha256:", 0) != 0) return "公共知识库缺少校验和";
  return {};
}

// Where rows repeat an id or a name the first one wins, because emplace does not overwrite.
// `empty` must live through the whole constructor, since `table` may return a reference to it.
KnowledgeLookups::KnowledgeLookups(const Json& document) {
  const Json empty = Json::array();
  auto table = [&](const char* name) -> const Json& {
    if (!document.contains("content") || !document["content"].contains(name)) return empty;
    return document["content"][name];
  };
  for (const Json& row : table("symbol")) {
    std::string id = textMember(row, "id"), name = textMember(row, "name");
    symbolNames_.emplace(id, name);
    // A name enters the known list only when it is new to the map, so the list has no duplicates
    // and keeps row order.
    if (symbolIds_.emplace(name, id).second) knownSymbols_.push_back(name);
  }
  for (const Json& row : table("gua")) {
    std::string id = textMember(row, "id"), name = textMember(row, "name");
    guaNames_.emplace(id, name);
    if (guaIds_.emplace(name, id).second) knownGuas_.push_back(name);
    if (textMember(row, "kind") == "bagua") {
      std::string shortName = textMember(row, "short_name");
      // A trigram whose short name equals its name fails this emplace and is not listed twice.
      if (!shortName.empty() && guaIds_.emplace(shortName, id).second) knownGuas_.push_back(shortName);
    }
  }
}

namespace {
// The transparent std::less<> lets the map be searched by string_view without building a string.
std::optional<std::string> find(const std::map<std::string, std::string, std::less<>>& map, std::string_view key) {
  auto it = map.find(key);
  if (it == map.end()) return std::nullopt;
  return it->second;
}
}  // namespace

std::optional<std::string> KnowledgeLookups::symbolName(std::string_view id) const { return find(symbolNames_, id); }
std::optional<std::string> KnowledgeLookups::guaName(std::string_view id) const { return find(guaNames_, id); }
std::optional<std::string> KnowledgeLookups::symbolIdOf(std::string_view name) const { return find(symbolIds_, name); }
std::optional<std::string> KnowledgeLookups::guaIdOf(std::string_view name) const { return find(guaIds_, name); }

const KnowledgeLookups& knowledgeLookups() {
  static const KnowledgeLookups lookups(knowledgeDocument());
  return lookups;
}

std::string_view integrityName(KbIntegrity state) {
  switch (state) {
    case KbIntegrity::kOk: return "ok";
    case KbIntegrity::kMismatch: return "mismatch";
    case KbIntegrity::kUnverifiable: return "unverifiable";
  }
  return "unverifiable";
}

std::string formatContentDigest(const std::array<std::uint8_t, 32>& digest) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "sha256:";
  // High nibble first, two digits per byte: 0x09 becomes "09", and the whole text has 7 + 64
  // characters.
  for (std::uint8_t b : digest) {
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
  }
  return out;
}

KbIntegrity integrityOf(std::string_view storedChecksum, std::string_view computedDigest) {
  return lowered(storedChecksum) == lowered(computedDigest) ? KbIntegrity::kOk : KbIntegrity::kMismatch;
}

}  // namespace veydra::core::knowledge

// The knowledge rules by name, for the interface and the fixture tables.
#include "core/api/api.h"
#include "core/knowledge/canonical_json.h"
#include "core/knowledge/knowledge_base.h"
#include "core/knowledge/reference.h"

namespace veydra::core::knowledge {
namespace {

Json optionalText(const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); }

// Dereferences every answer unchecked, so each key must be known to the table that `find` reads.
// The callers keep this by taking ids from the rows the tables were built from, or names from the
// known lists.
Json mapOf(const KnowledgeLookups& l, const std::vector<std::string>& keys,
           std::optional<std::string> (KnowledgeLookups::*find)(std::string_view) const) {
  Json out = Json::object();
  for (const auto& k : keys) out[k] = *(l.*find)(k);
  return out;
}

}  // namespace

// Fills the table with one handler per operation name. Handlers take their arguments as one JSON
// object, and most only translate between JSON and the typed functions of this namespace.
void registerApi(ApiTable& t) {
  t["knowledgeDocument"] = [](const Json&) { return knowledgeDocument(); };
  // "" or the message of the first failed load check; the built-in document
  // unless `document` is given.
  t["checkKnowledgeBase"] = [](const Json& a) {
    // Without `document` the built-in one is checked, so a call with no arguments is a self-check.
    if (a.is_object() && a.contains("document")) return Json(checkKnowledgeBase(a["document"]));
    return Json(checkKnowledgeBase(knowledgeDocument()));
  };
  // {"value": …} (with the interface's markers) or {"text": "…"}; answers
  // {"ok":true,"text":…} or {"ok":false,"error":…}.
  t["canonicalJson"] = [](const Json& a) {
    // `value` wins when both are given. Markers are honoured only in this form, not in `text`.
    Result<std::string> r = a.is_object() && a.contains("text") && !a.contains("value")
                                ? canonicalJsonOfText(textArg(a, "text"))
                                : canonicalJson(requireArg(a, "value"), true);
    // A refusal is an ordinary answer, so the caller finds it inside the operation's result and
    // not as a failed call.
    if (!r.ok) return Json{{"ok", false}, {"error", r.error}};
    return Json{{"ok", true}, {"text", *r.value}};
  };
  // An id without a row answers null, as do the three operations below for an unknown id or name.
  t["symbolName"] = [](const Json& a) { return optionalText(knowledgeLookups().symbolName(textArg(a, "id"))); };
  t["guaName"] = [](const Json& a) { return optionalText(knowledgeLookups().guaName(textArg(a, "id"))); };
  t["symbolIdOf"] = [](const Json& a) { return optionalText(knowledgeLookups().symbolIdOf(textArg(a, "name"))); };
  t["guaIdOf"] = [](const Json& a) { return optionalText(knowledgeLookups().guaIdOf(textArg(a, "name"))); };
  // Every table at once, for the interface to keep for the run.
  t["knowledgeLookups"] = [](const Json&) {
    const KnowledgeLookups& l = knowledgeLookups();
    Json symbolIds = Json::array(), guaIds = Json::array();
    // Ids are read from the document because KnowledgeLookups lists its names but not its ids.
    for (const Json& row : knowledgeDocument()["content"]["symbol"]) symbolIds.push_back(row["id"]);
    for (const Json& row : knowledgeDocument()["content"]["gua"]) guaIds.push_back(row["id"]);
    return Json{{"symbolNames", mapOf(l, symbolIds.get<std::vector<std::string>>(), &KnowledgeLookups::symbolName)},
                {"guaNames", mapOf(l, guaIds.get<std::vector<std::string>>(), &KnowledgeLookups::guaName)},
                {"symbolIds", mapOf(l, l.knownSymbols(), &KnowledgeLookups::symbolIdOf)},
                {"guaIds", mapOf(l, l.knownGuas(), &KnowledgeLookups::guaIdOf)},
                {"knownSymbols", l.knownSymbols()},
                {"knownGuas", l.knownGuas()}};
  };
  // The integrity state from the platform's digest bytes (32 numbers).
  t["knowledgeIntegrity"] = [](const Json& a) {
    const Json& bytes = requireArg(a, "digest");
    // The length is checked before the copy below, which indexes all 32 positions.
    if (!bytes.is_array() || bytes.size() != 32) throw ApiArgumentError("digest must list 32 bytes");
    std::array<std::uint8_t, 32> digest{};
    for (std::size_t i = 0; i < 32; ++i) digest[i] = bytes[i].get<std::uint8_t>();
    std::string computed = formatContentDigest(digest);
    // The hash itself is computed by the caller; this side formats the bytes and compares.
    // `computed` is returned too, so a mismatch can be shown.
    return Json{{"state", integrityName(integrityOf(textArg(a, "checksum"), computed))}, {"computed", computed}};
  };
  t["referenceEntries"] = [](const Json&) {
    // Built on the first call and copied out afterwards, which is enough because the built-in
    // document does not change during the run.
    static const Json entries = referenceEntries(knowledgeDocument());
    return entries;
  };
  t["referenceSearch"] = [](const Json& a) {
    std::vector<ReferenceFigureText> figures;
    // Figures are optional, and a field missing from one becomes an empty text.
    if (a.contains("figures"))
      for (const Json& f : a["figures"])
        figures.push_back({f.value("id", ""), f.value("title", ""), f.value("subtitle", ""), f.value("caption", "")});
    Json out = Json::array();
    for (const auto& h : referenceSearch(knowledgeDocument(), textArg(a, "query"), figures))
      out.push_back({{"kind", h.kind}, {"id", h.id}, {"name", h.name}, {"meta", h.meta}, {"score", h.score}});
    return out;
  };
}

}  // namespace veydra::core::knowledge

/*
 * Turns checked import rows into a plan of records to insert and update, without writing to a
 * store. Tag names are gathered first so that a name-to-id map can be passed back in when the rows
 * are resolved to id lists. Replace mode then inserts each incoming record, while merge mode looks
 * for a match by id, then by content, number and occurrence. Records already planned for insertion
 * join the same lookups, so later rows can match them.
 */
#include "core/exchange/import_writes.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "core/exchange/import_messages.h"
#include "core/knowledge/canonical_json.h"

namespace veydra::core::exchange {
namespace {

// The set and the vector must belong to the same list. The set takes its own copy, which leaves
// `id` free to be moved afterwards.
void addOnce(std::vector<std::string>& ids, std::unordered_set<std::string>& seen, std::string id) {
  if (seen.insert(id).second) ids.push_back(std::move(id));
}

// content, number and occurrence; a missing occurrence is a value of its own,
// and 7 and 7.0 are one number, as in JavaScript.
std::string identityKey(std::string_view content, const Json& shu, const std::optional<std::string>& occurredAt) {
  // The NUL bytes keep the parts apart, so digits at the end of the content don't run into the
  // number. The prefixes keep kinds apart: the number 7 gives `7`, the string "7" gives `~"7"`,
  // and a missing occurrence gives `-`, which no present one can equal because it starts with `=`.
  std::string key(content);
  key += '\0';
  key += shu.is_number() ? knowledge::javascriptNumberText(shu.get<double>()) : "~" + toCompactJson(shu);
  key += '\0';
  key += occurredAt ? "=" + *occurredAt : "-";
  return key;
}

// Takes copies so that sorting leaves the callers' lists alone. Order is ignored but repeats
// count: a, b equals b, a, while a, a, b does not equal a, b.
bool sameCollection(std::vector<std::string> a, std::vector<std::string> b) {
  if (a.size() != b.size()) return false;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

// Ids and the created and updated times are left out, so a row matched by content under another id
// can still count as unchanged.
bool same(const records::Record& r, const IncomingRecord& in) {
  return r.content == in.content && r.source == in.source && r.shu.is_number() &&
         r.shu.get<double>() == static_cast<double>(in.shu) && r.occurredAt == in.occurredAt &&
         r.occurredPrecision == in.occurredPrecision && r.derivation == in.derivation && r.deletedAt == in.deletedAt &&
         sameCollection(r.tagIds, in.tagIds) && sameCollection(r.symbolIds, in.symbolIds) &&
         sameCollection(r.guaIds, in.guaIds);
}

// Leaves id, createdAt and updatedAt to the caller: an update keeps the stored id and creation
// time even when the row carries a different id.
void takeFields(records::Record& r, const IncomingRecord& in) {
  r.content = in.content;
  r.source = in.source;
  r.shu = in.shu;
  r.occurredAt = in.occurredAt;
  r.occurredPrecision = in.occurredPrecision;
  r.derivation = in.derivation;
  r.tagIds = in.tagIds;
  r.symbolIds = in.symbolIds;
  r.guaIds = in.guaIds;
  r.deletedAt = in.deletedAt;
}

records::Record newRecord(const IncomingRecord& in, std::string_view nowIso,
                          const std::function<std::string()>& newId) {
  records::Record r;
  r.id = in.id ? *in.id : newId();
  takeFields(r, in);
  r.createdAt = std::string(nowIso);
  r.updatedAt = std::string(nowIso);
  return r;
}

std::string count(std::size_t n) { return std::to_string(n); }

}  // namespace

std::string_view modeName(ImportMode mode) { return mode == ImportMode::kMerge ? "merge" : "replace"; }

std::optional<ImportMode> modeNamed(std::string_view name) {
  if (name == "merge") return ImportMode::kMerge;
  if (name == "replace") return ImportMode::kReplace;
  return std::nullopt;
}

std::vector<std::string> importTagNames(const std::vector<ImportRow>& rows) {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  for (const auto& row : rows)
    for (const auto& name : row.tags) addOnce(names, seen, name);
  return names;
}

std::vector<IncomingRecord> resolveImportRows(const std::vector<ImportRow>& rows,
                                              const std::map<std::string, std::string, std::less<>>& tagIds,
                                              const knowledge::KnowledgeLookups& knowledge) {
  std::vector<IncomingRecord> out;
  out.reserve(rows.size());
  for (const auto& row : rows) {
    IncomingRecord in{row.id,         row.content, row.source, row.shu, row.occurredAt, row.occurredPrecision,
                      row.derivation, {},          {},         {},      row.deletedAt};
    // Repeats are judged by id, not by name, so two names that resolve to one id add it once.
    std::unordered_set<std::string> seenTags, seenSymbols, seenGuas;
    for (const auto& name : row.tags)
      if (auto it = tagIds.find(name); it != tagIds.end()) addOnce(in.tagIds, seenTags, it->second);
    for (const auto& name : row.symbols)
      if (auto id = knowledge.symbolIdOf(name)) addOnce(in.symbolIds, seenSymbols, *id);
    for (const auto& name : row.guas)
      if (auto id = knowledge.guaIdOf(name)) addOnce(in.guaIds, seenGuas, *id);
    out.push_back(std::move(in));
  }
  return out;
}

MergePlan planImportWrites(const std::vector<records::Record>& existing, const std::vector<IncomingRecord>& incoming,
                           ImportMode mode, std::string_view nowIso, const std::function<std::string()>& newId) {
  MergePlan plan;
  plan.mode = mode;
  plan.before = existing.size();
  if (mode == ImportMode::kReplace) {
    for (const auto& in : incoming) plan.insert.push_back(newRecord(in, nowIso, newId));
    plan.removed = existing.size();
    plan.after = incoming.size();
    plan.summary = fillMessage(kSummaryReplace, {{"before", count(plan.before)}, {"after", count(plan.after)}});
    return plan;
  }

  // Positions into `existing` (>= 0) or into plan.insert (encoded as -1 - i).
  std::unordered_map<std::string, long long> byId, byKey;
  byId.reserve(existing.size() + incoming.size());
  byKey.reserve(existing.size() + incoming.size());
  for (std::size_t i = 0; i < existing.size(); ++i) {
    const records::Record& r = existing[i];
    // If several stored records share an id or a key, the last one in store order is the one
    // found.
    byId[r.id] = static_cast<long long>(i);
    byKey[identityKey(r.content, r.shu, r.occurredAt)] = static_cast<long long>(i);
  }
  auto recordAt = [&](long long at) -> const records::Record& {
    return at >= 0 ? existing[static_cast<std::size_t>(at)] : plan.insert[static_cast<std::size_t>(-1 - at)];
  };

  for (const auto& in : incoming) {
    std::string key = identityKey(in.content, Json(in.shu), in.occurredAt);
    std::optional<long long> match;
    if (in.id) {
      if (auto it = byId.find(*in.id); it != byId.end()) match = it->second;
    }
    if (!match) {
      if (auto it = byKey.find(key); it != byKey.end()) match = it->second;
    }
    if (match) {
      const records::Record& found = recordAt(*match);
      // A tombstone stays deleted when the row isn't marked deleted, even if other fields differ:
      // such a row is counted as unchanged and revives nothing.
      if (same(found, in) || (found.isDeleted() && !in.deletedAt)) {
        ++plan.unchanged;
        continue;
      }
      records::Record changed = found;
      takeFields(changed, in);
      changed.updatedAt = std::string(nowIso);
      plan.update.push_back(std::move(changed));
      continue;
    }
    plan.insert.push_back(newRecord(in, nowIso, newId));
    // The first insert is stored as -1 and the second as -2, which recordAt turns back into
    // positions 0 and 1. Positions are kept rather than pointers because plan.insert may
    // reallocate as it grows.
    long long at = -1 - static_cast<long long>(plan.insert.size() - 1);
    byId[plan.insert.back().id] = at;
    byKey[std::move(key)] = at;
  }
  plan.after = plan.before + plan.insert.size();
  plan.summary = fillMessage(kSummaryMerge, {{"insert", count(plan.insert.size())},
                                             {"update", count(plan.update.size())},
                                             {"unchanged", count(plan.unchanged)},
                                             {"before", count(plan.before)},
                                             {"after", count(plan.after)}});
  return plan;
}

}  // namespace veydra::core::exchange

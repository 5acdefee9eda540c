/*
 * Turns an import file into a plan that lists the usable rows and predictions, the errors and
 * warnings found, and a summary line. Text is parsed first, then a Reader checks the header,
 * predictions, record count, source table and rows in that order. A problem with the file as a
 * whole ends the reading with a refused plan. A problem in one row is recorded and the next row is
 * read. Later steps depend on earlier ones: rows look up texts in the source table, and an empty
 * record list is acceptable if predictions were found.
 */
#include "core/exchange/import_plan.h"

#include <cmath>
#include <unordered_map>

#include "core/common/time.h"
#include "core/common/utf.h"
#include "core/exchange/js_values.h"
#include "core/predictions/numbers.h"
#include "core/predictions/type_rules.h"
#include "core/records/validation.h"

namespace veydra::core::exchange {
namespace {

using enum MessageId;

// Level, field and code come from the message table, so the caller gives just the id, the row and
// the values. Rows count from 1; row 0 marks an issue that belongs to no record row.
ImportIssue makeIssue(MessageId id, std::size_t row, const MessageValues& values, std::optional<Json> value) {
  const IssueText& t = issueText(id);
  return ImportIssue{
      row, std::string(t.field), t.level, std::string(t.code), fillMessage(t.message, values), std::move(value)};
}

// Returns a pointer into the given object, valid as long as that object is, or null when the
// member is absent. A member that is present with the value null gives a non-null pointer.
const Json* member(const Json& object, std::string_view name) {
  auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

bool missingOrNull(const Json* v) { return v == nullptr || v->is_null(); }
bool isEmptyText(const Json* v) { return v && v->is_string() && v->get_ref<const std::string&>().empty(); }

std::string count(std::size_t n) { return std::to_string(n); }

// Validation in progress: issues in the order they are found.
class Reader {
 public:
  // Keeps a reference, so the options must outlive the Reader.
  explicit Reader(const ImportOptions& options) : options_(options) {}

  // Can be used once per Reader, because the finished plan is moved out at the end.
  ImportPlan read(const Json& value) {
    if (!value.is_object()) return refuse(kFormatNotObject, {}, std::nullopt);
    const Json* format = member(value, "format");
    if (!format || !format->is_string() || format->get_ref<const std::string&>() != kFormatName) {
      // An absent or null format is shown with the fixed word for missing; another wrong value is
      // shown as its text.
      std::string found = missingOrNull(format) ? std::string(kFormatMissingWord) : jsString(*format);
      std::optional<Json> v;
      // A format of null is still passed on as the found value, while an absent one gives no
      // value.
      if (format) v = *format;
      return refuse(kFormatMismatch, {{"format", std::string(kFormatName)}, {"found", found}}, v);
    }
    const Json* version = member(value, "version");
    // A version may be a number or a text that reads as one. Other types become NAN, which the
    // next check refuses.
    double v = version && version->is_number()   ? version->get<double>()
               : version && version->is_string() ? jsNumberOfText(version->get_ref<const std::string&>())
                                                 : NAN;
    // Refuses NAN, infinities, fractions such as 1.5, and numbers below 1.
    if (!std::isfinite(v) || std::floor(v) != v || v < 1) {
      std::optional<Json> found;
      if (version) found = *version;
      return refuse(kFormatVersionBad, {}, found);
    }
    if (v > 1) return refuse(kFormatVersionNewer, {{"version", javascriptNumberTextOf(v)}}, Json(v));

    // Predictions are read before the records because the test for an empty file needs to know
    // whether any was accepted. Their warnings are also kept if the records are then refused.
    readPredictions(member(value, "predictions"));
    const Json* records = member(value, "records");
    if (!records || !records->is_array()) return refuse(kRecordsNotArray, {}, std::nullopt);
    if (records->empty() && plan_.predictions.empty()) return refuse(kRecordsEmpty, {}, std::nullopt);
    // The count is checked before sources and rows are read, so a file that is too large costs no
    // row validation and gives one error.
    if (records->size() > kMaxImportRows)
      return refuse(kRecordsTooMany, {{"count", count(records->size())}, {"limit", count(kMaxImportRows)}},
                    Json(records->size()));

    // Must run before the rows, which look up their source_id in sources_.
    readSources(member(value, "sources"));
    plan_.valid.reserve(records->size());
    std::size_t r = 0;
    for (const Json& row : *records) readRow(row, ++r);

    // Warnings do not affect ok; a single row error makes it false even if other rows are valid.
    plan_.ok = plan_.errors.empty();
    plan_.total = records->size();
    plan_.summary = summaryOf(plan_);
    return std::move(plan_);
  }

  // Keeps the warnings gathered so far but drops the accepted predictions, so a refused plan has
  // nothing to import.
  ImportPlan refuse(MessageId id, const MessageValues& values, std::optional<Json> value) {
    return refusedPlan(id, values, std::move(value), std::move(plan_.warnings));
  }

 private:
  static std::string javascriptNumberTextOf(double v) { return jsString(Json(v)); }

  void warn(MessageId id, std::size_t row, const MessageValues& values = {}, std::optional<Json> value = {}) {
    plan_.warnings.push_back(makeIssue(id, row, values, std::move(value)));
  }
  void fail(MessageId id, std::size_t row, const MessageValues& values = {}, std::optional<Json> value = {}) {
    plan_.errors.push_back(makeIssue(id, row, values, std::move(value)));
  }

  void readPredictions(const Json* predictions) {
    if (missingOrNull(predictions)) return;
    if (!predictions->is_array()) return warn(kPredictionsIgnored, 0);
    std::set<std::string, std::less<>> accepted;
    std::size_t i = 0;
    for (const Json& entry : *predictions) {
      // The counter is raised before the test, so entry 2000 is still read and entry 2001 ends the
      // loop.
      if (++i > kMaxImportPredictions) break;
      readPrediction(entry, i, accepted);
    }
    if (predictions->size() > kMaxImportPredictions)
      warn(kPredictionsTooMany, 0, {{"count", count(predictions->size())}, {"limit", count(kMaxImportPredictions)}},
           Json(predictions->size()));
  }

  // On false, out may already hold the numbers before the bad one; the caller then drops the whole
  // entry.
  static bool numbersOf(const Json& list, std::vector<double>& out) {
    for (const Json& n : list) {
      if (!n.is_number()) return false;
      out.push_back(n.get<double>());
    }
    return true;
  }

  // Stops at the first problem with one warning and skips the entry. Nothing is added to the plan
  // until all required members have passed.
  void readPrediction(const Json& entry, std::size_t i, std::set<std::string, std::less<>>& accepted) {
    MessageValues at{{"i", count(i)}};
    if (!entry.is_object()) return warn(kPredictionNotObject, 0, at);
    const Json* id = member(entry, "id");
    const Json* type = member(entry, "type");
    std::string trimmedId = id && id->is_string() ? trimJs(id->get_ref<const std::string&>()) : "";
    const predictions::TypeRule* rule = type && type->is_string()
                                            ? predictions::findTypeRule(type->get_ref<const std::string&>())
                                            : nullptr;
    // An id that was already accepted gets the same warning as a missing one, so of two valid
    // entries with equal ids the first is kept.
    if (trimmedId.empty() || accepted.contains(trimmedId) || !rule) return warn(kPredictionNoIdOrType, 0, at);
    const Json* flat = member(entry, "flat");
    const Json* special = member(entry, "special");
    if (!flat || !flat->is_array() || !special || !special->is_array()) return warn(kPredictionNoNumbers, 0, at);
    std::vector<double> flatNumbers, specialNumbers;
    if (!numbersOf(*flat, flatNumbers) || !numbersOf(*special, specialNumbers))
      return warn(kPredictionNumberNotNumber, 0, at);
    if (auto problem = predictions::checkPredictionNumbers(*rule, flatNumbers, specialNumbers))
      return warn(kPredictionNumbersInvalid, 0, {{"i", count(i)}, {"message", *problem}});
    const Json* created = member(entry, "created_at");
    std::optional<EpochMs> createdMs;
    if (created && created->is_string()) createdMs = parseIsoTimestamp(trimJs(created->get_ref<const std::string&>()));
    if (!createdMs) return warn(kPredictionNoCreatedAt, 0, at);

    predictions::MergeItem item;
    item.prediction.id = trimmedId;
    item.prediction.type = std::string(rule->key);
    // The numbers are narrowed to int after checkPredictionNumbers has found no problem with them.
    for (double n : flatNumbers) item.prediction.flat.push_back(static_cast<int>(n));
    for (double n : specialNumbers) item.prediction.special.push_back(static_cast<int>(n));
    item.prediction.created_at = formatIsoTimestamp(*createdMs);
    const Json* choices = member(entry, "choices");
    // Without choices the item's field stays unset. An object sets it even when none of its
    // members is usable, so the two cases remain distinct.
    if (!missingOrNull(choices)) {
      if (!choices->is_object()) {
        warn(kPredictionChoicesIgnored, 0, at);
      } else {
        predictions::Slots slots;
        for (auto it : memberOrder(*choices)) {
          // Members with another key or a value that is not text are passed over without a
          // warning.
          if (!isSlotKey(it.key()) || !it->is_string()) continue;
          std::string recordId = trimJs(it->get_ref<const std::string&>());
          if (!recordId.empty()) slots.set(it.key(), std::move(recordId));
        }
        item.choices = std::move(slots);
      }
    }
    // The id is marked as taken only here, so a broken entry does not block a later valid one with
    // the same id.
    accepted.insert(trimmedId);
    plan_.predictions.push_back(std::move(item));
  }

  // Accepts "flat-" or "special-" followed by one or more digits, such as "flat-0" or
  // "special-12". "flat-" and "flat-1a" fail; the size of the number is not checked.
  static bool isSlotKey(std::string_view key) {
    std::string_view digits;
    if (key.starts_with("flat-")) digits = key.substr(5);
    else if (key.starts_with("special-")) digits = key.substr(8);
    else return false;
    if (digits.empty()) return false;
    for (char c : digits)
      if (c < '0' || c > '9') return false;
    return true;
  }

  void readSourcePair(const Json* id, const Json* text, std::size_t n) {
    std::string key = id && id->is_string() ? trimJs(id->get_ref<const std::string&>()) : "";
    std::string body = text && text->is_string() ? trimJs(text->get_ref<const std::string&>()) : "";
    if (key.empty() || body.empty()) return warn(kSourceEntryNoIdOrText, 0, {{"n", count(n)}});
    std::size_t length = codePointCount(body);
    // The length counts code points after trimming. A text that is too long is not stored, so each
    // row that relies on its id also gets a source_unknown warning.
    if (length > kMaxSourceCodePoints)
      return warn(kSourceEntryTooLong, 0, {{"id", key}, {"limit", count(kMaxSourceCodePoints)}}, Json(length));
    // If an id is repeated, the later text replaces the earlier one.
    sources_[std::move(key)] = std::move(body);
  }

  // The table may be an array of {id, text} objects or one object that maps ids to texts. Both
  // forms go through readSourcePair and follow the same rules.
  void readSources(const Json* sources) {
    if (missingOrNull(sources)) return;
    if (sources->is_array()) {
      std::size_t n = 0;
      for (const Json& entry : *sources) {
        ++n;
        if (!entry.is_object()) {
          warn(kSourceEntryNotObject, 0, {{"n", count(n)}});
          continue;
        }
        readSourcePair(member(entry, "id"), member(entry, "text"), n);
      }
    } else if (sources->is_object()) {
      std::size_t n = 0;
      for (auto it : memberOrder(*sources)) {
        // The key is wrapped as a Json text because readSourcePair takes pointers to Json values;
        // it lives just for this call.
        Json key(it.key());
        readSourcePair(&key, &*it, ++n);
      }
    } else {
      warn(kSourcesIgnored, 0);
    }
  }

  // Tags, symbols, guas: the trimmed non-blank texts, or nullopt when the
  // value is not a list of texts.
  static std::optional<std::vector<std::string>> namesOf(const Json* v) {
    // An absent or null value gives an empty list, not nullopt. One element that is not text
    // rejects the whole list, while blank texts are dropped.
    std::vector<std::string> names;
    if (missingOrNull(v)) return names;
    if (!v->is_array()) return std::nullopt;
    for (const Json& name : *v) {
      if (!name.is_string()) return std::nullopt;
      std::string trimmed = trimJs(name.get_ref<const std::string&>());
      if (!trimmed.empty()) names.push_back(std::move(trimmed));
    }
    return names;
  }

  // Without a known set nothing is checked, whereas an empty set makes every name unknown. Known
  // names keep their order, and all unknown names of a row share one warning.
  void keepKnown(std::vector<std::string>& names, const std::optional<std::set<std::string, std::less<>>>& known,
                 MessageId id, std::size_t r) {
    if (!known) return;
    std::vector<std::string> kept, unknown;
    for (auto& name : names) (known->contains(name) ? kept : unknown).push_back(std::move(name));
    names = std::move(kept);
    if (unknown.empty()) return;
    std::string joined;
    Json list = Json::array();
    for (const auto& name : unknown) {
      if (!joined.empty()) joined += kNameSeparator;
      joined += name;
      list.push_back(name);
    }
    warn(id, r, {{"names", joined}}, std::move(list));
  }

  // Goes on after an error so that the user sees all problems of a row at once. A row with empty
  // content and no shu gives two errors.
  void readRow(const Json& row, std::size_t r) {
    if (!row.is_object()) return fail(kRowNotObject, r);
    // The count is compared at the end to tell whether this row added an error, since errors_ of
    // earlier rows are in the same list.
    std::size_t errorsBefore = plan_.errors.size();
    ImportRow out;

    const Json* content = member(row, "content");
    if (!content || !content->is_string()) {
      fail(kContentMissing, r);
    } else {
      // Limits apply to the trimmed text in code points, so 500 Chinese characters pass although
      // they take 1500 bytes in UTF-8.
      out.content = trimJs(content->get_ref<const std::string&>());
      std::size_t length = codePointCount(out.content);
      if (length == 0) fail(kContentEmpty, r);
      else if (length > kMaxImportContentCodePoints) fail(kContentTooLong, r, {}, Json(length));
    }

    const Json* source = member(row, "source");
    if (source && source->is_string()) {
      std::string text = trimJs(source->get_ref<const std::string&>());
      std::size_t length = codePointCount(text);
      if (length > kMaxSourceCodePoints)
        fail(kSourceTooLong, r, {{"limit", count(kMaxSourceCodePoints)}}, Json(length));
      else if (length > 0) out.source = std::move(text);
    } else if (!missingOrNull(source)) {
      warn(kSourceIgnored, r, {}, *source);
    }

    const Json* sourceId = member(row, "source_id");
    // A usable text in the row itself takes priority, and source_id is then not looked at.
    if (!out.source && !missingOrNull(sourceId) && !isEmptyText(sourceId)) {
      if (!sourceId->is_string()) {
        warn(kSourceIdIgnored, r, {}, *sourceId);
      } else {
        std::string key = trimJs(sourceId->get_ref<const std::string&>());
        auto found = sources_.find(key);
        if (found == sources_.end()) warn(kSourceUnknown, r, {{"id", key}}, Json(key));
        else out.source = found->second;
      }
    }

    const Json* shu = member(row, "shu");
    // An empty text counts as missing, not as invalid. The number 0 is a value and goes on to
    // parseShu.
    if (missingOrNull(shu) || isEmptyText(shu)) {
      fail(kShuMissing, r);
    } else if (auto n = records::parseShu(*shu)) {
      out.shu = *n;
    } else {
      fail(kShuInvalid, r, {}, *shu);
    }

    const Json* date = member(row, "date");
    // occurred_at is the fallback when date is absent or null. An empty date text is neither, so
    // it leaves the row without a date.
    if (missingOrNull(date)) date = member(row, "occurred_at");
    if (!missingOrNull(date) && !isEmptyText(date)) {
      std::optional<Occurrence> occurrence;
      if (date->is_string()) occurrence = parseImportDate(date->get_ref<const std::string&>());
      if (!occurrence) {
        fail(kDateInvalid, r, {}, *date);
      } else {
        out.occurredAt = std::move(occurrence->occurredAt);
        out.occurredPrecision = std::move(occurrence->occurredPrecision);
      }
    }

    const Json* id = member(row, "id");
    // An empty id means no id and gives no warning, while one made of blanks is reported. In both
    // cases out.id stays unset.
    if (id && id->is_string() && !id->get_ref<const std::string&>().empty()) {
      std::string trimmed = trimJs(id->get_ref<const std::string&>());
      if (trimmed.empty()) warn(kIdIgnored, r, {}, *id);
      else out.id = std::move(trimmed);
    } else if (!missingOrNull(id) && !id->is_string()) {
      warn(kIdIgnored, r, {}, *id);
    }

    const Json* deletedAt = member(row, "deleted_at");
    std::string deletedText = deletedAt && deletedAt->is_string() ? trimJs(deletedAt->get_ref<const std::string&>())
                                                                  : "";
    // A deleted_at text takes priority over the deleted flag. If it cannot be read, the row counts
    // as not deleted even when deleted is true.
    if (!deletedText.empty()) {
      if (auto ms = parseIsoTimestamp(deletedText)) out.deletedAt = formatIsoTimestamp(*ms);
      else warn(kDeletedAtInvalid, r, {}, *deletedAt);
    } else if (const Json* deleted = member(row, "deleted"); deleted && deleted->is_boolean() && deleted->get<bool>()) {
      // The flag carries no time, so the instant given in the options is used.
      out.deletedAt = options_.nowIso;
    }

    const Json* derivation = member(row, "derivation");
    if (derivation && derivation->is_string()) {
      std::string text = trimJs(derivation->get_ref<const std::string&>());
      if (!text.empty()) out.derivation = std::move(text);
    } else if (!missingOrNull(derivation)) {
      warn(kDerivationIgnored, r, {}, *derivation);
    }

    const Json* tags = member(row, "tags");
    // namesOf gives nullopt just for values that are present and not null, so tags can be
    // dereferenced for the warning.
    if (auto names = namesOf(tags)) out.tags = std::move(*names);
    else warn(kTagsIgnored, r, {}, *tags);
    out.symbols = namesOf(member(row, "symbols")).value_or(std::vector<std::string>{});
    out.guas = namesOf(member(row, "guas")).value_or(std::vector<std::string>{});

    // A row with errors is dropped here, but its earlier warnings stay in the plan. Unknown names
    // are reported just for rows that are kept.
    if (plan_.errors.size() != errorsBefore) return;
    keepKnown(out.symbols, options_.knownSymbols, kSymbolsUnknown, r);
    keepKnown(out.guas, options_.knownGuas, kGuasUnknown, r);
    plan_.valid.push_back(std::move(out));
  }

  // The error figure counts issues, not rows: one row with two errors among three gives 3 in
  // total, 2 usable and 2 problems.
  static std::string summaryOf(const ImportPlan& plan) {
    std::string p = plan.predictions.empty()
                        ? ""
                        : fillMessage(kSummaryPredictions, {{"p", count(plan.predictions.size())}});
    if (plan.errors.empty()) {
      std::string w = plan.warnings.empty() ? "" : fillMessage(kSummaryWarnings, {{"w", count(plan.warnings.size())}});
      return fillMessage(kSummaryAllUsable, {{"total", count(plan.total)}, {"P", p}, {"W", w}});
    }
    return fillMessage(
        kSummaryWithErrors,
        {{"total", count(plan.total)}, {"P", p}, {"v", count(plan.valid.size())}, {"e", count(plan.errors.size())}});
  }

  const ImportOptions& options_;
  ImportPlan plan_;
  std::unordered_map<std::string, std::string> sources_;
};

}  // namespace

// The summary repeats the error message, except for a syntax error, where a fixed sentence stands
// in place of the parser's detail.
ImportPlan refusedPlan(MessageId id, const MessageValues& values, std::optional<Json> value,
                       std::vector<ImportIssue> warnings) {
  ImportPlan plan;
  plan.errors.push_back(makeIssue(id, 0, values, std::move(value)));
  plan.warnings = std::move(warnings);
  plan.summary = id == kJsonSyntax ? std::string(kSummaryNotJson) : plan.errors.front().message;
  return plan;
}

ImportPlan buildImportPlan(const Json& value, const ImportOptions& options) { return Reader(options).read(value); }

ImportPlan parseImportText(std::string_view text, const ImportOptions& options) {
  std::string error;
  auto value = parseJson(text, &error);
  if (!value) return refusedPlan(kJsonSyntax, {{"parser", error}}, std::nullopt, {});
  return buildImportPlan(*value, options);
}

// Accepts YYYY-MM-DD, or the same with a space or T and HH:mm. The size test comes first because
// the reads below use fixed positions; a time with seconds has 19 characters and is refused.
std::optional<Occurrence> parseImportDate(std::string_view raw) {
  std::string text = trimJs(raw);
  std::string_view s = text;
  if (s.size() != 10 && s.size() != 16) return std::nullopt;
  int year, month, day;
  if (!readDigits(s, 0, 4, &year) || s[4] != '-' || !readDigits(s, 5, 2, &month) || s[7] != '-' ||
      !readDigits(s, 8, 2, &day))
    return std::nullopt;
  // The day is checked against the month and year, so 2026-02-29 is refused and 2028-02-29 passes.
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return std::nullopt;
  if (s.size() == 10) {
    // Noon UTC falls on the same calendar day in zones from UTC-12 to just below UTC+12, and its
    // first ten characters give the date back on export.
    constexpr EpochMs kNoon = 12LL * 3600 * 1000;
    return Occurrence{formatIsoTimestamp(daysFromCivil(year, month, day) * 86'400'000LL + kNoon), "day"};
  }
  int hour, minute;
  if ((s[10] != ' ' && s[10] != 'T') || !readDigits(s, 11, 2, &hour) || s[13] != ':' ||
      !readDigits(s, 14, 2, &minute) || hour > 23 || minute > 59)
    return std::nullopt;
  auto ms = fromLocal(year, month, day, hour, minute);
  if (!ms) return std::nullopt;
  // A wall time that the local offset change skips does not exist.
  CivilTime back = toLocal(*ms);
  // If clocks jump from 02:00 to 03:00, a 02:30 on that day comes back as another time and is
  // refused.
  if (back.year != year || back.month != month || back.day != day || back.hour != hour || back.minute != minute)
    return std::nullopt;
  return Occurrence{formatIsoTimestamp(*ms), "minute"};
}

}  // namespace veydra::core::exchange

#include "core/vocabulary/source_reading.h"

#include <string>

#include "core/common/utf.h"
#include "core/vocabulary/display_formats.h"

namespace veydra::core::vocabulary {
namespace {

struct Word {
  std::u16string_view text;
  LotteryType type;
};

// Longest first, so that the first match at a position is the longest one.
constexpr Word kTypeWords[] = {
    {u"大乐透", LotteryType::kDlt}, {u"澳术", LotteryType::kAomen}, {u"澳门", LotteryType::kAomen},
    {u"香术", LotteryType::kHk},    {u"香港", LotteryType::kHk},    {u"福术", LotteryType::kFc},
    {u"体术", LotteryType::kDlt},   {u"澳", LotteryType::kAomen},   {u"门", LotteryType::kAomen},
    {u"香", LotteryType::kHk},      {u"福", LotteryType::kFc},      {u"乐", LotteryType::kDlt},
};
constexpr std::u16string_view kLongDistanceWord = u"大乐透";

struct RoleWord {
  std::u16string_view text;
  NumberRole role;
};
constexpr RoleWord kRoleWords[] = {
    {u"特码", NumberRole::kSpecial},
    {u"特数", NumberRole::kSpecial},
    {u"特别号", NumberRole::kSpecial},
    {u"平码", NumberRole::kFlat},
};

constexpr std::size_t kRoleTypeDistance = 16;
constexpr std::size_t kDrawTypeGap = 16;
constexpr std::size_t kDrawLongTypeGap = 60;
constexpr std::size_t kMinDrawNumbers = 4;

struct Found {
  std::size_t start;
  std::size_t end;
  const Word* word;
};

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isSeparator(char16_t c) { return c == u'.' || c == u'\uFF0E'; }

// Most characters of a source start no word; one comparison rules them out.
bool mayStartTypeWord(char16_t c) {
  switch (c) {
    case u'大':
    case u'澳':
    case u'门':
    case u'香':
    case u'福':
    case u'体':
    case u'乐': return true;
    default: return false;
  }
}

bool startsWithAt(std::u16string_view text, std::size_t pos, std::u16string_view word) {
  return text.size() - pos >= word.size() && text.compare(pos, word.size(), word) == 0;
}

// Calls `fn` with every type word, scanning left to right and taking the
// longest word at each place, then continuing after it.
template <class F>
void forEachTypeWord(std::u16string_view text, F fn) {
  for (std::size_t pos = 0; pos < text.size();) {
    const Word* match = nullptr;
    if (mayStartTypeWord(text[pos])) {
      for (const auto& w : kTypeWords) {
        if (startsWithAt(text, pos, w.text)) {
          match = &w;
          break;
        }
      }
    }
    if (!match) {
      ++pos;
      continue;
    }
    fn(Found{pos, pos + match->text.size(), match});
    pos += match->text.size();
  }
}

const RoleWord* roleWordAt(std::u16string_view text, std::size_t pos) {
  if (text[pos] != u'特' && text[pos] != u'平') return nullptr;
  for (const auto& w : kRoleWords)
    if (startsWithAt(text, pos, w.text)) return &w;
  return nullptr;
}

// One or two digits at `pos` (two when two stand there); 0 when none.
std::size_t digitsAt(std::u16string_view text, std::size_t pos) {
  if (pos >= text.size() || !isDigit(text[pos])) return 0;
  return pos + 1 < text.size() && isDigit(text[pos + 1]) ? 2 : 1;
}

int digitValue(std::u16string_view text, std::size_t pos, std::size_t count) {
  int v = 0;
  for (std::size_t i = 0; i < count; ++i) v = v * 10 + (text[pos + i] - u'0');
  return v;
}

std::optional<int> hitOf(const std::vector<int>& numbers, std::optional<int> shu) {
  if (!shu) return std::nullopt;
  for (std::size_t i = 0; i < numbers.size(); ++i)
    if (numbers[i] == *shu) return static_cast<int>(i);
  return std::nullopt;
}

std::optional<SourceReading> readRoleForm(std::u16string_view text, std::size_t roleStart, NumberRole role,
                                          std::optional<int> shu) {
  // The number follows the first role word that has digits after it, which
  // need not be the word that named the role.
  std::optional<int> number;
  for (std::size_t pos = roleStart; pos < text.size() && !number; ++pos) {
    const RoleWord* w = roleWordAt(text, pos);
    if (!w) continue;
    std::size_t at = pos + w->text.size();
    while (at < text.size() && isJsWhitespace(text[at])) ++at;
    if (std::size_t n = digitsAt(text, at)) number = digitValue(text, at, n);
  }
  if (!number || *number < 1 || *number > 49) return std::nullopt;

  std::optional<Found> best;
  std::size_t bestDistance = 0;
  forEachTypeWord(text, [&](const Found& f) {
    std::size_t distance = f.start > roleStart ? f.start - roleStart : roleStart - f.start;
    if (distance > kRoleTypeDistance) return;
    if (!best || distance < bestDistance) {
      best = f;
      bestDistance = distance;
    }
  });
  if (!best) return std::nullopt;

  LotteryType type = best->word->type;
  SourceReading r;
  r.type = std::string(lotteryTypeInfo(type).label);
  r.draw = composeSource(type, role, *number);
  r.numbers = {*number};
  (role == NumberRole::kFlat ? r.front : r.back) = {*number};
  r.hitIndex = shu && *shu == *number ? std::optional<int>(0) : std::nullopt;
  r.role = role;
  return r;
}

struct Run {
  std::size_t start;
  std::size_t end;
};

// The first run of one or two digits followed, once or more, by separators,
// optional white space and one or two digits. Digits standing together are cut
// at two, so "2026.01" starts at "26" and "03.045" ends after "04".
std::optional<Run> findRun(std::u16string_view text) {
  for (std::size_t start = 0; start < text.size(); ++start) {
    std::size_t n = digitsAt(text, start);
    if (!n) continue;
    std::size_t end = start + n;
    bool extended = false;
    while (end < text.size() && isSeparator(text[end])) {
      std::size_t at = end;
      while (at < text.size() && isSeparator(text[at])) ++at;
      while (at < text.size() && isJsWhitespace(text[at])) ++at;
      std::size_t digits = digitsAt(text, at);
      if (!digits) break;
      end = at + digits;
      extended = true;
    }
    if (extended) return Run{start, end};
  }
  return std::nullopt;
}

std::optional<SourceReading> readDrawForm(std::u16string_view text, std::optional<int> shu) {
  std::optional<Run> run = findRun(text);
  if (!run) return std::nullopt;

  std::optional<Found> chosen;
  std::size_t chosenGap = 0;
  bool chosenLong = false;
  forEachTypeWord(text, [&](const Found& f) {
    std::size_t gap = f.start >= run->end ? f.start - run->end : run->start - f.end;
    bool isLong = f.word->text == kLongDistanceWord;
    if (gap > (isLong ? kDrawLongTypeGap : kDrawTypeGap)) return;
    // The full name of 大乐透 wins over every nearer word; among the rest the
    // nearest wins, the earlier one on a tie.
    if (chosenLong) return;
    if (!chosen || isLong || gap < chosenGap) {
      chosen = f;
      chosenGap = gap;
      chosenLong = isLong;
    }
  });
  if (!chosen) return std::nullopt;

  SourceReading r;
  std::u16string draw;
  int value = 0;
  bool inGroup = false;
  for (std::size_t i = run->start; i < run->end; ++i) {
    char16_t c = text[i];
    if (isJsWhitespace(c)) continue;
    draw.push_back(c);
    if (isDigit(c)) {
      value = value * 10 + (c - u'0');
      inGroup = true;
    } else if (inGroup) {
      r.numbers.push_back(value);
      value = 0;
      inGroup = false;
    }
  }
  if (inGroup) r.numbers.push_back(value);
  if (r.numbers.size() < kMinDrawNumbers) return std::nullopt;

  const LotteryTypeInfo& info = lotteryTypeInfo(chosen->word->type);
  r.type = std::string(info.label);
  r.draw = toUtf8(draw);
  std::size_t backCount = static_cast<std::size_t>(info.backCount);
  std::size_t split = r.numbers.size() - backCount;
  r.front.assign(r.numbers.begin(), r.numbers.begin() + static_cast<std::ptrdiff_t>(split));
  r.back.assign(r.numbers.begin() + static_cast<std::ptrdiff_t>(split), r.numbers.end());
  r.hitIndex = hitOf(r.numbers, shu);
  return r;
}

}  // namespace

std::optional<SourceReading> parseSource(std::optional<std::string_view> source, std::optional<int> shu) {
  if (!source || source->empty()) return std::nullopt;
  // The rest of a long source is never decoded.
  std::u16string units = toUtf16Prefix(*source, kSourceReadUnits);
  std::u16string_view text = units;

  // A role word anywhere decides the form: such a text is never read as a draw.
  for (std::size_t pos = 0; pos < text.size(); ++pos)
    if (const RoleWord* w = roleWordAt(text, pos)) return readRoleForm(text, pos, w->role, shu);
  return readDrawForm(text, shu);
}

std::optional<NumberRole> readingRole(const std::optional<SourceReading>& reading) {
  if (!reading) return std::nullopt;
  if (reading->role) return reading->role;
  if (!reading->hitIndex) return std::nullopt;
  return static_cast<long long>(*reading->hitIndex) < static_cast<long long>(reading->front.size())
             ? NumberRole::kFlat
             : NumberRole::kSpecial;
}

HitStatus hitStatus(const std::optional<SourceReading>& reading) {
  HitStatus status;
  if (!reading || !reading->hitIndex) return status;
  if (reading->role) {
    status.kind = HitStatus::Kind::kRole;
    status.role = reading->role;
  } else {
    status.kind = HitStatus::Kind::kPosition;
    status.position = *reading->hitIndex + 1;
  }
  return status;
}

std::string composeSource(LotteryType type, NumberRole role, long long number) {
  std::string out(lotteryTypeInfo(type).label);
  out += numberRoleInfo(role).label;
  out += ' ';
  out += pad2(number);
  return out;
}

}  // namespace veydra::core::vocabulary

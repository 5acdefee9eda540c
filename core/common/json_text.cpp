/*
 * Reads JSON text in one forward pass, without recursion, and reports faults as messages instead
 * of exceptions. Scanner holds the grammar and tells a sink what it meets: Build assembles the
 * value, while Check ignores it so that a text can be validated without making one. The reading
 * methods share the position `p_`, move it past what they accept, and answer an empty string for
 * success; the first message that is not empty ends the run. A built value is taken out of the
 * sink only after such a clean end.
 */
#include "core/common/json_text.h"
#include "core/common/utf.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace veydra::core {

namespace {

// Reports what the scanner finds; `Build` makes the value, `Check` nothing.
struct Check {
  void scalar(Json&&) {}
  void beginArray() {}
  void beginObject() {}
  void key(std::string&&) {}
  void end() {}
  // Tested at compile time by the scanner, so that a check copies no keys or texts and converts no
  // numbers. Literals still reach scalar(), which drops them.
  static constexpr bool kWantsValues = false;
};

// Keeps one frame per open container. A finished value goes into the innermost frame, and a
// container enters its parent when it closes, not when it opens. For {"a":[1]} the key "a" waits
// in the object's frame while the array above it is filled.
class Build {
 public:
  static constexpr bool kWantsValues = true;
  void scalar(Json&& v) { place(std::move(v)); }
  void beginArray() { stack_.push_back({Json::array(), {}, {}}); }
  void beginObject() { stack_.push_back({Json::object(), {}, {}}); }
  // Needs an open object on top of the stack; the scanner calls it after beginObject or a comma,
  // before the member's value.
  void key(std::string&& k) { stack_.back().key = std::move(k); }
  void end() {
    // The value has to be moved out and its frame popped before place(), which would otherwise put
    // the container into itself.
    Json done = std::move(stack_.back().value);
    stack_.pop_back();
    place(std::move(done));
  }
  // Moves the result out, so it is meant to be called once, after a run without a problem.
  Json take() { return std::move(root_); }

 private:
  struct Frame {
    Json value;
    std::string key;
    // Member positions by name once an object is large: the ordered object
    // finds a key by walking its members, which a file of many members would
    // make quadratic.
    std::unordered_map<std::string, std::size_t> positions;
  };
  // Below this many members a walk over the keys serves as the lookup; from here on `positions`
  // takes over.
  static constexpr std::size_t kIndexFrom = 32;
  void place(Json&& v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return;
    }
    Frame& f = stack_.back();
    if (f.value.is_array()) {
      f.value.push_back(std::move(v));
      return;
    }
    // The object's members as the vector they are, past its own lookups.
    auto& members = static_cast<Json::object_t::Container&>(f.value.get_ref<Json::object_t&>());
    if (members.size() < kIndexFrom) {
      f.value[f.key] = std::move(v);  // a repeated key keeps its first place, its last value
      // Runs once, when the 32nd member has just been added. All members so far must be indexed,
      // or a later repeat of an early key would be appended as a second member.
      if (members.size() == kIndexFrom)
        for (std::size_t i = 0; i < members.size(); ++i) f.positions.emplace(members[i].first, i);
      return;
    }
    // The position offered is the one emplace_back is about to fill: the 33rd distinct key gets
    // 32. A repeated key keeps its old position and has its value replaced there.
    auto [at, added] = f.positions.try_emplace(f.key, members.size());
    // Moving the key away is fine, since key() assigns a new one before the next member.
    if (added) members.emplace_back(std::move(f.key), std::move(v));
    else members[at->second].second = std::move(v);
  }
  std::vector<Frame> stack_;
  Json root_;
};

// Length of the valid UTF-8 sequence at `p`, or 0.
std::size_t utf8Length(std::string_view s, std::size_t p) {
  // Answers 0x100 past the end, which fits none of the ranges below, so a sequence that is cut
  // short gives 0.
  auto at = [&](std::size_t i) -> unsigned { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0x100u; };
  unsigned c = at(p);
  auto cont = [&](std::size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) { return at(i) >= lo && at(i) <= hi; };
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return cont(p + 1) ? 2 : 0;
  if (c == 0xE0) return cont(p + 1, 0xA0) && cont(p + 2) ? 3 : 0;
  if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(p + 1) && cont(p + 2) ? 3 : 0;
  if (c == 0xED) return cont(p + 1, 0x80, 0x9F) && cont(p + 2) ? 3 : 0;
  if (c == 0xF0) return cont(p + 1, 0x90) && cont(p + 2) && cont(p + 3) ? 4 : 0;
  if (c >= 0xF1 && c <= 0xF3) return cont(p + 1) && cont(p + 2) && cont(p + 3) ? 4 : 0;
  if (c == 0xF4) return cont(p + 1, 0x80, 0x8F) && cont(p + 2) && cont(p + 3) ? 4 : 0;
  return 0;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Holds a view of the text and a reference to the sink, so both must outlive it. One object serves
// one run, as `p_` is not set back.
template <class Sink>
class Scanner {
 public:
  Scanner(std::string_view text, Sink& sink, std::size_t maxDepth) : s_(text), sink_(sink), maxDepth_(maxDepth) {}

  // Empty when the whole text is one value.
  std::string run() {
    // Without this test the mark would still be refused, but as an unexpected byte 0xEF, which
    // tells the reader less.
    if (s_.starts_with("\xEF\xBB\xBF")) return failAt(0, "byte order mark (U+FEFF) before the JSON text");
    // Containers open so far: true for an object.
    std::vector<bool> open;
    skipSpace();
    // The outer loop stands where a value must begin, the inner one where a value has just ended.
    // `continue` in the outer loop and `break` in the inner one both lead to the next value.
    for (;;) {
      // A value is expected here.
      if (p_ >= s_.size()) return failAt(p_, "unexpected end of input; expected a value");
      char c = s_[p_];
      if (c == '[' || c == '{') {
        // Tested before the container is added: with a limit of 2, the third bracket of [[[ finds
        // two open and is refused. A limit of 0 turns the test off.
        if (maxDepth_ && open.size() >= maxDepth_)
          return "values nested deeper than " + std::to_string(maxDepth_) + " levels";
        ++p_;
        bool object = c == '{';
        object ? sink_.beginObject() : sink_.beginArray();
        open.push_back(object);
        skipSpace();
        char close = object ? '}' : ']';
        // An empty container is finished at once and goes on to the inner loop like any other
        // value. A close is accepted here right after the opening, not after a comma, so [1,]
        // fails for want of a value.
        if (p_ < s_.size() && s_[p_] == close) {
          ++p_;
          sink_.end();
          open.pop_back();
        } else if (object) {
          if (std::string e = readKey(); !e.empty()) return e;
          continue;
        } else {
          continue;
        }
      } else if (std::string e = scalar(); !e.empty()) {
        return e;
      }
      // After a value: a separator, a close, or the end.
      for (;;) {
        skipSpace();
        // Outside all containers only white space may follow, so a second value such as in "1 2"
        // is an error.
        if (open.empty()) {
          if (p_ < s_.size()) return failAt(p_, "unexpected " + describe(p_) + " after the JSON value");
          return {};
        }
        if (p_ >= s_.size())
          return failAt(p_,
                        std::string("unexpected end of input; expected ',' or '") + (open.back() ? '}' : ']') + "'");
        char d = s_[p_];
        if (d == ',') {
          ++p_;
          skipSpace();
          // In an object a key must follow the comma, which also refuses {"a":1,}; in an array the
          // outer loop reads the value directly.
          if (open.back()) {
            if (std::string e = readKey(); !e.empty()) return e;
          }
          break;  // the next value
        }
        // The close must match the innermost container, so [1} is refused. The closed container is
        // itself a finished value, hence the inner loop goes on.
        if (d == (open.back() ? '}' : ']')) {
          ++p_;
          sink_.end();
          open.pop_back();
          continue;
        }
        return failAt(p_, "unexpected " + describe(p_) + "; expected ',' or '" + (open.back() ? '}' : ']') + "'");
      }
    }
  }

 private:
  void skipSpace() {
    while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t' || s_[p_] == '\n' || s_[p_] == '\r')) ++p_;
  }

  // `at` must lie inside the text. Visible ASCII is shown as it is, a space as U+0020, and a byte
  // from 0x80 up in hex, because it may be just part of a character.
  std::string describe(std::size_t at) const {
    unsigned char c = static_cast<unsigned char>(s_[at]);
    if (c >= 0x21 && c < 0x7F) return std::string("character '") + static_cast<char>(c) + "'";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, c < 0x80 ? "character U+%04X" : "byte 0x%02X", c);
    return buffer;
  }

  std::string failAt(std::size_t at, const std::string& what) const {
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < at && i < s_.size(); ++i)
      if (s_[i] == '\n') {
        ++line;
        lineStart = i + 1;
      }
    return "parse error at line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1) + ": " +
           what;
  }

  // At an object's key (after '{' or ','): the key, white space and ':'.
  std::string readKey() {
    if (p_ >= s_.size()) return failAt(p_, "unexpected end of input; expected a key");
    if (s_[p_] != '"') return failAt(p_, "unexpected " + describe(p_) + "; expected a key in quotes");
    std::string key;
    if (std::string e = string(key); !e.empty()) return e;
    if constexpr (Sink::kWantsValues) sink_.key(std::move(key));
    skipSpace();
    if (p_ >= s_.size()) return failAt(p_, "unexpected end of input; expected ':'");
    if (s_[p_] != ':') return failAt(p_, "unexpected " + describe(p_) + "; expected ':'");
    ++p_;
    skipSpace();
    return {};
  }

  std::string literal(std::string_view word, Json value) {
    // Compares the word alone and not what follows: in "truex" the literal is accepted, and the x
    // is then refused by the loop in run().
    if (s_.substr(p_, word.size()) != word) return failAt(p_, "unexpected " + describe(p_) + "; expected a value");
    p_ += word.size();
    sink_.scalar(std::move(value));
    return {};
  }

  // The first character decides the kind of value. run() has already made sure that there is one.
  std::string scalar() {
    char c = s_[p_];
    if (c == '"') {
      std::string text;
      if (std::string e = string(text); !e.empty()) return e;
      if constexpr (Sink::kWantsValues) sink_.scalar(Json(std::move(text)));
      return {};
    }
    if (c == 't') return literal("true", Json(true));
    if (c == 'f') return literal("false", Json(false));
    if (c == 'n') return literal("null", Json(nullptr));
    if (c == '-' || (c >= '0' && c <= '9')) return number();
    return failAt(p_, "unexpected " + describe(p_) + "; expected a value");
  }

  std::string number() {
    std::size_t start = p_;
    auto digit = [&] { return p_ < s_.size() && s_[p_] >= '0' && s_[p_] <= '9'; };
    if (s_[p_] == '-') ++p_;
    if (!digit())
      return failAt(p_, p_ < s_.size() ? "invalid number: expected a digit, found " + describe(p_)
                                       : "unexpected end of input in a number");
    // A leading zero stands alone: for "01" the number ends after the 0, and run() refuses the 1.
    if (s_[p_] == '0') {
      ++p_;
    } else {
      while (digit()) ++p_;
    }
    // A fraction or an exponent makes the value a double even when it is whole, so 1.0 and 1e2 do
    // not become integers.
    bool integer = true;
    if (p_ < s_.size() && s_[p_] == '.') {
      integer = false;
      ++p_;
      if (!digit()) return failAt(p_, "invalid number: expected a digit after '.'");
      while (digit()) ++p_;
    }
    if (p_ < s_.size() && (s_[p_] == 'e' || s_[p_] == 'E')) {
      integer = false;
      ++p_;
      if (p_ < s_.size() && (s_[p_] == '+' || s_[p_] == '-')) ++p_;
      if (!digit()) return failAt(p_, "invalid number: expected a digit in the exponent");
      while (digit()) ++p_;
    }
    if constexpr (Sink::kWantsValues) {
      // The strto functions need a terminating zero, which a view into the text does not have.
      std::string token(s_.substr(start, p_ - start));
      // These functions set errno on overflow but do not clear it on success, so an old value
      // would look like a failure.
      errno = 0;
      if (integer) {
        char* end = nullptr;
        if (token[0] == '-') {
          long long v = std::strtoll(token.c_str(), &end, 10);
          if (errno == 0) return sink_.scalar(Json(static_cast<std::int64_t>(v))), std::string();
        } else {
          unsigned long long v = std::strtoull(token.c_str(), &end, 10);
          // Non-negative integers are stored as unsigned, up to 18446744073709551615. One more
          // overflows and falls through to strtod, which gives the nearest double.
          if (errno == 0) return sink_.scalar(Json(static_cast<std::uint64_t>(v))), std::string();
        }
        errno = 0;
      }
      // strtod rounds as JSON.parse does and answers ±HUGE_VAL (infinity) beyond range.
      sink_.scalar(Json(std::strtod(token.c_str(), nullptr)));
    }
    return {};
  }

  // At the opening quote; leaves `p_` after the closing one.
  std::string string(std::string& out) {
    // Each round copies one run of plain characters and then deals with what stopped it: the
    // closing quote, an error or an escape.
    ++p_;
    for (;;) {
      // One append per run of plain characters: texts are mostly Chinese, and a
      // copy per character is what made long files slow to read.
      std::size_t run = p_;
      while (p_ < s_.size()) {
        unsigned char c = static_cast<unsigned char>(s_[p_]);
        if (c >= 0x80) {
          std::size_t n = utf8Length(s_, p_);
          // Leaves `p_` on the bad byte, so that the test for bytes from 0x80 up below reports its
          // position.
          if (n == 0) break;
          p_ += n;
          continue;
        }
        if (c == '"' || c == '\\' || c < 0x20) break;
        ++p_;
      }
      if constexpr (Sink::kWantsValues) out.append(s_.data() + run, p_ - run);
      if (p_ >= s_.size()) return failAt(p_, "unexpected end of input in a text; expected '\"'");
      unsigned char c = static_cast<unsigned char>(s_[p_]);
      if (c == '"') {
        ++p_;
        return {};
      }
      // Raw line breaks and tabs inside a text end here as well; JSON wants them written as
      // escapes.
      if (c < 0x20) return failAt(p_, "control " + describe(p_) + " must be escaped in a text");
      if (c >= 0x80) return failAt(p_, "invalid UTF-8 " + describe(p_));
      // A backslash.
      if (p_ + 1 >= s_.size()) return failAt(p_ + 1, "unexpected end of input in an escape");
      char e = s_[p_ + 1];
      const char* simple = nullptr;
      switch (e) {
        case '"': simple = "\""; break;
        case '\\': simple = "\\"; break;
        case '/': simple = "/"; break;
        case 'b': simple = "\b"; break;
        case 'f': simple = "\f"; break;
        case 'n': simple = "\n"; break;
        case 'r': simple = "\r"; break;
        case 't': simple = "\t"; break;
        default: break;
      }
      if (simple) {
        if constexpr (Sink::kWantsValues) out += simple;
        p_ += 2;
        continue;
      }
      if (e != 'u') return failAt(p_ + 1, "invalid escape '\\" + std::string(1, e) + "'");
      uint32_t unit = 0;
      if (!hex4(p_ + 2, unit)) return failAt(p_ + 2, "invalid \\u escape: expected four hexadecimal digits");
      p_ += 6;
      if constexpr (Sink::kWantsValues) {
        uint32_t low = 0;
        if (unit >= 0xD800 && unit <= 0xDBFF && p_ + 1 < s_.size() && s_[p_] == '\\' && s_[p_ + 1] == 'u' &&
            hex4(p_ + 2, low) && low >= 0xDC00 && low <= 0xDFFF) {
          appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
          p_ += 6;
        } else {
          // A lone surrogate is valid JSON; UTF-8 cannot hold it.
          appendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit);
        }
      }
    }
  }

  // Takes exactly four digits of either case: 00e9 gives 0xE9. On failure `unit` may hold a
  // partial value, so callers look at the result first.
  bool hex4(std::size_t at, uint32_t& unit) const {
    if (at + 4 > s_.size()) return false;
    unit = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
      int h = hexValue(s_[i]);
      if (h < 0) return false;
      unit = unit * 16 + static_cast<uint32_t>(h);
    }
    return true;
  }

  std::string_view s_;
  Sink& sink_;
  std::size_t maxDepth_;
  std::size_t p_ = 0;
};

}  // namespace

// Answers an empty string for valid JSON. The 0 lifts the depth limit, which guards code that
// recurses over built values; here none are built.
std::string jsonTextProblem(std::string_view text) {
  Check sink;
  return Scanner<Check>(text, sink, 0).run();
}

std::optional<Json> readJsonText(std::string_view text, std::string* error, std::size_t maxDepth) {
  Build sink;
  std::string problem = Scanner<Build>(text, sink, maxDepth).run();
  // On failure the half-built value goes away with the sink, so callers get a whole value or
  // nothing.
  if (!problem.empty()) {
    if (error) *error = std::move(problem);
    return std::nullopt;
  }
  return sink.take();
}

}  // namespace veydra::core

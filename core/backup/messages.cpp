#include "core/backup/messages.h"

#include "core/common/json.h"

namespace veydra::core::backup {

std::string cutText(std::string_view text, std::size_t maxCodePoints) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Every byte that is not a continuation byte starts a code point (a stray
    // byte counts as one, as it becomes one U+FFFD when written out).
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (count == maxCodePoints) return std::string(text.substr(0, i));
      ++count;
    }
  }
  return std::string(text);
}

std::string httpErrorMessage(long status, std::string_view responseText) {
  std::string message = "HTTP " + std::to_string(status);
  if (!responseText.empty()) message += " · " + cutText(responseText, kResponseTextLength);
  return message;
}

std::string failureReason(std::string_view message) { return cutText(message, kReasonLength); }

std::optional<std::string> uploadedName(std::string_view responseText) {
  auto parsed = parseJson(responseText);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  auto it = parsed->find("name");
  if (it == parsed->end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace veydra::core::backup

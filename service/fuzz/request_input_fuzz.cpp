// libFuzzer target for everything the service reads from a request before it
// touches storage: the body as an upload, the body as an editor request, the
// target as it is logged, the path pieces as names and the X-Edit-Token as a
// session token. The first byte picks
// the reader so that one corpus serves them all.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/backup/backup_state.h"
#include "core/backup/messages.h"
#include "service/document_check.h"
#include "service/edit_session.h"
#include "service/names.h"
#include "service/server.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 4) {
    case 0: {
      auto check = veydra::service::checkUpload(text);
      if (check.ok && check.liveRecords < 0) __builtin_trap();
      break;
    }
    case 1: {
      auto parsed = veydra::core::parseJson(text);
      if (parsed) (void)veydra::service::checkEditorContent(*parsed);
      (void)veydra::core::backup::uploadedName(text);
      (void)veydra::core::backup::readBackupState(text);
      break;
    }
    case 2: {
      std::string logged = veydra::service::loggedTarget(text);
      // A logged target never carries a line break or a blank.
      for (char c : logged)
        if (c == '\n' || c == '\r' || c == ' ') __builtin_trap();
      break;
    }
    default: {
      bool file = veydra::service::isFileName(text);
      if (file && (text.find('/') != std::string::npos || text.find("..") != std::string::npos)) __builtin_trap();
      (void)veydra::service::isVersionSegment(text);
      (void)veydra::service::isHolder(text);
      (void)veydra::service::isBasePath(text);
      // Only a token signed with the key passes, and none is forged by chance.
      static const auto key = veydra::service::sessionKey("owl-fox-0123456789abcdef0123456789abcdef", "墨水");
      if (veydra::service::validSession(key, text, 1796558400123)) __builtin_trap();
      break;
    }
  }
  return 0;
}

// The program's fixed description: identity, the window, the origins the HTTP
// client may reach and the table of embedded interface files. Built once at
// start-up on a short-lived thread with an 8 MiB stack.
//
//   auto d = buildOnStartupThread();
//   d.ok && d.value->window.title == "Veydra" && d.value->window.minWidth == 960
#pragma once

#include <cstddef>
#include <string>

#include "core/common/result.h"
#include "host/allow_list.h"

namespace veydra::host {

inline constexpr size_t kStartupStackBytes = 8388608;
inline constexpr const char* kApplicationId = "com.orvane.veydra";
inline constexpr const char* kSchemeName = "veydra";
inline constexpr const char* kSchemeHost = "app";
inline constexpr const char* kEntryUrl = "veydra://app/index.html";

struct WindowDescription {
  std::string label = "main";
  std::string title = "Veydra";
  int width = 1280, height = 840;
  int minWidth = 960, minHeight = 640;
};

struct AppDescription {
  std::string productName = "Veydra";
  std::string version;
  std::string description = "Veydra · 术数记录与查证";
  WindowDescription window;
  AllowList allowList;
  // The backup service of this build (CMake VEYDRA_BACKUP_ENDPOINT and
  // VEYDRA_BACKUP_KEY); its origin is in the allow-list. Empty: backup is not
  // configured.
  std::string backupEndpoint, backupKey;
  std::string caFile;  // test builds only: the certificates the HTTP client trusts
  size_t assetCount = 0;
  size_t assetBytes = 0;         // after decompression
  size_t startupStackBytes = 0;  // the stack the start-up thread really had
};

// Builds the description on its own thread and waits for it; fails with a
// message when the thread cannot start or the description cannot be built
// (no interface files built in).
core::Result<AppDescription> buildOnStartupThread();

}  // namespace veydra::host

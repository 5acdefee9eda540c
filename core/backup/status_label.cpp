/*
 * Picks one status text by testing the build and then the stored state in a fixed order, ending in
 * a dated label. That label joins the local time of the last success to the due day nextDueAt
 * works out.
 */
#include "core/backup/status_label.h"

#include <cstdio>

#include "core/backup/schedule.h"
#include "core/common/time.h"

namespace veydra::core::backup {
namespace {

std::string twoDigits(int n) {
  char out[8];
  std::snprintf(out, sizeof out, "%02d", n);
  return out;
}

bool hasText(const std::optional<std::string>& s) { return s && !s->empty(); }

}  // namespace

std::string statusLabel(const BackupState& state, bool configured, bool demo) {
  if (!configured) return std::string(kLabelNotConfigured);
  if (!hasText(state.lastSuccessAt)) {
    // A stored error outranks `demo`, so a demonstration build without a success shows the
    // failure.
    if (hasText(state.lastError)) return std::string(kLabelFailedNoSuccess);
    return std::string(demo ? kLabelDemo : kLabelNever);
  }
  auto last = parseIsoTimestamp(*state.lastSuccessAt);
  if (!last) return "上次 —";
  CivilTime local = toLocal(*last);
  std::string label = "上次 " + twoDigits(local.month) + "-" + twoDigits(local.day) + " " + twoDigits(local.hour) +
                      ":" + twoDigits(local.minute);
  // The due day as its UTC text writes it (characters 6 to 10: MM-DD).
  if (auto next = nextDueAt(state); next && next->size() >= 10) label += " · 下次 " + next->substr(5, 5);
  return label;
}

}  // namespace veydra::core::backup

// The built-in public knowledge base (`jiugong-public-kb`): the document, its
// load checks, the id/name lookups and the integrity comparison. The document
// is compiled in from assets/knowledge/jiugong-public-kb.json.
//
//   checkKnowledgeBase(knowledgeDocument()) == ""
//   knowledgeLookups().guaIdOf("水雷屯") == "hx.0003";  guaIdOf("屯") == nullopt
//   integrityOf("sha256:ABC… ", "sha256:abc…") == KbIntegrity::kOk
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/json.h"

namespace veydra::core::knowledge {

inline constexpr std::string_view kKnowledgeFormat = "jiugong-public-kb";

// The document's JSON text as shipped (generated at build time).
std::string_view knowledgeDocumentText();

// The document, parsed once on first use and kept for the process.
const Json& knowledgeDocument();

// The load checks in their order: "" when `document` passes, else the message
// of the first check it fails. Never throws, whatever the shape of `document`.
std::string checkKnowledgeBase(const Json& document);

// Id ↔ name tables of one document, built once; unknown ids answer nullopt.
class KnowledgeLookups {
 public:
  explicit KnowledgeLookups(const Json& document);
  std::optional<std::string> symbolName(std::string_view id) const;
  std::optional<std::string> guaName(std::string_view id) const;
  std::optional<std::string> symbolIdOf(std::string_view name) const;
  // Every gua by its name; a trigram also by its short name, a hexagram only by
  // its full name.
  std::optional<std::string> guaIdOf(std::string_view name) const;
  const std::vector<std::string>& knownSymbols() const { return knownSymbols_; }
  const std::vector<std::string>& knownGuas() const { return knownGuas_; }

 private:
  std::map<std::string, std::string, std::less<>> symbolNames_, guaNames_, symbolIds_, guaIds_;
  std::vector<std::string> knownSymbols_, knownGuas_;
};

// The lookups of the built-in document.
const KnowledgeLookups& knowledgeLookups();

enum class KbIntegrity { kOk, kMismatch, kUnverifiable };
std::string_view integrityName(KbIntegrity state);

// "sha256:" and the 32 bytes as lowercase hex.
std::string formatContentDigest(const std::array<std::uint8_t, 32>& digest);

// Compares the stored checksum with the computed digest, both trimmed of
// surrounding white space and without regard to letter case.
KbIntegrity integrityOf(std::string_view storedChecksum, std::string_view computedDigest);

}  // namespace veydra::core::knowledge

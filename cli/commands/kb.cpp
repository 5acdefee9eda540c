// veydra-cli kb: checks the built-in knowledge base against its checksum, and
// prints the canonical JSON that the checksum is taken over.
#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <iostream>
#include <sstream>

#include "cli/command.h"
#include "core/knowledge/canonical_json.h"
#include "core/knowledge/knowledge_base.h"

namespace veydra::cli {
namespace {

using core::Json;

// Loads a JSON document, either from a named file or from the program itself, and brings it to
// canonical form so that it can be hashed or printed. runKb is the entry point: it refuses
// options, then picks a handler by the first remaining word, which stays in args.rest(), so both
// handlers find their file name at index 1. Verification goes through structure check, canonical
// form, digest and comparison, each step relying on the one before. Verdicts and canonical text go
// to io.out, explanations of a failure to io.err.
bool readFile(const std::string& path, std::string& text, Io& io) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    io.err << "veydra-cli: 无法读取文件：" << path << '\n';
    return false;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

std::optional<std::string> sha256Digest(const std::string& text) {
  std::array<std::uint8_t, 32> digest{};
  unsigned length = 0;
  // EVP_Digest answers 1 on success. The length test makes sure that the whole 32-byte array was
  // filled before it is formatted.
  if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 || length != 32)
    return std::nullopt;
  return core::knowledge::formatContentDigest(digest);
}

// kb verify [FILE]: the built-in document, or a document file in its format.
int runVerify(Args& args, Io& io) {
  const Command& self = commandNamed("kb");
  // The word "verify" itself counts here: size 1 means the built-in document, size 2 a file.
  if (args.rest().size() > 2) return usageError(io, self, "kb verify 最多接受一个文件");
  Json document;
  if (args.rest().size() == 2) {
    std::string text, error;
    if (!readFile(args.rest()[1], text, io)) return kExitFailed;
    auto parsed = core::parseJson(text, &error);
    if (!parsed) {
      io.err << "veydra-cli: 不是 JSON：" << error << '\n';
      return kExitFailed;
    }
    document = std::move(*parsed);
  } else {
    document = core::knowledge::knowledgeDocument();
  }
  // This check has to come first, because the code below indexes "content" and "checksum" without
  // testing them, and get<std::string>() throws on a value that is not a string.
  if (std::string problem = core::knowledge::checkKnowledgeBase(document); !problem.empty()) {
    io.err << "veydra-cli: " << problem << '\n';
    return kExitFailed;
  }
  auto canonical = core::knowledge::canonicalJson(document["content"]);
  // Only the "content" member is hashed, so the stored checksum is not part of its own input.
  // `computed` is empty when either the canonical form or the digest failed, and only the former
  // has an error text to print.
  std::optional<std::string> computed = canonical.ok ? sha256Digest(*canonical.value) : std::nullopt;
  if (!computed) {
    io.out << "unverifiable\n";
    if (!canonical.ok) io.err << "veydra-cli: " << canonical.error << '\n';
    return kExitFailed;
  }
  std::string stored = document["checksum"].get<std::string>();
  if (core::knowledge::integrityOf(stored, *computed) == core::knowledge::KbIntegrity::kOk) {
    io.out << "ok " << *computed << '\n';
    return kExitOk;
  }
  io.out << "mismatch\n  stored:   " << stored << "\n  computed: " << *computed << '\n';
  return kExitFailed;
}

int runCanonical(Args& args, Io& io) {
  const Command& self = commandNamed("kb");
  if (args.rest().size() != 2) return usageError(io, self, "kb canonical 需要一个文件");
  std::string text;
  if (!readFile(args.rest()[1], text, io)) return kExitFailed;
  auto canonical = core::knowledge::canonicalJsonOfText(text);
  if (!canonical.ok) {
    io.err << "veydra-cli: " << canonical.error << '\n';
    return kExitFailed;
  }
  // The newline is added for the terminal and is not part of the canonical text. Hashing this
  // output as it stands gives a different digest from hashing the text alone.
  io.out << *canonical.value << '\n';
  return kExitOk;
}

int runKb(Args& args, Io& io) {
  const Command& self = commandNamed("kb");
  if (auto option = args.unknownOption()) return usageError(io, self, "未知选项 " + *option);
  if (args.rest().empty()) return usageError(io, self, "缺少子命令");
  if (args.rest()[0] == "verify") return runVerify(args, io);
  if (args.rest()[0] == "canonical") return runCanonical(args, io);
  return usageError(io, self, "未知子命令 " + args.rest()[0]);
}

const Registration kKb{{"kb", "verify [FILE] | canonical FILE",
                        "校验内置公共知识库的校验和（或一个知识库文件）；输出任一 JSON 文件的规范文本", runKb}};

}  // namespace
}  // namespace veydra::cli

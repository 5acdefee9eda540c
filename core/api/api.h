// One entry point to the core's operations by name, with JSON arguments and a
// JSON answer. The WebAssembly build exposes exactly this (plus the stateful
// indexes), so the interface, the CLI and the shared fixture tables all reach a
// rule through the same code.
//
//   callApi("parseShu", {{"value", " 12 "}}) == {{"ok", true}, {"value", 12}}
//   callApi("nope", {}) == {{"ok", false}, {"error", "unknown operation nope"}}
//
// Operations never throw: a malformed argument answers ok false with a message.
// A rule that refuses (a failed check, a text that is no store document)
// answers ApiAnswer::failure, which crosses as the same ok-false envelope.
#pragma once

#include <concepts>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "core/common/json.h"

namespace veydra::core {

// What an operation answers: a value, or the message of a refusal.
struct ApiAnswer {
  template <class T>
  requires std::constructible_from<Json, T> ApiAnswer(T&& v)
      : value(std::forward<T>(v)) {}  // NOLINT: any value is a success
  static ApiAnswer failure(std::string message) {
    ApiAnswer a(nullptr);
    a.ok = false;
    a.error = std::move(message);
    return a;
  }

  bool ok = true;
  Json value;
  std::string error;
};

using ApiFunction = std::function<ApiAnswer(const Json& args)>;
using ApiTable = std::map<std::string, ApiFunction, std::less<>>;

// Each subsystem adds its operations here (see api.cpp for the list).
namespace records {
void registerApi(ApiTable& table);
}
namespace vocabulary {
void registerApi(ApiTable& table);
}
namespace search {
void registerApi(ApiTable& table);
}
namespace knowledge {
void registerApi(ApiTable& table);
}
namespace settings {
void registerApi(ApiTable& table);
}
namespace backup {
void registerApi(ApiTable& table);
}
namespace predictions {
void registerApi(ApiTable& table);
}
namespace exchange {
void registerApi(ApiTable& table);
}
namespace datasets {
void registerApi(ApiTable& table);
}

const ApiTable& apiTable();

// {"ok":true,"value":…} or {"ok":false,"error":"…"}.
Json callApi(std::string_view name, const Json& args);

// The text of a failure as an answer carries it; running out of memory (a
// file of hundreds of megabytes in the WebAssembly build) is told in words a
// person can act on, not as std::bad_alloc.
inline constexpr std::string_view kOutOfMemory = "内存不够：这份数据太大，没能读完。可以分成几个小文件再试。";
std::string failureText(const std::exception& e);

// The same over texts, for the WebAssembly bridge.
std::string callApiText(std::string_view name, std::string_view argsJson);

// Argument access for the operation bodies: throws ApiArgumentError, which
// callApi turns into an ok-false answer.
struct ApiArgumentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
const Json& requireArg(const Json& args, const char* name);
std::string textArg(const Json& args, const char* name);
std::optional<std::string> optionalTextArg(const Json& args, const char* name);
long long integerArg(const Json& args, const char* name);

}  // namespace veydra::core

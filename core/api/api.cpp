/*
 * Turns an operation name and JSON arguments into a JSON envelope. callApiText parses the text and
 * hands it to callApi, which finds the function in the table built by apiTable and runs it. The
 * argument helpers below throw from inside that function, and callApi's catch turns the exception
 * into an ok-false answer worded by failureText.
 */
#include "core/api/api.h"

#include <new>

namespace veydra::core {

// Built on the first call and constant afterwards. A registerApi must not call apiTable or
// callApi, since re-entering the initializer of a function-local static is undefined.
const ApiTable& apiTable() {
  static const ApiTable table = [] {
    ApiTable t;
    records::registerApi(t);
    vocabulary::registerApi(t);
    search::registerApi(t);
    knowledge::registerApi(t);
    settings::registerApi(t);
    backup::registerApi(t);
    predictions::registerApi(t);
    exchange::registerApi(t);
    datasets::registerApi(t);
    return t;
  }();
  return table;
}

Json callApi(std::string_view name, const Json& args) {
  const auto& table = apiTable();
  auto it = table.find(name);
  if (it == table.end()) return Json{{"ok", false}, {"error", "unknown operation " + std::string(name)}};
  try {
    ApiAnswer answer = it->second(args);
    if (!answer.ok) return Json{{"ok", false}, {"error", std::move(answer.error)}};
    return Json{{"ok", true}, {"value", std::move(answer.value)}};
  } catch (const std::exception& e) {
    // Arguments of the wrong type surface as nlohmann type errors too.
    return Json{{"ok", false}, {"error", failureText(e)}};
  }
}

std::string failureText(const std::exception& e) {
  if (dynamic_cast<const std::bad_alloc*>(&e)) return std::string(kOutOfMemory);
  return e.what();
}

std::string callApiText(std::string_view name, std::string_view argsJson) {
  try {
    std::string error;
    auto args = parseJson(argsJson, &error);
    if (!args) return toCompactJson(Json{{"ok", false}, {"error", "arguments are not JSON: " + error}});
    return toCompactJson(callApi(name, *args));
  } catch (const std::bad_alloc&) {
    // Reading the arguments or writing the answer ran out of memory.
    return toCompactJson(Json{{"ok", false}, {"error", kOutOfMemory}});
  }
}

// The reference points into `args` and must not outlive it. The contains check comes first because
// operator[] on a const object requires the key to exist.
const Json& requireArg(const Json& args, const char* name) {
  if (!args.is_object() || !args.contains(name)) throw ApiArgumentError(std::string("missing argument ") + name);
  return args[name];
}

std::string textArg(const Json& args, const char* name) {
  const Json& v = requireArg(args, name);
  if (!v.is_string()) throw ApiArgumentError(std::string("argument ") + name + " must be a text");
  return v.get<std::string>();
}

// Absent and null both mean "not given", but a value of another type still throws through textArg.
std::optional<std::string> optionalTextArg(const Json& args, const char* name) {
  if (!args.is_object() || !args.contains(name) || args[name].is_null()) return std::nullopt;
  return textArg(args, name);
}

long long integerArg(const Json& args, const char* name) {
  const Json& v = requireArg(args, name);
  if (!v.is_number()) throw ApiArgumentError(std::string("argument ") + name + " must be a number");
  return v.get<long long>();
}

}  // namespace veydra::core

// A value or a message: the answer of every check a user can fail.
//
//   Result<int> r = Result<int>::failure("术（数）只能是 0–100 的整数");
//   r.ok == false; r.error == "术（数）只能是 0–100 的整数"
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace veydra::core {

template <class T>
struct Result {
  bool ok = false;
  std::optional<T> value;
  std::string error;

  static Result success(T v) { return Result{true, std::move(v), {}}; }
  static Result failure(std::string message) { return Result{false, std::nullopt, std::move(message)}; }
};

}  // namespace veydra::core

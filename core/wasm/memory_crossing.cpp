/*
 * Holds the latest answer in a single string shared by the whole module, so its address and length
 * must be used before keepAnswer runs again.
 */
#include "core/wasm/memory_crossing.h"

#include <cstdlib>
#include <utility>

namespace veydra::core::wasm {

namespace {
std::string lastAnswer;
}

CallerBytes::CallerBytes(std::uintptr_t address, std::size_t length)
    : bytes_(reinterpret_cast<char*>(address)), length_(length) {}

CallerBytes::~CallerBytes() { std::free(bytes_); }

std::uintptr_t keepAnswer(std::string answer) {
  lastAnswer = std::move(answer);
  return reinterpret_cast<std::uintptr_t>(lastAnswer.data());
}

std::size_t answerLength() { return lastAnswer.size(); }

}  // namespace veydra::core::wasm

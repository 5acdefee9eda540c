// Texts that cross through the module's memory instead of as JavaScript
// strings (embind converts those a character at a time). The caller writes
// UTF-8 at an address from _malloc and hands over the address and length; the
// callee frees it. An answer is kept here until the next one, and the caller
// decodes it from the address returned and answerLength().
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace veydra::core::wasm {

// Takes the bytes at `address` (freed when the view's owner is destroyed).
class CallerBytes {
 public:
  CallerBytes(std::uintptr_t address, std::size_t length);
  ~CallerBytes();
  CallerBytes(const CallerBytes&) = delete;
  CallerBytes& operator=(const CallerBytes&) = delete;
  std::string_view view() const { return {bytes_, length_}; }

 private:
  char* bytes_;
  std::size_t length_;
};

// Keeps `answer` until the next call and returns its address.
std::uintptr_t keepAnswer(std::string answer);
std::size_t answerLength();

}  // namespace veydra::core::wasm

#include "host/request_body.h"

#include <fcntl.h>
#include <gio/gunixinputstream.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace veydra::host {
namespace {

TEST(RequestBody, ABodyLargerThanOneReadArrivesWhole) {
  std::string text;
  for (int i = 0; i < 40000; ++i) text += "记录" + std::to_string(i) + ",";
  GBytes* bytes = g_bytes_new(text.data(), text.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  std::string error;
  auto body = readWholeStream(stream, error);
  g_object_unref(stream);
  ASSERT_TRUE(body) << error;
  EXPECT_EQ(*body, text);
}

// The announced length sizes the buffer only: a body longer or shorter than
// told still arrives whole, with room past its end for the JSON check.
TEST(RequestBody, ABodyArrivesWholeWhateverLengthWasAnnounced) {
  std::string text;
  for (int i = 0; i < 30000; ++i) text += "{\"n\":" + std::to_string(i) + "},";
  for (std::optional<size_t> told :
       {std::optional<size_t>(), std::optional<size_t>(text.size()), std::optional<size_t>(0),
        std::optional<size_t>(text.size() / 3), std::optional<size_t>(text.size() * 4)}) {
    GBytes* bytes = g_bytes_new(text.data(), text.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    g_bytes_unref(bytes);
    std::string error;
    auto body = readWholeStream(stream, error, told);
    g_object_unref(stream);
    ASSERT_TRUE(body) << error;
    EXPECT_EQ(*body, text) << (told ? *told : 0);
    EXPECT_GE(body->capacity() - body->size(), kReadablePast);
  }
}

TEST(RequestBody, NoStreamIsTheEmptyBody) {
  std::string error;
  auto body = readWholeStream(nullptr, error);
  ASSERT_TRUE(body);
  EXPECT_EQ(*body, "");
}

// A read that fails part-way must not hand a cut text to save_store or
// write_text_file as if it were the whole one.
TEST(RequestBody, AFailingReadIsAFailureNotAShorterText) {
  // Reading a folder's descriptor fails with EISDIR at the first read.
  int fd = ::open(std::filesystem::temp_directory_path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  GInputStream* stream = g_unix_input_stream_new(fd, TRUE);
  std::string error;
  auto body = readWholeStream(stream, error);
  g_object_unref(stream);
  EXPECT_FALSE(body);
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace veydra::host

// The api's own answers: what a failure says.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "core/api/api.h"

namespace veydra::core {
namespace {

TEST(Api, FailuresSayWhatHappenedAndRunningOutOfMemoryInWords) {
  EXPECT_EQ(failureText(std::bad_alloc()), kOutOfMemory);
  EXPECT_EQ(failureText(std::runtime_error("mode must be merge or replace")), "mode must be merge or replace");
  EXPECT_EQ(callApi("nope", Json::object()), (Json{{"ok", false}, {"error", "unknown operation nope"}}));
  // "{" is unfinished JSON, so the refusal comes before the name is looked up. Parsing the answer
  // also shows that a failure still crosses as a readable JSON envelope.
  EXPECT_EQ(Json::parse(callApiText("parseShu", "{")).at("ok"), false);
}

}  // namespace
}  // namespace veydra::core

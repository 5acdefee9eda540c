/*
 * Drives the queue with jobs that log their names, so each test can compare what ran and what was
 * dropped, in order. Everything happens on one thread, which makes the expected order exact.
 */
#include "host/command_queue.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace veydra::host {
namespace {

struct Log {
  std::vector<std::string> ran, dropped;
  // With `keepFinished` the job stays running and the test calls the stored function later, as a
  // dialog would; without it the job finishes at once.
  CommandQueue::Job job(std::string name, std::function<void()>* keepFinished = nullptr) {
    return [this, name, keepFinished](std::function<void()> finished) {
      ran.push_back(name);
      if (keepFinished) *keepFinished = finished;
      else finished();
    };
  }
  CommandQueue::Drop drop(std::string name) {
    return [this, name] { dropped.push_back(name); };
  }
};

TEST(CommandQueue, RunsInIssueOrderWhateverTheArrivalOrder) {
  CommandQueue q;
  Log log;
  q.arrive("p", 3, log.job("c"), log.drop("c"));
  q.arrive("p", 2, log.job("b"), log.drop("b"));
  EXPECT_TRUE(log.ran.empty());
  EXPECT_EQ(q.waiting(), 2u);
  q.arrive("p", 1, log.job("a"), log.drop("a"));
  EXPECT_EQ(log.ran, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(q.waiting(), 0u);
}

TEST(CommandQueue, NextCommandWaitsUntilTheRunningOneHasFinished) {
  CommandQueue q;
  Log log;
  std::function<void()> dialogDone;
  q.arrive("p", 1, log.job("dialog", &dialogDone), log.drop("dialog"));
  q.arrive("p", 2, log.job("save"), log.drop("save"));
  EXPECT_EQ(log.ran, (std::vector<std::string>{"dialog"}));
  dialogDone();
  dialogDone();  // a second call changes nothing
  EXPECT_EQ(log.ran, (std::vector<std::string>{"dialog", "save"}));
}

// "old1" is still running when "new" arrives, so "old3", waiting for number 2, is dropped at the
// change of page. "old2" comes after its page has gone and is dropped on arrival, which gives the
// order old3, old2.
TEST(CommandQueue, ANewPageStartsAfreshAndStragglersOfTheOldOneAreDropped) {
  CommandQueue q;
  Log log;
  std::function<void()> oldDialog;
  q.arrive("old", 1, log.job("old1", &oldDialog), log.drop("old1"));
  q.arrive("old", 3, log.job("old3"), log.drop("old3"));
  q.arrive("new", 1, log.job("new1"), log.drop("new1"));
  q.arrive("old", 2, log.job("old2"), log.drop("old2"));
  // Its page is "old" while the queue is on "new", so the call is ignored.
  oldDialog();  // finishing a job of the old page does not run anything of it
  q.arrive("new", 2, log.job("new2"), log.drop("new2"));
  EXPECT_EQ(log.ran, (std::vector<std::string>{"old1", "new1", "new2"}));
  EXPECT_EQ(log.dropped, (std::vector<std::string>{"old3", "old2"}));
}

TEST(CommandQueue, RepeatedNumbersAreDropped) {
  CommandQueue q;
  Log log;
  q.arrive("p", 1, log.job("a"), log.drop("a"));
  // Number 1 has run and 2 is due, so the second 1 is refused.
  q.arrive("p", 1, log.job("again"), log.drop("again"));
  EXPECT_EQ(log.dropped, (std::vector<std::string>{"again"}));
}

TEST(CommandQueue, LongQueuesRunWithoutDeepRecursion) {
  CommandQueue q;
  int count = 0;
  // Numbers 200000 down to 2 all wait for 1, whose arrival below then releases the whole chain
  // within a single call to arrive. The null drop is allowed because the queue tests it before
  // calling.
  for (uint64_t i = 200000; i >= 2; --i)
    q.arrive(
        "p", i,
        [&](std::function<void()> f) {
          ++count;
          f();
        },
        nullptr);
  q.arrive(
      "p", 1,
      [&](std::function<void()> f) {
        ++count;
        f();
      },
      nullptr);
  EXPECT_EQ(count, 200000);
}

}  // namespace
}  // namespace veydra::host

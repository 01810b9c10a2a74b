/*
 * Tests LaunchDecision and ProgressHandOff, both also from two threads at once. LaunchDecision
 * starts the game only when both the sign-in result and the end of the download are known.
 * ProgressHandOff passes only the latest progress value from a worker to the UI. It asks for a
 * wake only on the first report after each take.
 */
#include "window/launch_decision.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "window/progress_hand_off.h"

namespace {

TEST(LaunchDecision, StartsWhenTheSecondFactArrives) {
  LaunchDecision loginFirst;
  // Whichever fact comes second returns the held result; the first returns nothing.
  EXPECT_FALSE(loginFirst.LoginArrived("a b"));
  EXPECT_EQ(loginFirst.DownloadFinished(), "a b");

  LaunchDecision downloadFirst;
  EXPECT_FALSE(downloadFirst.DownloadFinished());
  EXPECT_TRUE(downloadFirst.IsDownloadFinished());
  EXPECT_EQ(downloadFirst.LoginArrived("token"), "token");
}

TEST(LaunchDecision, EmptyResultBeforeTheDownloadStartsNothing) {
  LaunchDecision d;
  // An empty result before the download ends is not counted as a sign-in.
  EXPECT_FALSE(d.LoginArrived(""));
  EXPECT_FALSE(d.DownloadFinished());
  // A later, real sign-in still starts the game.
  EXPECT_EQ(d.LoginArrived("x"), "x");
}

TEST(LaunchDecision, SignInAfterTheDownloadStartsEvenWhenEmpty) {
  LaunchDecision d;
  d.DownloadFinished();
  EXPECT_EQ(d.LoginArrived(""), "");
}

TEST(LaunchDecision, NeverStartsTwice) {
  LaunchDecision d;
  d.DownloadFinished();
  // Once the game has started, every later fact returns nothing.
  EXPECT_TRUE(d.LoginArrived("a"));
  EXPECT_FALSE(d.LoginArrived("b"));
  EXPECT_FALSE(d.DownloadFinished());
}

// Both facts arriving at the same moment, from the worker and the UI thread: exactly one start.
TEST(LaunchDecision, ExactlyOnceUnderRacingThreads) {
  for (int round = 0; round < 2000; ++round) {
    LaunchDecision d;
    std::atomic<int> starts{0};
    std::atomic<bool> go{false};
    std::thread worker([&] {
      // Both threads spin on go, so their calls land as close together as possible; 2000 rounds
      // give the race many chances.
      while (!go.load()) {
      }
      if (d.DownloadFinished()) ++starts;
    });
    std::thread ui([&] {
      while (!go.load()) {
      }
      if (d.LoginArrived("result")) ++starts;
    });
    go = true;
    worker.join();
    ui.join();
    ASSERT_EQ(starts.load(), 1) << "round " << round;
  }
}

TEST(ProgressHandOff, OnlyTheFirstReportOfAFrameWakesAndTheLatestWins) {
  ProgressHandOff p;
  EXPECT_TRUE(p.Post(0.1));
  EXPECT_FALSE(p.Post(0.2));
  EXPECT_FALSE(p.Post(0.3));
  // Take returns the newest value and clears it, so the next Post wakes the loop again.
  EXPECT_EQ(p.Take(), 0.3);
  EXPECT_FALSE(p.Take());
  EXPECT_TRUE(p.Post(0.4));
}

TEST(ProgressHandOff, ConcurrentReportsEndWithTheLastValue) {
  ProgressHandOff p;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int i = 0; i <= 100000; ++i) p.Post(i / 100000.0);
    done = true;
  });
  double last = -1;
  // Keeps taking until the worker is done and nothing is pending, so the final 1.0 is not missed;
  // the values taken never go backwards.
  while (!done.load() || p.Pending()) {
    if (auto f = p.Take()) {
      ASSERT_GE(*f, last);
      last = *f;
    }
  }
  worker.join();
  EXPECT_EQ(last, 1.0);
}

}  // namespace

/*
 * Tests two small helpers: Notification, which calls its subscribers in order and tolerates
 * changes to the list while it is raising, and Precondition, which throws with a message when
 * given a null pointer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/notification.h"
#include "engine/core/precondition.h"

namespace {

TEST(Notification, RaisesInOrderAndSurvivesChangesWhileRaised) {
  engine::Notification<int> changed;
  std::vector<std::string> calls;
  engine::Notification<int>::Token second = 0;
  // The lambda holds second by reference because the token is assigned after this subscription.
  changed.Subscribe([&](int v) {
    calls.push_back("first " + std::to_string(v));
    changed.Unsubscribe(second);  // removed mid-raise: not called any more
    changed.Subscribe([&](int w) { calls.push_back("late " + std::to_string(w)); });
  });
  second = changed.Subscribe([&](int v) { calls.push_back("second " + std::to_string(v)); });
  changed.Raise(1);
  // The subscriber added during this raise is not called until the next one.
  EXPECT_EQ(calls, std::vector<std::string>{"first 1"});
  calls.clear();
  changed.Unsubscribe(12345);  // unknown token: nothing happens
  changed.Raise(2);
  // The second raise adds yet another late subscriber, but again too late to be heard in the same
  // raise.
  EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "late 2"}));
  changed.Clear();
  changed.Raise(3);
  EXPECT_TRUE(changed.empty());
  // Still two entries: after Clear the third raise reached nobody.
  EXPECT_EQ(calls.size(), 2u);
}

TEST(Precondition, CheckNotNullRaisesItsMessages) {
  std::unique_ptr<int> absent;
  auto present = std::make_unique<int>(1);
  EXPECT_NO_THROW(Precondition::CheckNotNull(present));
  EXPECT_NO_THROW(Precondition::CheckNotNull(present, "unused"));
  try {
    Precondition::CheckNotNull(absent);
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Object is null");
  }
  try {
    // A raw pointer is accepted as well as a smart one; the cast gives nullptr a concrete type.
    Precondition::CheckNotNull(static_cast<const int*>(nullptr), "Launcher missing");
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Launcher missing");
  }
}

}  // namespace

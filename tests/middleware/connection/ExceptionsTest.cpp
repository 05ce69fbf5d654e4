/*
 * Checks the texts of the middleware's exceptions and their common base: one handler for
 * rpc_exception catches all four, while a handler for a derived type takes precedence when it is
 * written first.
 */
#include "middleware/connection/ZavExceptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

TEST(MiddlewareExceptions, TextsAndOneHandlerForAll) {
  struct Case {
    std::function<void()> raise;
    const char* text;
  };
  const Case cases[] = {
      {[] { throw rpc_exception(); }, ""},
      {[] { throw pre_exception(); }, "precondition is not met"},
      {[] { throw stop_exception(); }, "Operation is stopped"},
      {[] { throw conn_exception(); }, "No connection availailable at the moment"},
  };
  for (const Case& c : cases) {
    try {
      c.raise();
      ADD_FAILURE() << "nothing thrown";
    } catch (const rpc_exception& e) {
      // The base exception has an empty text, not a null one; a null would make the comparisons
      // below meaningless.
      ASSERT_NE(e.what(), nullptr);
      EXPECT_STREQ(e.what(), c.text);
      // A copy keeps the text: the poller logs copies it caught by reference.
      const std::exception& asStandard = e;
      EXPECT_STREQ(asStandard.what(), c.text);
    }
  }
}

TEST(MiddlewareExceptions, PreconditionIsCaughtBeforeTheBase) {
  const char* caught = nullptr;
  try {
    throw pre_exception();
  } catch (const pre_exception&) {
    // Handlers are tried in the order written, so with the base first the result would be "rpc".
    caught = "pre";
  } catch (const rpc_exception&) {
    caught = "rpc";
  }
  EXPECT_STREQ(caught, "pre");
}

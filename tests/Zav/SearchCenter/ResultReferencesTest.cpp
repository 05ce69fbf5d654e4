// References to earlier results in a search term: a result with a term goes
// in as that term in brackets, one without a term leaves with the negation
// and the connective that belonged to it; references and words count only whole.
#include "SearchCenter/ResultReferences.h"

#include "platform/com/ComError.h"

#include <gtest/gtest.h>

#include <map>

namespace {

struct Case {
  const char* term;
  std::map<int, QString> results; // the terms of results 1..n
  const char* expected;
};

QString Resolve(const QString& term, const std::map<int, QString>& results, std::vector<int>* asked = nullptr) {
  QString out = term;
  const int count = results.empty() ? 0 : results.rbegin()->first;
  ResolveResultReferences(out, count, [&](int n) {
    if (asked) asked->push_back(n);
    const auto it = results.find(n);
    return it == results.end() ? QString() : it->second;
  });
  return out;
}

TEST(ResultReferences, TheTable) {
  const Case cases[] = {
      {"A UND S=1 ODER B", {{1, ""}}, "A ODER B"},
      {"(S=1) UND B", {{1, ""}}, " B"},
      {"A NOT S=1", {{1, ""}}, "A"},
      {"A NICHT S=1", {{1, ""}}, "A"},
      {"S=1 UND Beta", {{1, "Alpha"}}, "(Alpha) UND Beta"},
      {"HUND S=1", {{1, ""}}, "HUND"},
      {"ORGANISATION S=1", {{1, ""}}, "ORGANISATION"},
      {"S=1", {{1, ""}}, ""},
      {"S=1 ODER S=2", {{1, "A ODER B"}, {2, "C UND D"}}, "(A ODER B) ODER (C UND D)"},
      {"S=1 UND S=1", {{1, "Alpha"}}, "(Alpha) UND (Alpha)"},
      {"XS=1 S=1", {{1, "Alpha"}}, "XS=1 (Alpha)"},
      {"Wahl", {{1, "Alpha"}}, "Wahl"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Resolve(QString::fromUtf8(c.term), c.results), QString::fromUtf8(c.expected)) << c.term;
}

TEST(ResultReferences, TwelveResultsAreNotResultOneAndADigit) {
  std::map<int, QString> results;
  for (int n = 1; n <= 12; ++n) results[n] = QStringLiteral("T%1").arg(n);
  std::vector<int> asked;
  EXPECT_EQ(Resolve(QStringLiteral("S=12 UND S=1"), results, &asked), QStringLiteral("(T12) UND (T1)"));
  EXPECT_EQ(asked, (std::vector<int>{1, 12})); // only the results the term names
  asked.clear();
  EXPECT_EQ(Resolve(QStringLiteral("Ohne Verweis"), results, &asked), QStringLiteral("Ohne Verweis"));
  EXPECT_TRUE(asked.empty());
}

TEST(ResultReferences, AFailingResultStopsAndKeepsWhatWasReplaced) {
  QString term = QStringLiteral("S=1 ODER S=2");
  EXPECT_THROW(ResolveResultReferences(term, 2,
                                       [](int n) -> QString {
                                         if (n == 2) throw _com_error(E_POINTER);
                                         return QStringLiteral("Alpha");
                                       }),
               _com_error);
  EXPECT_EQ(term, QStringLiteral("(Alpha) ODER S=2"));
  EXPECT_EQ(FindResultReference(QStringLiteral("S=12"), 1), -1);
  EXPECT_EQ(FindResultReference(QStringLiteral("(S=1)"), 1), 1);
}

} // namespace

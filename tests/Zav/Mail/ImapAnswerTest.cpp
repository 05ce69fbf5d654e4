// One command's answer gathered from the blocks a connection delivers: the
// tagged line ends it, a literal is taken by its length wherever the blocks
// split it, and the bound holds before the bytes are kept.
#include "Mail/ImapAnswer.h"

#include <gtest/gtest.h>

#include <string>
#include <algorithm>

namespace {

struct FedAnswer {
  bool accepted = true;
  bool complete = false;
  bool ok = false;
  QByteArray untagged;
};

// The answer fed in blocks of the given size (0: all at once).
FedAnswer FeedAnswer(const std::string& bytes, qsizetype block, qsizetype bound = 1 << 20) {
  CImapAnswer answer("Z7", bound);
  FedAnswer fed;
  const qsizetype step = block > 0 ? block : static_cast<qsizetype>(bytes.size());
  for (qsizetype at = 0; at < static_cast<qsizetype>(bytes.size()) && fed.accepted; at += step)
    fed.accepted = answer.Add(bytes.data() + at, std::min<qsizetype>(step, static_cast<qsizetype>(bytes.size()) - at));
  fed.complete = answer.Complete();
  fed.ok = answer.Ok();
  if (fed.complete) fed.untagged = answer.TakeUntagged();
  return fed;
}

} // namespace

TEST(ImapAnswerTest, TheTaggedLineEndsTheAnswerAndLiteralsAreTakenByLength) {
  // A mail whose body holds the tag's own line, and the FETCH going on after the literal.
  const std::string mail = "Subject: x\r\n\r\nZ7 OK not the end\r\n{3}\r\n";
  const std::string fetch = "* 1 FETCH (BODY[] {" + std::to_string(mail.size()) + "}\r\n" + mail + " UID 4)\r\n";
  const struct {
    const char* name;
    std::string bytes;
    bool complete, ok;
    std::string untagged;
  } cases[] = {
      {"literal holding the tag", fetch + "Z7 OK fetched\r\n", true, true, fetch},
      {"refused", "Z7 NO [READ-ONLY] no\r\n", true, false, ""},
      {"other tag first", "Z6 OK late\r\nZ7 BAD unknown\r\n", true, false, "Z6 OK late\r\n"},
      {"lower-case status", "* SEARCH 3\r\nZ7 ok\r\n", true, true, "* SEARCH 3\r\n"},
      {"tag as a prefix only", "Z71 OK other\r\n", false, false, ""},
      {"no tagged line yet", fetch, false, false, ""},
      {"line end still to come", "Z7 OK done\r", false, false, ""},
  };
  for (const auto& c : cases)
    for (const qsizetype block : {0, 1, 2, 7}) {
      const FedAnswer fed = FeedAnswer(c.bytes, block);
      EXPECT_TRUE(fed.accepted) << c.name << " in blocks of " << block;
      EXPECT_EQ(fed.complete, c.complete) << c.name << " in blocks of " << block;
      EXPECT_EQ(fed.ok, c.ok) << c.name << " in blocks of " << block;
      if (c.complete) {
        EXPECT_EQ(fed.untagged.toStdString(), c.untagged) << c.name << " in blocks of " << block;
      }
    }
}

TEST(ImapAnswerTest, AnAnswerBeyondItsBoundFailsBeforeItsBytesAreKept) {
  // A literal announced beyond the bound is refused at its announcement.
  CImapAnswer announced("Z7", 1000);
  EXPECT_FALSE(announced.Add("* 1 FETCH (BODY[] {5000}\r\n", 26));
  EXPECT_FALSE(announced.Add("x", 1)) << "a refused answer stays refused";
  EXPECT_FALSE(announced.Complete());
  // A server that sends a line without end, or one of absurd digits, fills no memory.
  CImapAnswer endless("Z7", 1000);
  const std::string chunk(3000, 'a');
  EXPECT_TRUE(endless.Add(chunk.data(), 3000));
  EXPECT_FALSE(endless.Add(chunk.data(), 3000));
  const FedAnswer digits = FeedAnswer("* 1 FETCH (BODY[] {99999999999999999999999}\r\nZ7 OK\r\n", 0, 1000);
  EXPECT_TRUE(digits.complete) << "not a literal: read as a line";
  // Exactly at the bound is still an answer.
  const std::string body(100, 'b');
  const std::string fits = "* 1 FETCH (BODY[] {100}\r\n" + body + ")\r\n";
  EXPECT_TRUE(FeedAnswer(fits + "Z7 OK\r\n", 9, static_cast<qsizetype>(fits.size())).ok);
}

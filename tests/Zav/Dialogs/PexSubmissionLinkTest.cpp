// The press-release portal's address: the ticket's bytes encoded, the base
// chosen and refused where the ticket would travel in clear.
#include "Dialogs/PexSubmissionLink.h"

#include <gtest/gtest.h>

namespace {

// Stricter than usual URL encoding: the marks - . _ ~ are encoded as well. The hex digits are
// lower case, and a blank becomes %20, not a plus sign.
TEST(PexSubmissionLink, OnlyLettersAndDigitsOfTheTicketPass) {
  struct Case {
    QString ticket;
    const char* encoded;
  } cases[] = {
      {QStringLiteral("AbZ09"), "AbZ09"},
      {QStringLiteral("a-b.c_d~e"), "a%2db%2ec%5fd%7ee"},
      {QStringLiteral("x y+/=&?"), "x%20y%2b%2f%3d%26%3f"},
      {QStringLiteral("Grüße"), "Gr%c3%bc%c3%9fe"}, // the UTF-8 bytes, each encoded
      {QString(), ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CPexSubmissionLink::UrlEncode(c.ticket.toUtf8()).toStdString(), c.encoded) << c.ticket.toStdString();
}

TEST(PexSubmissionLink, TheIniBaseTrimmedComesFirstThenTheServersThenTheDefault) {
  CPexSubmissionLink link;
  // The ticket is put straight after the base, so a base has to end where the value belongs, here
  // after "ticket=". The campaign fields follow with "&". The ini base wins although the server
  // gives one too.
  EXPECT_EQ(link.GetUrl("T1", "  https://portal.example/t?ticket=  ", "https://server.example/x?ticket="),
            "https://portal.example/t?ticket=T1&utm_source=ZAV&utm_medium=ZAV&utm_campaign=ZAV");
  EXPECT_EQ(link.GetUrl("T1", "", "https://server.example/x?ticket="),
            "https://server.example/x?ticket=T1&utm_source=ZAV&utm_medium=ZAV&utm_campaign=ZAV");
  EXPECT_TRUE(link.GetUrl("T1", "", "").startsWith(CPexSubmissionLink::DefaultBase() + "T1&"));
  // In mode 1 there is no default to fall back on: with neither an ini nor a server base the
  // address is empty.
  link.SetMode(1);
  EXPECT_TRUE(link.GetUrl("T1", "", "").isEmpty());
}

TEST(PexSubmissionLink, ATicketNeverGoesInClearToAnotherMachine) {
  CPexSubmissionLink link;
  // An empty address is the refusal. The scheme decides first, and plain http passes just for the
  // two loopback hosts at the end, where the ticket does not leave the machine.
  EXPECT_TRUE(link.GetUrl("T", "http://portal.example/t?ticket=", "").isEmpty());
  EXPECT_TRUE(link.GetUrl("T", "ftp://portal.example/t?ticket=", "").isEmpty());
  EXPECT_TRUE(link.GetUrl("T", "file:///tmp/x?ticket=", "").isEmpty());
  EXPECT_TRUE(link.GetUrl("T", "javascript:alert(1)//", "").isEmpty());
  EXPECT_FALSE(link.GetUrl("T", "http://127.0.0.1:8080/portal?ticket=", "").isEmpty());
  EXPECT_FALSE(link.GetUrl("T", "http://localhost/portal?ticket=", "").isEmpty());
}

} // namespace

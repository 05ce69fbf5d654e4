// New mails of the program's commands in the desktop's mail program: a
// plain text as the body, an HTML text as an attached page made safe with
// its text as the body, the files attached in order, and a recipient only
// when it is a plain address.
#include "Mail/DesktopMail.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

namespace {

// Stands in for launching the mail program: it keeps the arguments of the latest call and counts
// the calls. The callback from Start() captures this, so the object must outlive the mail function
// it is passed to.
struct Started {
  QStringList arguments;
  int calls = 0;
  ComposerStart Start() {
    return [this](const QStringList& a) {
      arguments = a;
      ++calls;
      return true;
    };
  }
  // Gives the argument right after the nth occurrence of option, counted from 0. With "--attach",
  // page, "--attach", a.jpg and nth 1, the search finds index 0, goes on from 1, finds 2 and
  // returns index 3. An option that is absent, or last with no value, gives an empty string.
  QString After(const QString& option, int nth = 0) const {
    qsizetype at = -1;
    for (int i = 0; i <= nth; ++i) at = arguments.indexOf(option, at + 1);
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : QString();
  }
};

// The marker text tells a file that can't be opened from an empty one, and it shows up in the
// failure message.
QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(DesktopMail, PlainTextsAreTheBodyAndHtmlGoesAsASafePage) {
  struct Case {
    const char* what;
    QString text;
    // True when the text must go as an attached page, which then takes attachment 0 and moves both
    // files up by one.
    bool page;
    QString body;
  } const cases[] = {
      {"plain", QStringLiteral("Wahl in Wien"), false, QStringLiteral("Wahl in Wien")},
      {"a '<' later on is plain", QStringLiteral("x<y"), false, QStringLiteral("x<y")},
      {"HTML", QStringLiteral("<p>Wahl <b>heute</b></p><script>alert(1)</script>"), true, QStringLiteral("Wahl heute")},
  };
  for (const Case& c : cases) {
    Started started;
    ASSERT_TRUE(CreateMail(c.text, QStringLiteral("Betreff"), {QStringLiteral("/tmp/a.jpg"), QStringLiteral("/tmp/b.pdf")},
                           nullptr, started.Start()))
        << c.what;
    EXPECT_EQ(started.After(QStringLiteral("--subject")), QStringLiteral("Betreff")) << c.what;
    EXPECT_EQ(started.After(QStringLiteral("--body")).trimmed(), c.body) << c.what;
    // Two files are passed in, so a page makes three attachments.
    EXPECT_EQ(started.arguments.count(QStringLiteral("--attach")), c.page ? 3 : 2) << c.what;
    // The files in their order, after the page.
    EXPECT_EQ(started.After(QStringLiteral("--attach"), c.page ? 1 : 0), QStringLiteral("/tmp/a.jpg")) << c.what;
    EXPECT_EQ(started.After(QStringLiteral("--attach"), c.page ? 2 : 1), QStringLiteral("/tmp/b.pdf")) << c.what;
    if (!c.page) continue;
    const QString page = started.After(QStringLiteral("--attach"));
    EXPECT_TRUE(page.endsWith(QStringLiteral(".html"))) << page.toStdString();
    // The mail's text lies in this file, so neither the group nor other users may read it.
    EXPECT_EQ(QFileInfo(page).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    const QByteArray bytes = Read(page);
    // The input had <b>heute</b>; a span here shows the page was written anew from the parsed
    // text, not copied.
    EXPECT_TRUE(bytes.contains("heute</span></p>")) << "the markup is kept: " << bytes.constData();
    EXPECT_FALSE(bytes.contains("script")) << "the page keeps what a reader draws, nothing that runs";
    // The page is still on disk after the call, so the test removes it.
    QFile::remove(page);
  }
  Started simple;
  ASSERT_TRUE(CreateSimpleMail(QStringLiteral("<p>bleibt Text</p>"), QStringLiteral("B"), nullptr, simple.Start()));
  EXPECT_EQ(simple.After(QStringLiteral("--body")), QStringLiteral("<p>bleibt Text</p>")) << "a simple mail is plain";
  EXPECT_FALSE(simple.arguments.contains(QStringLiteral("--attach")));
}

TEST(DesktopMail, AMailToGoesOnlyToAPlainAddress) {
  Started started;
  ASSERT_TRUE(CreateMailTo(QStringLiteral("Text"), QStringLiteral("Betreff"), QStringLiteral("support@example.org"), {},
                           nullptr, started.Start()));
  // The recipient must be the last argument, behind the options.
  EXPECT_EQ(started.arguments.last(), QStringLiteral("mailto:support@example.org"));
  EXPECT_EQ(started.After(QStringLiteral("--body")), QStringLiteral("Text"));
  // In turn: no recipient, a line break that would add a header, a leading "--" that would read as
  // an option, and a space inside the address.
  for (const char* recipient : {"", "support@example.org\nBcc: alle@example.org", "--attach=/etc/passwd", "a b@c.de"}) {
    QString error;
    EXPECT_FALSE(CreateMailTo(QStringLiteral("Text"), QStringLiteral("B"), QString::fromUtf8(recipient), {}, &error,
                              started.Start()))
        << recipient;
    EXPECT_FALSE(error.isEmpty()) << recipient;
  }
  // The recorder is shared with the accepted mail above, which accounts for the one call.
  EXPECT_EQ(started.calls, 1) << "a refused recipient never reaches the mail program";
}

} // namespace

// The mail record and its JSON form, header values built from outside text,
// and the subjects and bodies of mails made of hits.
#include "Mail/EMailData.h"
#include "Mail/HitMailText.h"
#include "Mail/MailHeaders.h"
#include "Output/RtfReader.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The record goes through serialised text into a fresh record, so one comparison at the end covers
// writing and reading together. The checks by literal key pin the member names themselves, which a
// round trip alone would not.
TEST(EMailData, TheJsonFormCarriesEveryMemberAndReadsBack) {
  EMailData mail;
  mail.emailConnection = u"IMAP"_qs;
  mail.messageId = u"<a1@example.org>"_qs;
  mail.to = {u"a@example.org"_qs, u"b@example.org"_qs};
  mail.cc = {u"c@example.org"_qs};
  mail.bcc = {u"d@example.org"_qs};
  mail.subject = u"Wahl in Österreich"_qs;
  mail.htmlBody = u"<p>Text</p>"_qs;
  // The null item stands in the middle, so the test also shows that the item after it is still
  // written.
  mail.strEmbeddedAttachments = {u"/tmp/a.png"_qs, QString(), u"/tmp/b.png"_qs};
  mail.attachments = {{u"Bericht.pdf"_qs, 2, QString()}};
  QJsonObject object;
  object.insert(u"status"_qs, 0); // the owner's own members stay
  mail.WriteJson(object);
  // Recipient lists are written as one string joined with "; ", while the attachment lists are
  // arrays.
  EXPECT_EQ(object.value(u"to"_qs).toString(), u"a@example.org; b@example.org"_qs);
  EXPECT_EQ(object.value(u"strEmbeddedAttachments"_qs).toArray().size(), 2) << "the empty item is left out";
  EXPECT_EQ(object.value(u"status"_qs).toInt(), 0);
  for (const char* key : {"from", "fromAddress", "sent", "body", "rtfBody", "sentDate", "LotusNotesUrl", "mailbox"})
    EXPECT_TRUE(object.value(QLatin1String(key)).isString()) << key << " is written even when empty";

  // Through text and back: one entry per list, every field as it was.
  EMailData back;
  back.ReadJson(QJsonDocument::fromJson(QJsonDocument(object).toJson()).object());
  // The skipped empty item cannot come back, so the expected record differs from the one written
  // in this list only.
  EMailData expected = mail;
  expected.strEmbeddedAttachments = {u"/tmp/a.png"_qs, u"/tmp/b.png"_qs};
  EXPECT_EQ(back, expected);
  EXPECT_EQ(back.GetCcText(), u"c@example.org"_qs);

  // Nothing known: an empty record; unknown members and items that are no object are ignored.
  EMailData empty;
  // The array holds the number 1 and one object; only the object becomes an attachment, so the
  // size is 1 and not 2.
  empty.ReadJson(QJsonObject{{u"x"_qs, 1}, {u"attachments"_qs, QJsonArray{1, QJsonObject{{u"fileName"_qs, u"a"_qs}}}}});
  ASSERT_EQ(empty.attachments.size(), 1u);
  EXPECT_EQ(empty.attachments[0].fileName, u"a"_qs);
  EXPECT_TRUE(empty.emailConnection.isEmpty());

  // A record with nothing in it still writes both lists as arrays, so a reader finds an empty
  // array and not a missing member.
  QJsonObject none;
  EMailData().WriteJson(none);
  EXPECT_TRUE(none.value(u"attachments"_qs).isArray());
  EXPECT_TRUE(none.value(u"strEmbeddedAttachments"_qs).isArray());
}

TEST(EMailData, RecipientTextsSplitAtTheSeparatorAndKeepDisplayNames) {
  EMailData mail;
  // Splitting at each semicolon gives four pieces, of which the second is empty and the fourth a
  // single space. After trimming, both are dropped and two recipients are left.
  mail.SetToText(u" a@example.org ;; Erika Mustermann ; "_qs);
  EXPECT_EQ(mail.to, (QStringList{u"a@example.org"_qs, u"Erika Mustermann"_qs}));
  EXPECT_EQ(mail.GetToText(), u"a@example.org; Erika Mustermann"_qs);
  // A null text gives an empty list, not a list with one empty recipient.
  mail.SetBccText(QString());
  EXPECT_TRUE(mail.bcc.isEmpty());
}

// Control characters and line separators turn into a space, a run such as "\r\n" into a single
// one, and the ends are trimmed, so a value made only of them becomes empty.
TEST(MailHeaders, ValuesFromOutsideStayOnOneLineAndAreEncoded) {
  struct Case {
    QString value;
    QString sanitised;
  } cases[] = {
      {u"Wahl\r\nBcc: victim@example.org"_qs, u"Wahl Bcc: victim@example.org"_qs},
      {u"a\tb\u0085c\u2028d\u0007e"_qs, u"a b c d e"_qs},
      {u"  \r\n  "_qs, QString()},
      {u"Titel"_qs, u"Titel"_qs},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SanitizeHeaderValue(c.value), c.sanitised) << c.value.toStdString();
    EXPECT_FALSE(EncodeHeaderValue(c.value).contains("\r\nBcc")) << c.value.toStdString();
  }
  EXPECT_EQ(EncodeHeaderValue(u"Plain subject"_qs), QByteArray("Plain subject"));
  // Beyond ASCII: encoded words of whole characters, folded, decoding to the text.
  const QString long_ = QString(u"Österreich wählt € "_qs).repeated(6);
  // The text has 138 bytes in UTF-8. A word of at most 75 characters, 12 of them framing, has room
  // for 60 base64 characters or 45 bytes, so at least four words are needed.
  const QByteArray encoded = EncodeHeaderValue(long_);
  QString decoded;
  for (const QByteArray& line : encoded.split('\n')) {
    const QByteArray word = line.trimmed();
    ASSERT_TRUE(word.startsWith("=?UTF-8?B?") && word.endsWith("?=")) << word.toStdString();
    EXPECT_LE(word.size(), 75);
    // Ten characters of prefix and two of suffix are cut off. Each word is decoded from UTF-8 by
    // itself, so a character split between two words would spoil the comparison below.
    decoded += QString::fromUtf8(QByteArray::fromBase64(word.mid(10, word.size() - 12)));
  }
  // The repeated phrase ends in a space that sanitising trims, so the raw text would not match.
  EXPECT_EQ(decoded, SanitizeHeaderValue(long_));
  EXPECT_TRUE(EncodeHeaderValue(u"=?UTF-8?B?x?="_qs).startsWith("=?UTF-8?B?")) << "text that looks encoded is encoded";

  for (auto [address, plain] : {std::pair{u"a.b@example.org"_qs, true}, {u"a@b@c"_qs, false},
                                {u"a@example.org\r\nRCPT TO:<x@y>"_qs, false}, {u"<a@example.org>"_qs, false},
                                {u"@example.org"_qs, false}, {u"a@"_qs, false}, {u"a b@example.org"_qs, false}})
    EXPECT_EQ(IsPlainMailAddress(address), plain) << address.toStdString();
}

// The number is repeated in the text, so a test can tell from a composed body which hit it came
// from.
std::shared_ptr<COutputHitRecord> Hit(const char16_t* title, const char16_t* number, const char16_t* source = u"") {
  auto hit = std::make_shared<COutputHitRecord>();
  hit->titel = title;
  hit->number = number;
  hit->source = source;
  hit->text = CString(title) + u"¿BR¿BRText von " + CString(number) + u".";
  return hit;
}

TEST(HitMailText, SubjectsAndBodiesOfOneAndOfSeveralHits) {
  HitMailText one = ComposeHitMailText(*Hit(u"Wahl", u"A1", u"DPA"), 5);
  EXPECT_EQ(one.subject, u"DPA : Wahl - A1"_qs);
  EXPECT_TRUE(one.plain.contains(u"Text von A1."_qs));
  EXPECT_TRUE(ReadRtf(QString::fromStdU16String(one.rtf).toStdString()).complete);
  EXPECT_EQ(ComposeHitMailText(*Hit(u"Wahl", u"A1"), 5).subject, u"Wahl - A1"_qs) << "no source";
  EXPECT_EQ(ComposeHitMailText(*Hit(u"Wahl\r\nBcc: x@example.org", u"A1"), 5).subject, u"Wahl Bcc: x@example.org - A1"_qs);

  // Two of the three hits share the number A1: the subject names it once, but the count still says
  // 3.
  const HitMailText three = ComposeHitsMailText({Hit(u"Eins", u"A1"), Hit(u"Zwei", u"A1"), Hit(u"Drei", u"B2")}, 5);
  EXPECT_EQ(three.subject, u"A1, B2, 3 Treffer"_qs);
  const QString separator = u"\r\n"_qs + QString(67, u'_') + u"\r\n"_qs;
  // Separators stand between hits and not after each one, so three hits have two.
  EXPECT_EQ(three.plain.count(separator), 2);
  EXPECT_FALSE(three.plain.endsWith(separator));
  // With a single hit the list form puts the title where the count would stand.
  EXPECT_EQ(ComposeHitsMailText({Hit(u"Eins", u"A1")}, 5).subject, u"A1, Eins"_qs);
  // The number has 15 characters; the first 12 are kept and "..." follows.
  EXPECT_EQ(ComposeHitsMailText({Hit(u"Eins", u"ABCDEFGHIJKLMNO")}, 5).subject, u"ABCDEFGHIJKL..., Eins"_qs);
}

} // namespace

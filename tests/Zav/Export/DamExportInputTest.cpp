// The asset-management dialog's input: the receivers configuration, the
// last receivers selected again, the checks in order and the parameters.
#include "Export/DamExportInput.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <clocale>

namespace {

using Pairs = std::vector<std::pair<QString, QString>>;

TEST(DamReceivers, ConfigurationsAndTheirFaults) {
  struct Case {
    const char* what;
    QString xml;
    bool ok;
    Pairs receivers;
  };
  // Well-formed XML without receivers succeeds with an empty list, whereas broken or empty text
  // fails. A Receiver without a Value stays listed with an empty one.
  const Case cases[] = {
      {"two", uR"(<Receivers><Receiver Name="Archiv" Value="a"/><Receiver Name="Bild" Value="b"/></Receivers>)"_qs, true,
       {{"Archiv", "a"}, {"Bild", "b"}}},
      {"no Receivers element", u"<Other><Receiver Name=\"x\" Value=\"y\"/></Other>"_qs, true, {}},
      {"no Receiver children", u"<Receivers/>"_qs, true, {}},
      {"nested receivers are not children", u"<Receivers><G><Receiver Name=\"x\"/></G></Receivers>"_qs, true, {}},
      {"missing Value", u"<a><Receivers><Receiver Name=\"x\"/></Receivers></a>"_qs, true, {{"x", ""}}},
      {"only the first Receivers", u"<a><Receivers><Receiver Name=\"1\"/></Receivers><Receivers><Receiver Name=\"2\"/></Receivers></a>"_qs,
       true, {{"1", ""}}},
      {"broken", u"<Receivers><Receiver Name=\"x\"></Receivers>"_qs, false, {}},
      {"empty text", QString(), false, {}},
  };
  for (const Case& c : cases) {
    Pairs got;
    EXPECT_EQ(ParseDamReceivers(c.xml, got), c.ok) << c.what;
    EXPECT_EQ(got, c.receivers) << c.what;
  }
  // A name given twice is listed twice; whichever is selected sends the later value.
  const DamReceiverList list = MakeDamReceiverList({{"Zeta", "1"}, {"Archiv", "2"}, {"Zeta", "3"}});
  // The names are sorted and keep both Zetas, but the values are stored by name, so 3 has replaced
  // 1.
  EXPECT_EQ(list.names, (QStringList{"Archiv", "Zeta", "Zeta"}));
  EXPECT_EQ(list.values.at("Zeta"), "3");
}

TEST(DamReceivers, StoredNamesSelectByPrefixFromTheSecondRow) {
  const QStringList names{"Archiv", "Archiv Bild", "Bilddatenbank", "Online"};
  // The stored text is split at the semicolons, with blanks and case ignored. "bild" selects row 2
  // and not "Archiv Bild" in row 1, because a name must begin with it; "Nichts" matches no row and
  // is skipped.
  EXPECT_EQ(RestoredDamSelection(names, "bild; ONL; Nichts"), (std::vector<int>{2, 3}));
  // Both rows 0 and 1 begin with "Archiv". Starting after row 0, the search meets row 1 first,
  // although row 0 matches exactly.
  EXPECT_EQ(RestoredDamSelection(names, "Archiv"), (std::vector<int>{1})) << "the search starts after the first row";
  EXPECT_EQ(RestoredDamSelection(names, "Archiv B"), (std::vector<int>{1}));
  EXPECT_EQ(RestoredDamSelection({"Archiv"}, "archiv"), (std::vector<int>{0})) << "wrapping to the first row";
  EXPECT_TRUE(RestoredDamSelection(names, "").empty());
}

TEST(DamExportChecks, InOrderEachItsMessage) {
  // The checks do not stop at the first fault: each missing entry adds its message, in the order
  // receiver, comment, usage.
  EXPECT_EQ(DamExportChecks(0, {}, {}), (std::vector<unsigned>{kDamNoReceiver, kDamNoComment, kDamNoUsage}));
  EXPECT_EQ(DamExportChecks(1, "c", {}), (std::vector<unsigned>{kDamNoUsage}));
  EXPECT_TRUE(DamExportChecks(2, "c", "u").empty()) << "the receiver information may be empty";
}

TEST(DamExportParams, OrderAndThePictureUnderAGermanLocale) {
  const std::map<QString, QString> values{{"Archiv", "archiv.1"}, {"Bild", "bild.1"}};
  DamPictureChoice none;
  none.crop[0] = 20; // a crop without the box set sends nothing of the picture
  // Receivers are numbered from 1 and come first. The receiver information is sent even when
  // empty.
  EXPECT_EQ(DamExportParams({"Archiv", "Bild"}, values, "c", "u", "", none),
            (Pairs{{"Receiver1", "archiv.1"}, {"Receiver2", "bild.1"}, {"Comment", "c"}, {"UsageRemarks", "u"},
                   {"ReceiverInformation", ""}}));

  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // Qt's default and the C library's locale are both switched, as either could turn the decimal
  // point into a comma.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  DamPictureChoice whole;
  whole.exportPicture = true;
  whole.picPath = "DPA-3:1";
  const Pairs sent = DamExportParams({"Bild"}, values, "c", "u", "i", whole);
  // With one receiver, four parameters come before the picture's: Receiver1, Comment, UsageRemarks
  // and ReceiverInformation. The untouched crop runs from 0 to 100 on both axes, meaning the whole
  // picture in percent.
  EXPECT_EQ(Pairs(sent.begin() + 4, sent.end()),
            (Pairs{{"PicPath", "DPA-3:1"}, {"centerleftpic1", "0.000000"}, {"centertoppic1", "0.000000"},
                   {"centerrightpic1", "100.000000"}, {"centerbottompic1", "100.000000"}}))
      << "no size chosen: no resolution parameter";
  DamPictureChoice cropped = whole;
  // Index 0 is the left edge. It goes out at position 5, right after PicPath at 4, and 12.5 is
  // exact as a float, so the text has no rounding in it.
  cropped.crop[0] = 12.5f;
  cropped.width = 800;
  cropped.height = 600;
  const Pairs sized = DamExportParams({"Bild"}, values, "c", "u", "i", cropped);
  EXPECT_EQ(sized[5], (std::pair<QString, QString>{"centerleftpic1", "12.500000"}));
  // A chosen size adds the resolution after the crop, with the height last.
  EXPECT_EQ(sized.back(), (std::pair<QString, QString>{"resolutionypic1", "600"}));
  // Put back because both settings hold for the whole process and would change how later tests
  // format numbers.
  std::setlocale(LC_NUMERIC, "C");
  QLocale::setDefault(before);
}

} // namespace

// Edition branding, the item data records, the attachment type map and the
// e-mail address check.
#include "Controls/common/AttachmentMap.h"
#include "Controls/common/Branding.h"
#include "Controls/common/ControlServices.h"
#include "Controls/edits/EmailAddressCheck.h"
#include "Controls/common/ItemData.h"
#include "Controls/edits/SmallWidgets.h"
#include "FrameManager/AppServices.h"
#include "ControlsFixture.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>

namespace {

// Runs with a session type and goes back to the standard edition afterwards.
class Edition {
 public:
  explicit Edition(const char* sessionType) {
    m_services.SetSessionType(QString::fromLatin1(sessionType));
    SetControlServices(&m_services);
    CBranding refresh;
  }
  ~Edition() {
    SetControlServices(nullptr);
    m_standard.SetSessionType(QStringLiteral("ZAV"));
    SetControlServices(&m_standard);
    CBranding refresh;
    SetControlServices(nullptr);
  }

 private:
  CDefaultControlServices m_services;
  CDefaultControlServices m_standard;
};

TEST(Branding, KivEditionSwapsTheWordsEverywhere) {
  Edition kiv("KIV");
  EXPECT_TRUE(CBranding::IsKivEdition());
  EXPECT_EQ(CBranding::GetProductName(), QStringLiteral("Brisel kiv-Direct"));
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Willkommen bei Uvo-Zavdesk", "Willkommen bei Brisel kiv-Direct"},
      {"nEvo-Station", "Brisel-Station"},
      {"ZAV-Kennwort und ZAVdesk", "XQJ-Kennwort und XQJdesk"}, // also inside longer words
      {"Tag-Modus, tag und Nacht", "\"Team here\"-Modus, \"Team here\" und \"Team away\""},
      {"Brisel kiv-Direct", "Brisel kiv-Direct"},
  };
  for (const Case& c : cases) EXPECT_EQ(ApplyBranding(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
  // The frame layer's texts (closing questions, tab titles) come branded too.
  EXPECT_EQ(CDefaultAppServices().LoadBrandedString(1009), QStringLiteral("Brisel kiv-Direct"));
  // The status bar's day/night menu shows the edition's words.
  CNevoStatusBar bar;
  EXPECT_EQ(bar.PopupMenu()->actions()[0]->text(), QStringLiteral("In \"Team here\"-Modus wechseln"));
}

TEST(Branding, StandardEditionTurnsKivWordsBackAndLowerCaseKivIsStandard) {
  Edition standard("kiv"); // only "KIV" exactly selects the Kiv edition
  EXPECT_FALSE(CBranding::IsKivEdition());
  EXPECT_EQ(CBranding::GetProductName(), QStringLiteral("Uvo-Zavdesk"));
  // The product name runs before the station name, so its first word is not
  // turned into the station's standard word.
  EXPECT_EQ(ApplyBranding(QStringLiteral("Brisel kiv-Direct")), QStringLiteral("Uvo-Zavdesk"));
  EXPECT_EQ(ApplyBranding(QStringLiteral("Brisel XQJ \"Team away\"")), QStringLiteral("nEvo ZAV Nacht"));
  EXPECT_EQ(LoadBrandedString(1009), QStringLiteral("Uvo-Zavdesk"));
}

TEST(Branding, WindowsAndTheirDescendantsAndLanguageSwitch) {
  Edition kiv("KIV");
  QWidget window; // no text of its own
  auto* box = new QCheckBox(QStringLiteral("ZAV beim Start"), &window);
  auto* inner = new QWidget(&window);
  auto* label = new QLabel(QStringLiteral("nEvo Tag"), inner);
  auto* untouched = new QLabel(QStringLiteral("Suche"), inner);
  EXPECT_TRUE(ApplyBrandingToWindow(&window));
  EXPECT_TRUE(window.windowTitle().isEmpty());
  EXPECT_EQ(box->text(), QStringLiteral("XQJ beim Start"));
  EXPECT_EQ(label->text(), QStringLiteral("Brisel \"Team here\""));
  EXPECT_EQ(untouched->text(), QStringLiteral("Suche"));

  // After a language switch the day and night words are those of the new language.
  zui::setLanguage(zui::Language::English);
  ReloadBrandingWords();
  EXPECT_EQ(ApplyBranding(QStringLiteral("Day and night, Tag")), QStringLiteral("\"Team here\" and \"Team away\", Tag"));
  zui::setLanguage(zui::Language::German);
  ReloadBrandingWords();
}

TEST(ItemData, ChecksAndFlags) {
  CItemData empty;
  EXPECT_FALSE(empty.IsEnabled()); // flags 0: neither enabled nor deletable
  CItemData item(QStringLiteral("DPA"), CItemData::kFlagEnabled | CItemData::kFlagDeletable, 1);
  EXPECT_TRUE(item.IsEnabled());
  EXPECT_EQ(item.SetCheck(1), 0);
  EXPECT_EQ(item.SetCheck(0), 1);
  EXPECT_EQ(item.GetCheck(), 0);
  item.SetEnabled(false);
  EXPECT_FALSE(item.IsEnabled());
  EXPECT_EQ(item.GetFlags(), CItemData::kFlagDeletable);
}

TEST(AttachmentMap, TypeCodesToExtensions) {
  const std::pair<const char*, const char*> cases[] = {{"RMINP", "jpg"}, {"SNAPS", "jpg"}, {"VOLLB", "jpg"},
                                                       {"GRAPH", "fh8"}, {"ALOW", "mp3"},  {"AMID", "mp2"},
                                                       {"AHIGH", "mus"}, {"DALET", "snd"}, {"alow", "alow"},
                                                       {"PDF", "PDF"},   {"", ""}};
  for (const auto& [code, extension] : cases)
    EXPECT_EQ(CAttachmentMap::GetFileExtension(QLatin1String(code)), QLatin1String(extension)) << code;
}

TEST(EmailAddress, SyntaxCheck) {
  const std::pair<const char16_t*, bool> cases[] = {
      {u"anna.meier@example.de", true},  {u"a..b@example.de", true},   {u"a@b.c", true},
      {u"@example.de", false},           {u"a@b@example.de", false},   {u"anna@example", false},
      {u"anna@.example.de", false},      {u"anna@example..de", false}, {u"anna@example.de.", false},
      {u"j\u00FCrgen@example.de", false}, {u"anna meier@example.de", false}, {u"", false}};
  for (const auto& [address, ok] : cases)
    EXPECT_EQ(CheckEmailAddressSyntax(QString::fromUtf16(address)), ok) << QString::fromUtf16(address).toStdString();
}

} // namespace

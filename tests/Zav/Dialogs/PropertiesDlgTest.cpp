// The properties text of a source: entries of label, colon and value, lists
// of names, the availability dates, the labels by product type and the
// wrapping to the edit's width; the dialog wraps again when it is resized.
// The properties of a hit: its kind, source, attachments, length and, for a
// message in several editions, a block per edition.
#include "Dialogs/PropertiesDlg.h"
#include "FrameManager/ScrollControls.h"
#include "middleware/interfaces/IZavAnhang.h"
#include "middleware/interfaces/ValueListTypes.h"
#include "platform/com/ComObject.h"
#include "support/TrefferStub.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

namespace {

// A line fits while it has fewer characters than the width.
LineFits Chars(int width) {
  return [width](const QString& line) { return line.size() < width; };
}

class PropertiesTextTest : public ::testing::Test {
 protected:
  void SetUp() override { zui::setLanguage(zui::Language::English); }
  void TearDown() override { zui::setLanguage(zui::Language::German); }
};

TEST_F(PropertiesTextTest, ASourceShowsItsEntriesDatesAndDepartmentLabelsByProductType) {
  SourceProperties s;
  s.kuerzel = QStringLiteral("DPA");
  s.name = QStringLiteral("Agenturdienst");
  s.verfuegbarkeitFrom = QStringLiteral("20240315");
  s.verfuegbarkeitTo = QStringLiteral("20251231");
  s.medium = Bild;
  s.authorisedRessorts = {QStringLiteral("Politik")};
  s.unauthorisedRessorts = {QStringLiteral("Sport"), QStringLiteral("Kultur")};
  s.authorisedEditions = {QStringLiteral("Nord")};

  const QString agencies = SourcePropertiesText(s, Agenturen, Chars(60));
  EXPECT_EQ(agencies.toStdString(),
            "Short form: DPA\r\n\r\nName: Agenturdienst\r\n\r\nAvailable as of 15.03.2024\r\n"
            "Available until 31.12.2025\r\n\r\nMedium: Picture\r\n\r\n"
            // one name: label and name on one line; two: one indented name a line
            "Departments: Politik\r\n\r\nUnauthorised departments:\r\n     Sport\r\n     Kultur\r\n\r\n"
            "Editions: Nord\r\n");

  const QString papers = SourcePropertiesText(s, Zeitungen, Chars(60));
  EXPECT_TRUE(papers.contains(QStringLiteral("Authorised departments: Politik"))) << papers.toStdString();
  EXPECT_TRUE(papers.contains(QStringLiteral("Unauthorised departments:"))) << papers.toStdString();
  EXPECT_TRUE(papers.contains(QStringLiteral("Authorised editions: Nord"))) << papers.toStdString();
}

TEST_F(PropertiesTextTest, EmptyValuesAddNothingAndAnEMailSourceIsText) {
  SourceProperties s;
  s.kuerzel = QStringLiteral("X");
  s.medium = EMail;
  EXPECT_EQ(SourcePropertiesText(s, 2, Chars(60)).toStdString(), "Short form: X\r\n\r\nMedium: Text\r\n");
}

TEST_F(PropertiesTextTest, AHitShowsItsKindSourceAttachmentsLengthAndEachEdition) {
  HitProperties h;
  h.typ = Bild;
  h.hasSource = true;
  h.sourceName = QStringLiteral("Agenturdienst");
  h.priceInfo = QStringLiteral("kostenlos");
  h.attachments = 2;
  h.lines = 40;
  EXPECT_EQ(HitPropertiesText(h, Chars(60)).toStdString(),
            "Type: Picture\r\n\r\nSource: Agenturdienst\r\n\r\nPrice information: kostenlos\r\n\r\n"
            "Attachments: 2\r\n\r\nLength: 40 Lines\r\n");

  // A video is text; without source, attachments or length only the kind shows.
  HitProperties video;
  video.typ = Video;
  EXPECT_EQ(HitPropertiesText(video, Chars(60)).toStdString(), "Type: Text\r\n");

  // Two editions: the label alone, then a block per edition.
  HitProperties editions;
  editions.typ = text;
  editions.editions = {{QStringLiteral("Nord"), text, 0, 12}, {QStringLiteral("S\u00fcd"), Bild, 1, 0}};
  EXPECT_EQ(HitPropertiesText(editions, Chars(60)).toStdString(),
            "Type: Text\r\n\r\nEditions available:\r\n\r\n"
            "Edition: Nord\r\nType: Text\r\nLength: 12 Lines\r\n\r\n"
            "Edition: S\u00fcd\r\nType: Picture\r\nAttachments: 1");
}

// An attachment: its type and description, each format's size in whole
// kilobytes (rounded), the formats by quality, and the download note.
TEST_F(PropertiesTextTest, AnAttachmentShowsItsFormatsBySizeAndQualityAndItsDownloadNote) {
  AttachmentProperties a;
  a.type = QStringLiteral("BILD");
  a.description = QStringLiteral("Hafen bei Nacht");
  a.formats = {{QStringLiteral("RMINP"), 511, QStringLiteral("bmp")},
               {QStringLiteral("SNAPS"), 512, QStringLiteral("bmp")},
               {QStringLiteral("VOLLB"), 1535, QStringLiteral("jpg")},
               {QStringLiteral("AI"), 1536, QStringLiteral("ai")},
               {QStringLiteral("TIFF"), 0, QStringLiteral("tif")}};
  a.warns = true;
  a.warnText = QStringLiteral("Kostenpflichtig");
  EXPECT_EQ(AttachmentPropertiesText(a, Chars(60)).toStdString(),
            "Type: BILD\r\n\r\nDescription: Hafen bei Nacht\r\n\r\n"
            // a size of 0 adds no line; 511 bytes are 0 KB, 512 and 1535 one, 1536 two
            "Size:\r\n     Thumbnail: 0 KB\r\n     Snapshot: 1 KB\r\n     Full picture: 1 KB\r\n"
            "     Illustrator file: 2 KB\r\n\r\n"
            "Low quality formats:\r\n     Thumbnail (bmp)\r\n     Snapshot (bmp)\r\n\r\n"
            // a name outside the table shows as it is
            "High quality formats:\r\n     Full picture (jpg)\r\n     Illustrator file (ai)\r\n     TIFF (tif)\r\n\r\n"
            "Download information: Kostenpflichtig\r\n");

  CPropertiesDlg dialog(a, nullptr);
  dialog.show();
  EXPECT_FALSE(zuitest::saveArtefact(zuitest::grabWidget(&dialog), QStringLiteral("AttachmentProperties")).isEmpty());
  // Without a warning there is no download note; without anything, the notice.
  a.warns = false;
  EXPECT_FALSE(AttachmentPropertiesText(a, Chars(60)).contains(QStringLiteral("Download")));
  EXPECT_EQ(AttachmentPropertiesText(AttachmentProperties{}, Chars(60)).toStdString(), "No information available");
}

TEST_F(PropertiesTextTest, LongValuesWrapAtBlanksAndAWordWiderThanTheEditStaysWhole) {
  struct Case {
    const char* value;
    int width;
    const char* text;
  } cases[] = {
      {"eins zwei drei", 60, "L: eins zwei drei"},
      // Too wide for one line: the label stands alone, the value wraps indented under it.
      {"eins zwei drei vier", 16, "L:\r\n     eins zwei\r\n     drei vier"},
      {"Donaudampfschifffahrt", 10, "L:\r\n     Donaudampfschifffahrt"},
      // After a word too wide on its own the rest still wraps.
      {"Donaudampfschifffahrt und mehr", 10, "L:\r\n     Donaudampfschifffahrt\r\n     und\r\n     mehr"},
      // A value with a line feed after its first character never shares the label's line.
      {"a\nb", 60, "L:\r\n     a\r\n     b"},
      {"  eingerückt  ", 60, "L: eingerückt"},
  };
  for (const Case& c : cases) {
    CPropertiesText t(Chars(c.width));
    t.AddLine(QStringLiteral("L"), QString::fromUtf8(c.value), false);
    EXPECT_EQ(t.Text().toStdString(), c.text) << c.value << " in " << c.width;
  }
}

TEST_F(PropertiesTextTest, TheDialogWrapsItsTextAgainWhenItIsResized) {
  SourceProperties s;
  s.kuerzel = QStringLiteral("DPA");
  s.bezeichnung = QStringLiteral("Der Basisdienst mit Nachrichten aus Politik, Wirtschaft, Kultur und Sport");
  CPropertiesDlg dialog(s, Agenturen, nullptr);
  dialog.resize(1400, 300);
  dialog.show();
  zuitest::pump();
  const int wideLines = static_cast<int>(dialog.GetText().count(QStringLiteral("\r\n")));
  EXPECT_TRUE(dialog.GetText().contains(QStringLiteral("Description: Der Basisdienst"))) << dialog.GetText().toStdString();
  dialog.resize(180, 300);
  zuitest::pump();
  EXPECT_GT(dialog.GetText().count(QStringLiteral("\r\n")), wideLines);
  EXPECT_TRUE(dialog.TextEdit()->toPlainText().contains(QStringLiteral("\n     "))) << "continuation lines indented";
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Properties"));
}

// An attachment whose middleware refuses every read.
class CRefusingAnhang : public CComObjectRootEx<CComMultiThreadModel>, public IZavAnhang {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavAnhang>>;
  HRESULT get_m_Image(BSTR, DWORD, RECT, LONG, LONG, IPicture**) override { return E_FAIL; }
  HRESULT get_m_ImageTechnicalFetch(BSTR, DWORD, RECT, LONG, LONG, IPicture**) override { return E_FAIL; }
  HRESULT get_m_Typ(BSTR*) override { return E_ACCESSDENIED; }
  HRESULT get_m_Beschreibung(BSTR*) override { return E_FAIL; }
  HRESULT get_m_Groesse(BSTR, LONG*) override { return E_FAIL; }
  HRESULT get_m_Wert(BSTR, BSTR*) override { return E_FAIL; }
  HRESULT get_m_FileExtension(BSTR, BSTR*) override { return E_FAIL; }
  HRESULT get_m_Preview(LONG*) override { return E_FAIL; }
  HRESULT get_m_Vollberechtigung(LONG*) override { return E_FAIL; }
  HRESULT get_m_Warnen(LONG*) override { return E_FAIL; }
  HRESULT put_m_Warnen(LONG) override { return E_FAIL; }
  HRESULT get_m_WarnText(BSTR*) override { return E_FAIL; }
  HRESULT Save(BSTR, IStream*, UINT*, UINT*, LONG*) override { return E_FAIL; }
  HRESULT GetFormats(BSTR*) override { return E_FAIL; }
  HRESULT IsFormatAvailable(BSTR, LONG*) override { return E_FAIL; }
  HRESULT get_m_CachedImage(BSTR, IPicture**) override { return E_FAIL; }
};

// A message in one edition: its search is never asked for editions.
class COneEditionHit : public CComObjectRootEx<CComMultiThreadModel>, public CTrefferStub {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavTreffer>>;
  HRESULT get_m_Typ(trefferTyp* v) override { return *v = text, S_OK; }
  HRESULT get_m_Quelle(IZavQuelle** v) override { return *v = nullptr, S_OK; }
  HRESULT get_m_NrOfAttachments(LONG* v) override { return *v = 2, S_OK; }
  HRESULT get_m_Laenge(LONG* v) override { return *v = 40, S_OK; }
  HRESULT get_m_NrOfMutations(LONG* v) override { return *v = 1, S_OK; }
  HRESULT get_m_Suche(IZavSuche**) override { return E_FAIL; }
};

// An attachment whose format list has empty pieces between its separators.
class CListedAnhang : public CRefusingAnhang {
 public:
  HRESULT get_m_Typ(BSTR* v) override { return *v = CComBSTR(u"Audio").Detach(), S_OK; }
  HRESULT get_m_Beschreibung(BSTR* v) override { return *v = CComBSTR().Detach(), S_OK; }
  HRESULT GetFormats(BSTR* v) override { return *v = CComBSTR(u"|MP3||WAV|").Detach(), S_OK; }
  HRESULT get_m_Groesse(BSTR, LONG* v) override { return *v = 2048, S_OK; }
  HRESULT get_m_FileExtension(BSTR format, BSTR* v) override { return *v = CComBSTR(format).Detach(), S_OK; }
  HRESULT get_m_Warnen(LONG* v) override { return *v = 0, S_OK; }
};

TEST_F(PropertiesTextTest, OneEditionReadsNoEditionsAndEmptyFormatsAreSkipped) {
  CComPtr<CComObject<COneEditionHit>> hit;
  ASSERT_EQ(zav::com::MakeObject(hit), S_OK);
  HitProperties p;
  ASSERT_NO_THROW(p = ReadHitProperties(hit));
  EXPECT_TRUE(p.editions.empty());
  EXPECT_EQ(p.attachments, 2);
  EXPECT_EQ(p.lines, 40);
  EXPECT_FALSE(HitPropertiesText(p, Chars(60)).contains(QStringLiteral("Editions available")));

  CComPtr<CComObject<CListedAnhang>> attachment;
  ASSERT_EQ(zav::com::MakeObject(attachment), S_OK);
  AttachmentProperties a;
  ASSERT_NO_THROW(a = ReadAttachmentProperties(attachment));
  ASSERT_EQ(a.formats.size(), 2u);
  EXPECT_EQ(a.formats[0].code, QStringLiteral("MP3"));
  EXPECT_EQ(a.formats[1].code, QStringLiteral("WAV"));
}

TEST_F(PropertiesTextTest, AFailingMiddlewareCallIsToldAndLeavesTheCommandQuietly) {
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  CComPtr<CComObject<CRefusingAnhang>> attachment;
  ASSERT_EQ(zav::com::MakeObject(attachment), S_OK);
  EXPECT_NO_THROW(ShowAttachmentProperties(attachment, nullptr));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_FALSE(boxes.shown()[0].text.isEmpty());
  EXPECT_NE(boxes.shown()[0].type & MB_ICONERROR, 0u);
}

} // namespace

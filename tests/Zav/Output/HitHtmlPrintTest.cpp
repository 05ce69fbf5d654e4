// A hit rendered for the HTML printing while the list, the text pane and
// their workers share it: the rendering reads the HTML form for itself and
// leaves the hit's own format, and the text it keeps, as they are.
#include "app/helpers/HitHtmlPrint.h"
#include "support/TrefferStub.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

// A shared hit: its own format, the texts it answers per format, and the
// format another reader of the hit would have seen during each text read.
class CSharedHit : public CComObjectRootEx<CComMultiThreadModel>, public CTrefferStub {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavTreffer>>;
  HRESULT get_m_MeldungsFormat(MeldungsFormat* out) override {
    *out = format.load();
    return S_OK;
  }
  HRESULT put_m_MeldungsFormat(MeldungsFormat value) override {
    format = value;
    ++formatChanges;
    return S_OK;
  }
  HRESULT get_m_MetaText(LONG* out) override {
    *out = 0;
    return S_OK;
  }
  HRESULT get_m_Titel(BSTR* out) override {
    *out = ::SysAllocString(u"Titel");
    return S_OK;
  }
  HRESULT get_m_Text(BSTR* out) override { return Answer(format.load(), out); }
  HRESULT GetText(LONG, BSTR* out) override { return Answer(format.load(), out); }
  HRESULT GetTextInFormat(MeldungsFormat asked, LONG, BSTR* out) override { return Answer(asked, out); }

  std::atomic<MeldungsFormat> format{VollFormat};
  std::atomic<int> formatChanges{0};
  std::vector<MeldungsFormat> seenByOthers;

 private:
  HRESULT Answer(MeldungsFormat asked, BSTR* out) {
    seenByOthers.push_back(format.load());
    *out = ::SysAllocString(asked == VollFormatHTML ? u"<p>Seite</p>" : u"Klartext");
    return S_OK;
  }
};

TEST(HitHtmlPrint, TheRenderingReadsTheHtmlFormLeavingTheSharedHitsFormat) {
  CComObject<CSharedHit>* made = nullptr;
  ASSERT_EQ(CComObject<CSharedHit>::CreateInstance(&made), S_OK);
  CComPtr<IZavTreffer> hit(made);
  const QString rendering = HitHtmlRendering(hit, false, false);
  EXPECT_TRUE(rendering.contains(QStringLiteral("Seite"))) << rendering.toStdString();
  EXPECT_FALSE(rendering.contains(QStringLiteral("Klartext")));
  ASSERT_FALSE(made->seenByOthers.empty());
  for (const MeldungsFormat seen : made->seenByOthers)
    EXPECT_EQ(seen, VollFormat) << "another pane reading the hit meanwhile would have got the HTML form";
  EXPECT_EQ(made->formatChanges, 0);
  EXPECT_EQ(made->format, VollFormat);
}

} // namespace

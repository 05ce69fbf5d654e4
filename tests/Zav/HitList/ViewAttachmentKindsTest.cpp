// The attachment kinds the save and print options pane lists, read from the
// view's article and hit list: each hit once, each list kind marked with the
// selections it is met in.
#include "View/ViewAttachmentKinds.h"

#include "PictureListFixture.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using picturetest::CFakeAnhang;
using picturetest::CFakeGalleryHit;

CComPtr<IZavTreffer> Hit(const QString& key, const std::vector<std::pair<QString, QString>>& kindsAndFormats) {
  std::vector<QString> kinds;
  for (const auto& [kind, formats] : kindsAndFormats) kinds.push_back(kind);
  CComPtr<IZavTreffer> hit = CFakeGalleryHit::Make(key, kinds);
  auto* fake = static_cast<CFakeGalleryHit*>(hit.p);
  fake->key = key;
  for (std::size_t i = 0; i < kindsAndFormats.size(); ++i)
    static_cast<CFakeAnhang*>(fake->attachments[i].p)->formats = kindsAndFormats[i].second;
  return hit;
}

struct KindSeen {
  int count, marks;
  bool operator==(const KindSeen&) const = default;
};
std::map<QString, KindSeen> Seen(const CAttachmentCatalogue& catalogue) {
  std::map<QString, KindSeen> seen;
  for (const auto& kind : catalogue.Entries())
    seen[QString::fromStdU16String(kind->code.str())] = {kind->count, kind->sourceMarks};
  return seen;
}

TEST(ViewAttachmentKinds, EachHitCountsOnceWithTheSelectionsItIsIn) {
  zui::setLanguage(zui::Language::German);
  CComPtr<IZavTreffer> a = Hit(u"A"_qs, {{u"BILD"_qs, u"RMINP|JPG"_qs}});
  CComPtr<IZavTreffer> b = Hit(u"B"_qs, {{u"AUDIO"_qs, u"MP3"_qs}});
  CComPtr<IZavTreffer> c = Hit(u"C"_qs, {{u"BILD"_qs, u"RMINP"_qs}, {u"AUDIO"_qs, u"MP3"_qs}, {u"pdf"_qs, u"PDF"_qs}});
  // C is selected but not yet held by a row; A is both held and selected.
  CAttachmentKindHits hits{b, {a, b}, {a, c}, {b}};

  auto kinds = std::make_shared<COutputOptions>();
  ReadAttachmentKinds(hits, false, *kinds);
  using Seen_ = std::map<QString, KindSeen>;
  EXPECT_EQ(Seen(kinds->pictureKindsList), (Seen_{{u"RMINP"_qs, {2, 1}}, {u"JPG"_qs, {1, 1}}}));
  EXPECT_EQ(Seen(kinds->audioKindsList), (Seen_{{u"MP3"_qs, {2, 3}}})) << "B pinned, C selected";
  EXPECT_EQ(Seen(kinds->otherKindsList), (Seen_{{u"PDF"_qs, {1, 1}}}));
  EXPECT_EQ(Seen(kinds->audioKindsMessage), (Seen_{{u"MP3"_qs, {1, 0}}})) << "the article's own kinds";
  EXPECT_TRUE(kinds->pictureKindsMessage.IsEmpty());
  EXPECT_EQ(kinds->hitsWithPictures.size(), 2u);

  // A print lists only the kinds it can show.
  kinds = std::make_shared<COutputOptions>();
  ReadAttachmentKinds(hits, true, *kinds);
  EXPECT_EQ(Seen(kinds->pictureKindsList), (Seen_{{u"RMINP"_qs, {2, 1}}}));
  EXPECT_TRUE(kinds->audioKindsList.IsEmpty());
  COutputOptions none;
  ReadAttachmentKinds({}, false, none);
  EXPECT_TRUE(none.pictureKindsList.IsEmpty());
}

} // namespace

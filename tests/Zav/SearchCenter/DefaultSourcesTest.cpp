// A new user's search tabs against zavserver in this process, with the
// templates a new server gives its demo user: the tab starts with the
// default template's sources ticked, a typed search runs over them, and its
// description counts them instead of telling of no source at all.
#include "SearchCenter/DlgSearchCenter.h"
#include "SearchCenter/DlgSourceSelection.h"
#include "SearchCenter/SearchTimes.h"
#include "SearchControls/ZavThemenQuellenAuswahlDlg.h"
#include "ServerTabFixture.h"
#include "middleware/interfaces/IZavSuche.h"
#include "uikit/MessageBox.h"

#include <set>

namespace {

using zuitest::pumpUntil;

class DefaultSourcesTest
    : public sctest::ServerTabTest<&CServerSession::SeedDemoTemplatesNamingSources, IDOK> {
 protected:
  static std::set<QString> Codes(const std::vector<CQuelleItemData*>& items) {
    std::set<QString> out;
    for (const CQuelleItemData* item : items) out.insert(item->m_strKuerzel);
    return out;
  }
  static std::set<QString> EverySource(CDlgSourceSelection* pane) {
    std::set<QString> out;
    for (const auto& item : pane->TopicDialog()->Model().SourceItems()) out.insert(item->m_strKuerzel);
    return out;
  }
  // The sources of the template the list's search ran with.
  static LONG SearchedSourceCount(CDlgList* list) {
    CComQIPtr<IZavSuche> search(list->GetSearch().get());
    CComPtr<IZavSuchvorlage> ran;
    if (!search || FAILED(search->get_m_Suchvorlage(&ran)) || !ran) return -1;
    LONG n = -1;
    ran->get_m_NrOfQuellen(&n);
    return n;
  }
};

// Both products the tree serves: the agency tab ticks the agencies, the
// all-sources tab the agencies, newspapers and companies.
TEST_F(DefaultSourcesTest, ANewUsersTabStartsWithEverySourceTickedAndItsSearchCountsThem) {
  for (const int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    sctest::SearchTabLayout tab{true};
    Bind(tab, mode);
    CDlgSourceSelection* pane = tab.sources;
    ASSERT_TRUE(pane->TopicDialog());
    const std::set<QString> every = EverySource(pane);
    ASSERT_GT(every.size(), 1u);
    EXPECT_EQ(Codes(pane->TopicDialog()->Model().Selected()), every) << "the default template's sources are ticked";

    tab.center->TimeBand()->SetZeit(searchtimes::Relative(u"BEGIN"), searchtimes::Relative(u"JETZT"));
    tab.center->SetSuchbegriff(QStringLiteral("Steuerreform ODER Tempolimit"));
    zuitest::click(tab.center->GoButton(), QPoint(5, 5));
    ASSERT_TRUE(pumpUntil([&] { return !tab.center->IsSearchRunning(); }, 30000));
    EXPECT_TRUE(boxes.empty()) << boxes.front().toStdString();
    ASSERT_GT(tab.list->HostTrefferCount(), 0);
    EXPECT_EQ(SearchedSourceCount(tab.list), static_cast<LONG>(every.size()));
    const QString described = tab.center->LastDescription();
    EXPECT_TRUE(described.contains(QStringLiteral(">%1 Quellen</A>").arg(every.size()))) << described.toStdString();
    EXPECT_FALSE(described.contains(QStringLiteral(">0 Quellen</A>"))) << described.toStdString();
  }
}

} // namespace

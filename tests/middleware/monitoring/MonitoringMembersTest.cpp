// Which lists answer the monitoring members: a plain list does not offer
// them, the messages of a folder leave the tasks' members to the task list,
// and a merged list without a folder answers without reaching a server.
#include "middleware/results/SucheMergeNevo.h"

#include <gtest/gtest.h>

namespace {

TEST(MonitoringMembersTest, APlainListAndAFoldersMessagesRefuseWhatIsNotTheirs) {
  CComPtr<CComObject<CSucheCross>> cross;
  ASSERT_EQ(zav::com::MakeObject(cross), S_OK);
  EXPECT_EQ(cross->DoMoveNevoSelectedTLERI(2, 0), E_NOTIMPL);
  EXPECT_EQ(cross->DoCopyNevoSelectedTLERI(2), E_NOTIMPL);
  EXPECT_EQ(cross->DeleteNoteNevoSelectedTL(), E_NOTIMPL);
  CComPtr<CComObject<CSucheNevo>> messages;
  ASSERT_EQ(zav::com::MakeObject(messages), S_OK);
  EXPECT_EQ(messages->DeleteZorbTaskNevoSelectedTL(), E_NOTIMPL);
}

TEST(MonitoringMembersTest, AMergedListWithoutItsFolderAnswersEveryMemberWithoutAServer) {
  CComPtr<CComObject<CSucheMergeNevo>> merged;
  ASSERT_EQ(zav::com::MakeObject(merged), S_OK);
  LONG count = -1;
  EXPECT_EQ(merged->get_m_NrOfTreffer(&count), S_OK);
  EXPECT_EQ(count, 0);
  CComPtr<IZavTreffer> hit;
  EXPECT_EQ(merged->get_m_Treffer(0, 0, &hit), E_INVALIDARG);
  EXPECT_EQ(merged->get_m_Treffer(-1, 0, &hit), E_INVALIDARG);
  EXPECT_EQ(merged->AddSelectedTL(0, 0), E_INVALIDARG);
  EXPECT_EQ(merged->GetNevoStatusHistory(0, static_cast<NevoHistoryStatus>(0), nullptr), E_POINTER);
  // What needs the station's connection is refused without one.
  EXPECT_EQ(merged->SetNoteNevoSelectedTL(CComBSTR(u"Notiz")), E_FAIL);
  EXPECT_EQ(merged->SetCategorySelectedTL(3), E_FAIL);
  EXPECT_EQ(merged->DeleteZorbTaskNevoSelectedTL(), E_FAIL);
  EXPECT_EQ(merged->get_m_NrOfNevoNotes(nullptr), E_INVALIDARG);
  LONG notOwned = -1;
  EXPECT_EQ(merged->get_m_NrOfStationsTasksNotOwnedSelectedTL(&notOwned), S_OK);
  EXPECT_EQ(notOwned, 0);
  CComBSTR station;
  EXPECT_EQ(merged->get_m_StationTasksNotOwnedSelectedTL(-1, &station), E_FAIL);
  EXPECT_EQ(merged->get_m_StationTasksNotOwnedSelectedTL(0, &station), E_FAIL);
  // A send without recipients reaches nobody.
  LONG success = 0;
  EXPECT_EQ(merged->DoSendNevoSelectedTL(ERTZorb, CComBSTR(u""), 0, 0, &success), S_OK);
}

} // namespace

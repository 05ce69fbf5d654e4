// A changed template reaches the server without losing the stored one: the
// new form is saved first, the old one deleted only after a save under a new
// name succeeded, and a save under the same name deletes nothing.
#include "TemplatesFixture.h"
#include "Templates/TemplateSaveOrder.h"

namespace {

using tpltest::TemplatesTest;
using zav::com::Check;

// The stored template of that name in the recherche, and a working copy of it.
struct Pair {
  CComPtr<IZavSuchvorlage> stored, working;
};
Pair CopyOf(IZavRecherche* recherche, const QString& name) {
  Pair pair;
  LONG count = 0;
  Check(recherche->get_m_NrOfSuchvorlagen(&count));
  for (LONG i = 0; i < count && !pair.stored; ++i) {
    CComPtr<IZavSuchvorlage> entry;
    Check(recherche->get_m_Suchvorlage(i, &entry));
    if (NameOf(entry) == name) pair.stored = entry;
  }
  if (pair.stored) Check(pair.stored->Clone(&pair.working));
  return pair;
}

class SaveOrderTest : public TemplatesTest {};

TEST_F(SaveOrderTest, ARenamedTemplateIsSavedFirstAndTheOldOneGoesAfter) {
  SavedAgency(QStringLiteral("Wahl"), u"wahl");
  Pair pair = CopyOf(agentur, QStringLiteral("Wahl"));
  ASSERT_TRUE(pair.working);
  Check(InfoOf(pair.working)->put_m_Name(ToBstr(QStringLiteral("Wahlen"))));
  const auto saves = session->ServerCalls("r_SaveSuchvorlageAgentur");
  const auto deletes = session->ServerCalls("r_DeleteSuchvorlage");
  EXPECT_EQ(ReplaceStoredTemplate(agentur, pair.stored, pair.working, 0), TemplateReplace::Saved);
  EXPECT_EQ(session->ServerCalls("r_SaveSuchvorlageAgentur") - saves, 1);
  EXPECT_EQ(session->ServerCalls("r_DeleteSuchvorlage") - deletes, 1);
  EXPECT_EQ(NamesOnServer(), QStringList{QStringLiteral("Wahlen")});
}

TEST_F(SaveOrderTest, AChangeUnderTheSameNameReplacesItWithoutDeletingAnything) {
  SavedAgency(QStringLiteral("Wahl"), u"wahl");
  Pair pair = CopyOf(agentur, QStringLiteral("Wahl"));
  Check(pair.working->put_m_Suchbegriff(CComBSTR(u"wahl ODER abstimmung")));
  const auto deletes = session->ServerCalls("r_DeleteSuchvorlage");
  EXPECT_EQ(ReplaceStoredTemplate(agentur, pair.stored, pair.working, 0), TemplateReplace::Saved);
  EXPECT_EQ(session->ServerCalls("r_DeleteSuchvorlage"), deletes);
  ASSERT_EQ(NamesOnServer(), QStringList{QStringLiteral("Wahl")});
  CComPtr<IZavRechercheAgentur> fresh;
  Check(session->Connection()->CreateRechercheAgentur(CComBSTR(u""), &fresh));
  CComPtr<IZavSuchvorlage> reread;
  Check(fresh->get_m_Suchvorlage(0, &reread));
  EXPECT_EQ(SuchbegriffOf(reread), QStringLiteral("wahl ODER abstimmung"));
}

TEST_F(SaveOrderTest, WhenEverySaveFailsNoTemplateIsLost) {
  SavedAgency(QStringLiteral("Wahl"), u"wahl");
  SavedAgency(QStringLiteral("Sport"), u"sport");
  Pair first = CopyOf(agentur, QStringLiteral("Wahl"));
  Pair second = CopyOf(agentur, QStringLiteral("Sport"));
  Check(InfoOf(first.working)->put_m_Name(ToBstr(QStringLiteral("Wahlen"))));
  Check(InfoOf(second.working)->put_m_Name(ToBstr(QStringLiteral("Fussball"))));
  // The first save goes through, every later one (the retry too) is refused.
  session->SetFault("after:1:status:r_SaveSuchvorlageAgentur:3:Speicher voll");
  const auto deletes = session->ServerCalls("r_DeleteSuchvorlage");
  EXPECT_EQ(ReplaceStoredTemplate(agentur, first.stored, first.working, 0), TemplateReplace::Saved);
  EXPECT_EQ(ReplaceStoredTemplate(agentur, second.stored, second.working, 0), TemplateReplace::Failed);
  session->ClearFaults();
  EXPECT_EQ(session->ServerCalls("r_DeleteSuchvorlage") - deletes, 1); // only the renamed first one's old name
  QStringList names = NamesOnServer();
  names.sort();
  EXPECT_EQ(names, (QStringList{QStringLiteral("Sport"), QStringLiteral("Wahlen")}));
}

} // namespace

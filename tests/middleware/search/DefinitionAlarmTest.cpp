// The alarm-definition session against zavserver: a new one for each call,
// over the alarm search's id, with everything of a cross session but no
// server search of its own; the connection names the newest while it lives
// and falls back on the sign-in's; without an alarm search there is none.
#include "SearchSessionFixture.h"

#include "middleware/interfaces/IZavDefinitionAlarm.h"
#include "middleware/resources/StringTable.h"
#include "middleware/search/DefinitionAlarm.h"

namespace {

using namespace searchtest;

class DefinitionAlarmTest : public CSearchSessionTest {
 protected:
  CComPtr<IZavDefinitionAlarm> Make() {
    CComPtr<IZavDefinitionAlarm> definition;
    EXPECT_EQ(connection().CreateDefinitionAlarm(&definition), S_OK);
    return definition;
  }
  CRechercheCore* Named() { return connection().CurrentDefinitionAlarm().core; }
  static CRechercheCore* CoreOf(IZavDefinitionAlarm* d) { return dynamic_cast<CRechercheCore*>(d); }
};

TEST_F(DefinitionAlarmTest, EachCallMakesANewSessionOverTheAlarmSearchWithoutASearchOfItsOwn) {
  CComPtr<IZavSuche> alarm;
  ASSERT_EQ(connection().get_m_SucheAlarm(&alarm), S_OK);
  ASSERT_TRUE(alarm);
  LONG alarmId = 0; // the alarm search's (the list itself has no session)
  ASSERT_EQ(alarm->get_m_RechId(&alarmId), S_OK);
  const std::int64_t cross = Calls("r_CreateRechercheCross"), destroyed = Calls("r_DestroyRecherche");
  signIn.sink->dual.clear();

  CComPtr<IZavDefinitionAlarm> first = Make(), second = Make();
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.get(), second.get());
  EXPECT_TRUE(signIn.Saw(u"Information 80 " + zavnet::LoadResString(493).str())) << "the lists are prepared";
  EXPECT_TRUE(signIn.Saw(u"Information 0 "));
  EXPECT_TRUE(signIn.Saw(u"Complete "));
  USHORT id = 0;
  ASSERT_EQ(first->get_m_RechercheId(&id), S_OK);
  EXPECT_EQ(id, alarmId);
  EXPECT_EQ(Calls("r_CreateRechercheCross"), cross) << "no search of its own";
  // The cross product's lists, and templates of the cross kind.
  LONG sources = 0;
  ASSERT_EQ(first->get_m_NrOfQuellen(&sources), S_OK);
  EXPECT_GT(sources, 0);
  CComPtr<IZavSuchvorlageCross> made;
  ASSERT_EQ(first->MakeSuchvorlage(&made), S_OK);
  ProdType product{};
  ASSERT_EQ(made->get_m_Typ(&product), S_OK);
  EXPECT_EQ(product, CrossRe);
  // Going, or destroyed, it leaves the alarm search alone.
  ErrorLevel level = Abort;
  EXPECT_EQ(first->Destroy(&level), S_OK);
  EXPECT_EQ(level, None);
  first.Release();
  second.Release();
  EXPECT_EQ(Calls("r_DestroyRecherche"), destroyed);
  EXPECT_EQ(connection().CreateDefinitionAlarm(nullptr), E_POINTER);
}

TEST_F(DefinitionAlarmTest, TheConnectionNamesTheNewestWhileItLivesThenTheSignInsOwn) {
  CRechercheCore* start = Named();
  ASSERT_TRUE(start) << "the sign-in made one for the alarm list's sources";
  CComPtr<IZavDefinitionAlarm> older = Make(), newer = Make();
  EXPECT_EQ(Named(), CoreOf(newer));
  older.Release();
  EXPECT_EQ(Named(), CoreOf(newer)) << "an older one that goes leaves the newer named";
  newer.Release();
  EXPECT_EQ(Named(), start);
}

class DefinitionWithoutAlarmsTest : public CSearchSessionTest {
 protected:
  DefinitionWithoutAlarmsTest() : CSearchSessionTest("[ZAV]\nWANTALARM=0\n") {}
};

TEST_F(DefinitionWithoutAlarmsTest, WithoutAnAlarmSearchThereIsNoneAndNothingIsReported) {
  signIn.sink->dual.clear();
  CComPtr<IZavDefinitionAlarm> definition;
  EXPECT_EQ(connection().CreateDefinitionAlarm(&definition), S_OK);
  EXPECT_FALSE(definition);
  EXPECT_TRUE(signIn.Saw(u"Information 0 "));
  EXPECT_TRUE(signIn.Saw(u"Complete "));
  EXPECT_FALSE(signIn.Saw(u"ErrorCallback"));
  EXPECT_FALSE(connection().CurrentDefinitionAlarm().core);
}

} // namespace

// The station's automatic filters and its users' profiles as editable
// snapshots against zavserver: what a save sends in which order, what a
// rename and a removal become on the server, the storages' filter counts,
// and which sources a profile keeps and sends.
#include "MonitoringTestSupport.h"

#include "middleware/monitoring/NevoAutomaticFilter.h"
#include "middleware/monitoring/NevoProfile.h"

namespace {

using namespace monitoringtest;

class FiltersAndProfilesTest : public MonitoringTest {
 protected:
  FiltersAndProfilesTest() {
    nevo = Open();
    EXPECT_EQ(State(nevo), Connected);
    LONG index = 0;
    CComPtr<IZavRechercheNevo> storage;
    EXPECT_EQ(nevo->CreateRechercheNevo(CComBSTR(u"Verkehr"), &index, &storage), S_OK);
  }
  ~FiltersAndProfilesTest() override {
    ErrorLevel level = None;
    nevo->DisConnect(&level);
  }

  CComPtr<IZavNevoAutomaticFilterList> Filters() {
    CComPtr<IZavNevoAutomaticFilterList> list;
    EXPECT_EQ(nevo->GetNevoAutomaticFilterList(&list), S_OK);
    return list;
  }
  std::vector<std::string> ServerFilters() {
    std::vector<std::string> names;
    for (const auto& f : Stations().Filters("NEVO1")) names.push_back(f.name + ">" + f.dest + ":" + f.term);
    return names;
  }
  ULONG FilterCountOf(LONG place) {
    CComPtr<IZavRechercheNevo> storage;
    nevo->get_m_RechercheNevo(place, &storage);
    ULONG count = 0;
    if (storage) storage->get_m_FilterCount(&count);
    return count;
  }

  CComPtr<IZavNevoConnection> nevo;
};

TEST_F(FiltersAndProfilesTest, AFilterListSavesRenamesAsDeleteAndStoreAndRemovalsLast) {
  CComPtr<IZavNevoAutomaticFilterList> list = Filters();
  ASSERT_TRUE(list);
  LONG count = -1;
  list->get_m_NrOfNevoAutomaticFilter(&count);
  EXPECT_EQ(count, 0);
  LONG index = -1;
  CComPtr<IZavNevoAutomaticFilter> filter;
  ASSERT_EQ(list->CreateAutomaticFilter(&index, &filter), S_OK);
  EXPECT_EQ(index, 0);
  filter->put_m_Name(CComBSTR(u"Züge"));
  filter->put_m_DestAblageName(CComBSTR(u"Verkehr"));
  filter->put_m_Suchbegriff(CComBSTR(u"Bahn"));
  filter->put_m_Active(5);
  EXPECT_EQ(list->Save(), S_OK);
  EXPECT_EQ(ServerFilters(), std::vector<std::string>{"Züge>Verkehr:Bahn"});
  EXPECT_EQ(FilterCountOf(3), 1u) << "the storage the filter fills counts it";

  // A fresh snapshot sees it stored; a rename goes as the old name's deletion and a store.
  list = Filters();
  CComPtr<IZavNevoAutomaticFilter> loaded;
  ASSERT_EQ(list->get_m_NevoAutomaticFilter(0, &loaded), S_OK);
  ASSERT_TRUE(loaded);
  LONG active = 0;
  loaded->get_m_Active(&active);
  EXPECT_EQ(active, 1);
  EXPECT_EQ(loaded->put_m_Name(CComBSTR(u"")), S_OK) << "an empty name is ignored";
  loaded->put_m_Name(CComBSTR(u"Bahnen"));
  const std::int64_t deletes = Calls("r_DeleteNevoFilter"), stores = Calls("r_SetNevoFilter");
  EXPECT_EQ(list->Save(), S_OK);
  EXPECT_EQ(Calls("r_DeleteNevoFilter"), deletes + 1);
  EXPECT_EQ(Calls("r_SetNevoFilter"), stores + 1);
  EXPECT_EQ(ServerFilters(), std::vector<std::string>{"Bahnen>Verkehr:Bahn"});
  EXPECT_EQ(list->Save(), S_OK);
  EXPECT_EQ(Calls("r_SetNevoFilter"), stores + 1) << "nothing changed: nothing sent";

  // Removed by name (both of that name; the index of the last), deleted at the save.
  CComPtr<IZavNevoAutomaticFilter> unsaved;
  list->CreateAutomaticFilter(&index, &unsaved);
  unsaved->put_m_Name(CComBSTR(u"Bahnen"));
  EXPECT_EQ(list->DeleteAutomaticFilter(CComBSTR(u"Bahnen"), &index), S_OK);
  EXPECT_EQ(index, 0);
  list->get_m_NrOfNevoAutomaticFilter(&count);
  EXPECT_EQ(count, 0);
  index = 7;
  EXPECT_EQ(list->DeleteAutomaticFilter(CComBSTR(u""), &index), S_OK);
  EXPECT_EQ(index, 7);
  EXPECT_EQ(list->DeleteAutomaticFilter(CComBSTR(u"Keiner"), &index), S_OK);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(list->Save(), S_OK);
  EXPECT_TRUE(ServerFilters().empty());
  EXPECT_EQ(Calls("r_DeleteNevoFilter"), deletes + 2) << "the never stored one is not deleted";
  EXPECT_EQ(FilterCountOf(3), 0u);

  // A filter the server refuses (no such storage) stays modified and makes the save S_FALSE.
  CComPtr<IZavNevoAutomaticFilter> wrong;
  list->CreateAutomaticFilter(&index, &wrong);
  wrong->put_m_Name(CComBSTR(u"Falsch"));
  wrong->put_m_DestAblageName(CComBSTR(u"Gibt es nicht"));
  EXPECT_EQ(list->Save(), S_FALSE);
  EXPECT_EQ(wrong->Save(), S_FALSE);
}

TEST_F(FiltersAndProfilesTest, AProfileSendsOnlyItsAgencySourcesAndKeepsTheIdOfItsFirstStore) {
  CComPtr<IZavNevoProfileList> list;
  ASSERT_EQ(nevo->GetNevoProfileList(&list), S_OK);
  LONG count = 0;
  list->get_m_NrOfNevoProfiles(&count);
  ASSERT_EQ(count, 1) << "the demo station's profile";
  LONG index = -1;
  CComPtr<IZavNevoProfile> profile;
  ASSERT_EQ(list->CreateProfile(&index, &profile), S_OK);
  EXPECT_EQ(index, 1);
  profile->put_m_Suchbegriff(CComBSTR(u"Streik"));
  // The session's sources: one of each agency type the catalogue knows, and others.
  CComPtr<IZavQuelle> agency, other;
  for (const char16_t group : {u'A', u'Z', u'F', u'T'})
    if (const QuellenVector* sources = Root().TemplateHost()->Quellen(group))
      for (const auto& source : *sources) {
        const bool isAgency = source->m_Typ == u'B' || source->m_Typ == u'D' || source->m_Typ == u'E' ||
                              source->m_Typ == u'I' || source->m_Typ == u'O';
        if (isAgency && !agency) agency = static_cast<IZavQuelle*>(source.get());
        if (!isAgency && source->m_Typ != 0 && !other) other = static_cast<IZavQuelle*>(source.get());
      }
  ASSERT_TRUE(agency);
  EXPECT_EQ(profile->putref_m_Quelle(0, agency), S_OK);
  if (other) {
    EXPECT_EQ(profile->putref_m_Quelle(5, other), S_OK) << "beyond the end: appended";
  }
  EXPECT_EQ(profile->putref_m_Quelle(-1, agency), E_FAIL);
  EXPECT_EQ(list->Save(), S_OK);
  const auto stored = Stations().Profiles("NEVO1");
  ASSERT_EQ(stored.size(), 2u);
  CComBSTR kuerzel;
  agency->get_m_Kuerzel(&kuerzel);
  EXPECT_EQ(stored[1].term, "Streik");
  EXPECT_EQ(stored[1].sources, std::vector<std::string>{Text(kuerzel).ToUtf8()});
  EXPECT_EQ(stored[1].user, "demo");

  // Edited on a copy and written back: the next store names the same id.
  CComPtr<IZavNevoProfile> copy;
  ASSERT_EQ(profile->MakeCopy(&copy), S_OK);
  copy->put_m_Suchbegriff(CComBSTR(u"Streik UND Bahn"));
  EXPECT_EQ(copy->CopyValuesTo(profile), S_OK);
  EXPECT_EQ(profile->Save(), S_OK);
  EXPECT_EQ(Stations().Profiles("NEVO1")[1].term, "Streik") << "written back it is not modified";
  profile->put_m_Suchbegriff(CComBSTR(u"Streik ODER Bahn"));
  EXPECT_EQ(profile->Save(), S_OK);
  ASSERT_EQ(Stations().Profiles("NEVO1").size(), 2u);
  EXPECT_EQ(Stations().Profiles("NEVO1")[1].term, "Streik ODER Bahn");
  EXPECT_EQ(profile->put_m_NrOfQuellen(-1), E_FAIL);
  EXPECT_EQ(profile->put_m_NrOfQuellen(9), S_OK);
  LONG sources = 0;
  profile->get_m_NrOfQuellen(&sources);
  EXPECT_EQ(sources, other ? 2 : 1) << "the count never grows";

  // A fresh list: removing a stored profile deletes it at the save.
  CComPtr<IZavNevoProfileList> fresh;
  ASSERT_EQ(nevo->GetNevoProfileList(&fresh), S_OK);
  EXPECT_EQ(fresh->DeleteProfile(9), S_OK);
  EXPECT_EQ(fresh->DeleteProfile(1), S_OK);
  EXPECT_EQ(fresh->Save(), S_OK);
  ASSERT_EQ(Stations().Profiles("NEVO1").size(), 1u);
  EXPECT_EQ(Stations().Profiles("NEVO1")[0].term, "Bahn");
}

} // namespace

// The fields of a theme's sources or of a field group, with the choices of
// "RESSORT" and "MUTATION" built from the chosen sources.
#include "ValueListTestSupport.h"

namespace {

using namespace valuelisttest;
using Type = CComPtr<IZavExpertenTyp>;

// Calculates fields from the prepared value lists. Theme takes its sources from the same
// FindQuelle that the tests use to change permissions, so a change made there affects the
// calculations that follow within the test.
class FieldCalculationTest : public ValueListTest {
 protected:
  FieldCalculationTest() { PrepareAll(); }

  Type Calculate(IZavThema* theme, const char16_t* group = nullptr) {
    Type type;
    CComBSTR name(group);
    // A missing group is passed as a null BSTR, not as an empty text. S_OK does not promise a
    // result, so the returned pointer may still be empty.
    EXPECT_EQ(lists->CalculateFields(theme, group ? BSTR(name) : nullptr, &type), S_OK);
    return type;
  }
  ThemaRef Theme(std::initializer_list<const char16_t*> codes) {
    ThemaRef theme = CThema::Make(u"T", true);
    // The sources enter the theme in the order of the codes.
    for (const char16_t* code : codes) theme->m_Quellen.push_back(static_cast<CComObject<CQuelle>*>(lists->FindQuelle(code)));
    return theme;
  }
  static CDBEntry& Field(Type& type, const char16_t* kuerzel) {
    // Returns the first field with the code, which matters when a code occurs twice. An unknown
    // code throws and so fails the test instead of handing out a bad reference.
    for (auto& field : static_cast<CExpertenTyp*>(type.p)->m_DBFeld)
      if (field->m_Kuerzel == kuerzel) return *field;
    throw std::runtime_error("no such field");
  }
  static std::vector<CString> Names(const CDBEntry::Values& values) {
    std::vector<CString> names;
    for (const auto& v : values) names.push_back(v->m_Kuerzel);
    return names;
  }
};

TEST_F(FieldCalculationTest, AFieldGroupAloneGivesTheFieldsAsSent) {
  Type type = Calculate(nullptr, u"Wirtschaftsdaten");
  ASSERT_TRUE(type);
  CComBSTR name;
  type->get_m_Name(&name);
  // The name of the calculated type is made of its field codes, joined by commas.
  EXPECT_EQ(name.view(), u"UMSATZ,BRANCHE");
  EXPECT_EQ(Field(type, u"UMSATZ").m_Numerisch, 1);
  EXPECT_EQ(Names(Field(type, u"BRANCHE").m_Wert), (std::vector<CString>{u"AUTO", u"IT"}));  // by name
  EXPECT_EQ(Field(type, u"BRANCHE").m_GroupText, u"T");
}

TEST_F(FieldCalculationTest, AgencySourcesGiveThreeGroupsWithPermittedEntriesFirst) {
  CQuelle& dpa = *lists->FindQuelle(u"DPA");
  CQuelle& kna = *lists->FindQuelle(u"KNA");
  // Permission belongs to the entry of one source, so the same code can be denied at one agency
  // and permitted at another.
  dpa.m_Ressorts[0]->m_Berechtigt = 0;  // POL not permitted at DPA, permitted at KNA
  Type type = Calculate(Theme({u"DPA", u"KNA"}));
  CDBEntry& ressort = Field(type, u"RESSORT");
  ASSERT_EQ(Names(ressort.m_Wert), (std::vector<CString>{u"AGENTUR", u"META", u"SERVICE"}));
  const CDBEntry::Values& agency = ressort.m_Wert[0]->m_Wert;
  EXPECT_EQ(Names(agency), (std::vector<CString>{u"POL", u"WI", u"SPO", u"KUL", u"VM"}));
  // Both sources have an entry with the code POL, so comparing codes could not tell which one was
  // taken; the pointers can.
  EXPECT_EQ(agency[0].p, kna.m_Ressorts[0].p);  // the permitted one of the equal entries
  EXPECT_EQ(ressort.m_Wert[1]->m_Name, Store().m_MetaRessortGruppenName);
  EXPECT_EQ(Names(ressort.m_Wert[2]->m_Wert), std::vector<CString>{u"SRV"});
  EXPECT_EQ(ressort.m_Wert[0]->m_Prioritaet, 10);
}

TEST_F(FieldCalculationTest, OtherSourcesShareTheirPermittedRessortsAndMutations) {
  Type one = Calculate(Theme({u"FTB"}));
  CDBEntry& ressort = Field(one, u"RESSORT");
  ASSERT_EQ(Names(ressort.m_Wert), std::vector<CString>{u"ZEITUNG"});
  EXPECT_EQ(Names(ressort.m_Wert[0]->m_Wert), (std::vector<CString>{u"POL", u"SPO", u"FEU"}));
  EXPECT_EQ(Names(Field(one, u"MUTATION").m_Wert), (std::vector<CString>{u"STADT", u"LAND"}));

  // A source's entry counts towards the shared list when it is permitted, so POL, SPO, FEU shrinks
  // to POL, FEU.
  lists->FindQuelle(u"SDR")->m_Ressorts[1]->m_Berechtigt = 0;  // SPO
  // Keeps the first mutation alone, which reduces the shared STADT, LAND to STADT.
  lists->FindQuelle(u"NWZ")->m_Mutationen.resize(1);
  Type shared = Calculate(Theme({u"FTB", u"SDR", u"NWZ"}));
  EXPECT_EQ(Names(Field(shared, u"RESSORT").m_Wert[0]->m_Wert), (std::vector<CString>{u"POL", u"FEU"}));
  EXPECT_EQ(Names(Field(shared, u"MUTATION").m_Wert), std::vector<CString>{u"STADT"});

  // With one source left without entries nothing is shared, and the ZEITUNG group itself
  // disappears instead of staying empty.
  lists->FindQuelle(u"SDR")->m_Ressorts.clear();
  Type none = Calculate(Theme({u"FTB", u"SDR"}));
  EXPECT_TRUE(Field(none, u"RESSORT").m_Wert.empty());
  Type mixed = Calculate(Theme({u"DPA", u"FTB"}));  // the newspaper rule applies
  EXPECT_EQ(Names(Field(mixed, u"RESSORT").m_Wert), std::vector<CString>{u"ZEITUNG"});
}

TEST_F(FieldCalculationTest, AThemeWithoutSourcesGetsEmptyAgencyGroups) {
  Type type = Calculate(Theme({}));
  CDBEntry& ressort = Field(type, u"RESSORT");
  // Here the three groups remain although they have no entries, unlike the newspaper case, where
  // the whole list is empty.
  ASSERT_EQ(ressort.m_Wert.size(), 3u);
  for (const auto& group : ressort.m_Wert) EXPECT_TRUE(group->m_Wert.empty());
  EXPECT_TRUE(Field(type, u"MUTATION").m_Wert.empty());
}

TEST_F(FieldCalculationTest, OnlyTheFirstRessortFieldGetsTheGroups) {
  auto content = *server.Server().Catalogue().Content();
  // The first field of the catalogue is RESSORT, so after this the list begins and ends with that
  // code.
  content.fields.push_back(content.fields.front());
  server.Server().Catalogue().Replace(content);
  Type type = Calculate(Theme({u"DPA"}));
  auto& fields = static_cast<CExpertenTyp*>(type.p)->m_DBFeld;
  ASSERT_EQ(fields.back()->m_Kuerzel, u"RESSORT");
  // Reads the first and last field directly, because Field would find the first one both times.
  EXPECT_EQ(Names(fields.front()->m_Wert), (std::vector<CString>{u"AGENTUR", u"META", u"SERVICE"}));
  EXPECT_EQ(Names(fields.back()->m_Wert), (std::vector<CString>{u"POL", u"WI"}));  // the server's, by name
}

TEST_F(FieldCalculationTest, TheClosingTimingLineEndsItsLine) {
  // The calculation is needed for its log entries; its result is merely checked for being there.
  ASSERT_TRUE(Calculate(nullptr, u"Wirtschaftsdaten"));
  const std::string log = host->LogText();
  const std::size_t end = log.find("TIME:  end r_GetFields");
  ASSERT_NE(end, std::string::npos) << log;
  // Its own line feed, then the next entry's (or nothing): an empty line follows.
  const std::string after = log.substr(end + std::string("TIME:  end r_GetFields").size());
  EXPECT_TRUE(after == "\r\n" || after.starts_with("\r\n\r\n")) << log;
}

TEST_F(FieldCalculationTest, ArgumentsAndFailures) {
  Type type;
  // Neither a theme nor a group is given, and at least one is needed. The next call has a theme
  // but no place for the result.
  EXPECT_EQ(lists->CalculateFields(nullptr, nullptr, &type), E_POINTER);
  EXPECT_EQ(lists->CalculateFields(Theme({}), nullptr, nullptr), E_POINTER);
  server.Core().Faults().Set(zav::server::CFaultSwitches::Parse("status:r_GetFields:3:Nein").value());
  // A failure status from the server is not passed on as a failed HRESULT. The caller gets S_OK
  // with an empty pointer, and the failure shows up in the host's list of failed checks, here as
  // 203.
  EXPECT_EQ(lists->CalculateFields(Theme({u"DPA"}), nullptr, &type), S_OK);
  EXPECT_FALSE(type);
  EXPECT_EQ(host->failedChecks.back(), 203u);
}

} // namespace

// The templates, topics and favourites of agency sessions against zavserver
// over loopback: the product's list loaded once per login in name order with
// the default rule, deletion, favourites stored as favourite templates.
#include "SearchSessionFixture.h"

#include "middleware/interfaces/IZavRechercheAblage.h"
#include "middleware/interfaces/IZavRechercheFieldGroups.h"
#include "middleware/interfaces/IZavRechercheTermin.h"
#include "middleware/valuelists/ValueLists.h"

#include <sqlite3.h>

#include <filesystem>

namespace {

using namespace searchtest;

class SessionTemplatesTest : public CSearchSessionTest {
 protected:
  ErrorLevel SaveNamed(IZavRechercheAgentur* session, const char16_t* name, LONG def) {
    CComPtr<IZavSuchvorlageAgentur> t = Template(session, u"Bahn");
    dynamic_cast<CSuchvorlageAgentur*>(t.get())->GetInfo()->m_Name = name;
    ErrorLevel level = Abort;
    EXPECT_EQ(t->Save(def, &level), S_OK);
    return level;
  }

  static std::vector<std::u16string> Names(IZavRecherche* session) {
    std::vector<std::u16string> names;
    LONG n = 0;
    EXPECT_EQ(session->get_m_NrOfSuchvorlagen(&n), S_OK);
    for (LONG i = 0; i < n; ++i) {
      CComPtr<IZavSuchvorlage> t;
      EXPECT_EQ(session->get_m_Suchvorlage(i, &t), S_OK);
      names.emplace_back(NameOf(t).str());
    }
    return names;
  }

  static std::vector<std::u16string> Favourites(IZavRecherche* session) {
    std::vector<std::u16string> names;
    CComPtr<IZavThema> node;
    EXPECT_EQ(session->get_m_Favorit(&node), S_OK);
    if (!node) return names;
    for (const auto& child : dynamic_cast<CThema*>(node.get())->m_Themen) names.push_back(child->m_Name.str());
    return names;
  }

  static CComPtr<IZavThema> Topic(IZavRecherche* session, const char16_t* name, IZavQuelle* quelle) {
    CComPtr<IZavThema> topic;
    EXPECT_EQ(session->MakeThema(CComBSTR(name), &topic), S_OK);
    if (quelle) {
      EXPECT_EQ(topic->putref_m_Quelle(0, quelle), S_OK);
    }
    return topic;
  }

  // Marks stored templates as the server's table would hold them after other clients' saves.
  void Mark(const char* sql) {
    const auto store = std::filesystem::path(server.UsersPath()).parent_path() / "news.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
};

TEST_F(SessionTemplatesTest, ListLoadsOncePerLoginInCollationOrder) {
  CComPtr<IZavRechercheAgentur> session = Create();
  for (const char16_t* name : {u"beta", u"Alpha", u"alpha"}) EXPECT_EQ(SaveNamed(session, name, 0), None);
  SignInAgain();
  const std::int64_t before = Calls("r_GetSuchvorlageNamen");
  session = Create();
  // The creation loads the favourites, then the list; getters and a second session load nothing more.
  EXPECT_EQ(Calls("r_GetSuchvorlageNamen"), before + 2);
  const std::vector<std::u16string> names = Names(session);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[2], u"beta"); // lower-cased names collate, so "beta" goes after both Alphas
  CComPtr<IZavRechercheAgentur> second = Create();
  EXPECT_EQ(Names(second), names);
  EXPECT_EQ(Calls("r_GetSuchvorlageNamen"), before + 2);
  // A name-only entry loads its content at its first read.
  CComPtr<IZavSuchvorlage> entry;
  ASSERT_EQ(session->get_m_Suchvorlage(2, &entry), S_OK);
  CComBSTR term;
  EXPECT_EQ(entry->get_m_Suchbegriff(&term), S_OK);
  EXPECT_EQ(std::u16string(zav::com::BstrView(term)), u"Bahn");
  CComPtr<IZavSuchvorlage> outside;
  EXPECT_EQ(session->get_m_Suchvorlage(3, &outside), E_FAIL);
  EXPECT_EQ(session->get_m_Suchvorlage(-2, &outside), E_FAIL);
}

TEST_F(SessionTemplatesTest, CrossSessionLoadsItsProductsTemplatesOncePerLogin) {
  EXPECT_EQ(SaveNamed(Create(), u"Agentur", 0), None);
  CComPtr<IZavRechercheCross> cross = CreateCross();
  ASSERT_TRUE(cross);
  CComPtr<IZavSuchvorlageCross> t = TemplateOf<CSuchvorlageCross, IZavRechercheCross, IZavSuchvorlageCross>(cross, u"Bahn");
  dynamic_cast<CSuchvorlageCross*>(t.get())->GetInfo()->m_Name = u"Quer";
  ErrorLevel level = Abort;
  EXPECT_EQ(t->Save(0, &level), S_OK);
  EXPECT_EQ(level, None);
  SignInAgain();

  const std::int64_t before = Calls("r_GetSuchvorlageNamen");
  cross = CreateCross();
  ASSERT_TRUE(cross);
  // Favourites, then the names; only the cross product's template.
  EXPECT_EQ(Calls("r_GetSuchvorlageNamen"), before + 2);
  EXPECT_EQ(Names(cross), std::vector<std::u16string>{u"Quer"});
  CComPtr<IZavThema> favourites;
  EXPECT_EQ(cross->get_m_Favorit(&favourites), S_OK);
  EXPECT_TRUE(favourites);
  CComPtr<IZavThema> topics;
  EXPECT_EQ(cross->get_m_Thema(&topics), S_OK);
  EXPECT_TRUE(topics);
  CComPtr<IZavRechercheCross> second = CreateCross();
  EXPECT_EQ(Names(second), Names(cross));
  EXPECT_EQ(Calls("r_GetSuchvorlageNamen"), before + 2);
  // The agency list is its own, loaded with the first agency session.
  EXPECT_EQ(Names(Create()), std::vector<std::u16string>{u"Agentur"});
  EXPECT_EQ(Calls("r_GetSuchvorlageNamen"), before + 4);
}

TEST_F(SessionTemplatesTest, EveryKindMakesTheTemplatesOfItsFamily) {
  CComPtr<IZavRechercheCross> cross = CreateCross();
  CComPtr<IZavSuchvorlageCross> t = TemplateOf<CSuchvorlageCross, IZavRechercheCross, IZavSuchvorlageCross>(cross, u"Bahn");
  dynamic_cast<CSuchvorlageCross*>(t.get())->GetInfo()->m_Name = u"Quer";
  ErrorLevel level = Abort;
  ASSERT_EQ(t->Save(0, &level), S_OK);
  cross.Release();
  SignInAgain();

  // A field-group session is the first of the login to read the cross family's list.
  CComPtr<IZavRechercheFieldGroups> groups;
  ASSERT_EQ(connection().CreateRechercheFieldGroups(CComBSTR(u"4711"), &groups), S_OK);
  ASSERT_TRUE(groups);
  EXPECT_EQ(Names(groups), std::vector<std::u16string>{u"Quer"});
  EXPECT_FALSE(signIn.Saw(u"SearchTemplate"));
  CComPtr<IZavSuchvorlage> entry;
  ASSERT_EQ(groups->get_m_Suchvorlage(0, &entry), S_OK);
  EXPECT_NE(dynamic_cast<CSuchvorlageCross*>(entry.get()), nullptr);

  // Each kind's own template class, and an external template that is not there gives none.
  CComPtr<IZavRechercheAblage> folder;
  LONG hidden = 0;
  BSTR note = nullptr;
  ASSERT_EQ(connection().CreateRechercheAblage(CComBSTR(u"Akte"), CComBSTR(u""), &hidden, &note, &folder), S_OK);
  SysFreeString(note);
  ASSERT_TRUE(folder);
  CComPtr<IZavRechercheTermin> dates;
  ASSERT_EQ(connection().CreateRechercheTermin(CComBSTR(u"4711"), &dates), S_OK);
  ASSERT_TRUE(dates);
  CComPtr<IZavQuelle> quelle;
  ASSERT_EQ(dates->get_m_Quelle(0, &quelle), S_OK);
  const struct {
    IZavRecherche* session;
    bool (*isFamily)(IZavSuchvorlage*);
    bool favourites;
  } kinds[] = {
      {groups, [](IZavSuchvorlage* s) { return dynamic_cast<CSuchvorlageCross*>(s) != nullptr; }, true},
      {folder, [](IZavSuchvorlage* s) { return dynamic_cast<CSuchvorlageAblage*>(s) != nullptr; }, false},
      {dates, [](IZavSuchvorlage* s) { return dynamic_cast<CSuchvorlageTermin*>(s) != nullptr; }, false},
  };
  for (const auto& kind : kinds) {
    auto* core = dynamic_cast<CRechercheCore*>(kind.session);
    ASSERT_NE(core, nullptr);
    CComPtr<IZavSuchvorlage> made;
    ASSERT_EQ(core->MakeSuchvorlage(made), S_OK);
    EXPECT_TRUE(kind.isFamily(made));
    CComPtr<IZavSuchvorlage> external;
    EXPECT_EQ(kind.session->GetExtSuchvorlage(CComBSTR(u"fehlt"), &external), S_OK);
    if (kind.favourites) continue;
    // Kinds without a topic tree: no topics, and no favourites to add or remove.
    CComPtr<IZavThema> topic;
    EXPECT_EQ(kind.session->get_m_Favorit(&topic), S_OK);
    EXPECT_FALSE(topic);
    EXPECT_EQ(kind.session->get_m_Thema(&topic), S_OK);
    EXPECT_FALSE(topic);
    ErrorLevel added = None, removed = None;
    EXPECT_EQ(kind.session->AddFavorit(Topic(kind.session, u"F", quelle), &added), S_OK);
    EXPECT_EQ(kind.session->RemoveFavorit(0, &removed), S_OK);
    EXPECT_EQ(added, StopOp);
    EXPECT_EQ(removed, StopOp);
  }
}

TEST_F(SessionTemplatesTest, DefaultRuleKeepsAPrivateDefault) {
  CComPtr<IZavRechercheAgentur> session = Create();
  EXPECT_EQ(SaveNamed(session, u"Alpha", 0), None);
  EXPECT_EQ(SaveNamed(session, u"Gamma", 0), None);
  // Both marked default, one of them general: the private one is the default in either name order.
  const struct {
    const char* marks;
    const char16_t* expected;
  } cases[] = {
      {"UPDATE tpl_templates SET is_default = 1, general = (name = 'Gamma')", u"Alpha"},
      {"UPDATE tpl_templates SET is_default = 1, general = (name = 'Alpha')", u"Gamma"},
      {"UPDATE tpl_templates SET is_default = 1, general = 0", u"Gamma"}, // two private: the later one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.marks);
    Mark(c.marks);
    SignInAgain();
    CComPtr<IZavRechercheAgentur> fresh = Create();
    CComPtr<IZavSuchvorlage> def;
    EXPECT_EQ(fresh->get_m_Suchvorlage(-1, &def), S_OK);
    ASSERT_TRUE(def);
    EXPECT_EQ(NameOf(def), c.expected);
  }
}

// A template the server refused to delete stays listed: the list says what
// the server holds, as the next login lists it.
TEST_F(SessionTemplatesTest, DeletionLeavesTheListOnlyWhenTheServerDeleted) {
  CComPtr<IZavRechercheAgentur> session = Create();
  for (const char16_t* name : {u"Eins", u"Zwei", u"Drei"}) EXPECT_EQ(SaveNamed(session, name, 0), None);
  LONG n = 0;
  ASSERT_EQ(session->get_m_NrOfSuchvorlagen(&n), S_OK);
  ASSERT_EQ(n, 3);
  ErrorLevel level = Abort;
  EXPECT_EQ(session->DeleteSuchvorlage(n, &level), E_FAIL);
  EXPECT_EQ(session->DeleteSuchvorlage(0, nullptr), E_POINTER);
  EXPECT_EQ(session->DeleteSuchvorlage(0, &level), S_OK); // "Drei"
  EXPECT_EQ(level, None);
  core().Faults().Set({zav::server::FaultKind::Status, "r_DeleteSuchvorlage", 1, "Nicht jetzt"});
  EXPECT_EQ(session->DeleteSuchvorlage(0, &level), S_OK);
  core().Faults().Clear();
  EXPECT_TRUE(signIn.Saw(u"Nicht jetzt"));
  EXPECT_EQ(Names(session), (std::vector<std::u16string>{u"Eins", u"Zwei"}));
  // The server kept the refused one: the next login lists it as well.
  SignInAgain();
  EXPECT_EQ(Names(Create()), (std::vector<std::u16string>{u"Eins", u"Zwei"}));
}

TEST_F(SessionTemplatesTest, FavouritesAreStoredAsTemplatesAndKeptInNameOrder) {
  CComPtr<IZavRechercheAgentur> session = Create();
  CComPtr<IZavQuelle> quelle;
  ASSERT_EQ(session->get_m_Quelle(0, &quelle), S_OK);
  for (const char16_t* name : {u"K", u"W", u"P", u"k"}) {
    ErrorLevel level = Abort;
    EXPECT_EQ(session->AddFavorit(Topic(session, name, quelle), &level), S_OK);
    EXPECT_EQ(level, None);
  }
  EXPECT_EQ(Favourites(session), (std::vector<std::u16string>{u"K", u"P", u"W", u"k"}));
  // The same name replaces the favourite in place.
  CComPtr<IZavThema> again = Topic(session, u"P", quelle);
  ErrorLevel level = Abort;
  EXPECT_EQ(session->AddFavorit(again, &level), S_OK);
  CComPtr<IZavThema> node;
  ASSERT_EQ(session->get_m_Favorit(&node), S_OK);
  auto& children = dynamic_cast<CThema*>(node.get())->m_Themen;
  ASSERT_EQ(children.size(), 4u);
  EXPECT_EQ(static_cast<IZavThema*>(children[1].get()), again.get());

  // What cannot become a favourite: the node itself (not editable), a topic with sub-topics.
  CComPtr<IZavThema> parent = Topic(session, u"Mit Unterthema", quelle);
  dynamic_cast<CThema*>(parent.get())->m_Themen.push_back(CThema::Make(u"Kind", true));
  const std::int64_t saves = Calls("r_SaveSuchvorlageAgentur");
  for (IZavThema* refused : {node.get(), parent.get(), static_cast<IZavThema*>(nullptr)}) {
    level = None;
    EXPECT_EQ(session->AddFavorit(refused, &level), S_OK);
    EXPECT_EQ(level, StopOp);
  }
  EXPECT_EQ(Calls("r_SaveSuchvorlageAgentur"), saves);
  for (LONG outside : {-1L, 4L}) {
    level = None;
    EXPECT_EQ(session->RemoveFavorit(outside, &level), S_OK);
    EXPECT_EQ(level, StopOp);
  }
  EXPECT_EQ(session->RemoveFavorit(2, &level), S_OK); // "W"
  EXPECT_EQ(level, None);
  EXPECT_EQ(Favourites(session), (std::vector<std::u16string>{u"K", u"P", u"k"}));

  // The next login fills the node from the server, as topics with their sources.
  SignInAgain();
  session = Create();
  EXPECT_EQ(Favourites(session), (std::vector<std::u16string>{u"K", u"P", u"k"}));
  node.Release();
  ASSERT_EQ(session->get_m_Favorit(&node), S_OK);
  const auto& loaded = dynamic_cast<CThema*>(node.get())->m_Themen;
  ASSERT_FALSE(loaded.empty());
  EXPECT_EQ(loaded[0]->m_Editable, 1);
  ASSERT_EQ(loaded[0]->m_Quellen.size(), 1u);
  EXPECT_EQ(KuerzelOf(loaded[0]->m_Quellen[0].get()), KuerzelOf(quelle.get()));
  // Favourites are no stored templates of the list.
  EXPECT_TRUE(Names(session).empty());
}

TEST_F(SessionTemplatesTest, TopicsOfTheSession) {
  CComPtr<IZavRechercheAgentur> session = Create();
  CComPtr<IZavThema> root;
  EXPECT_EQ(session->get_m_Thema(&root), S_OK);
  EXPECT_EQ(root.get(), static_cast<IZavThema*>(connection().ValueLists().Store().m_AgenturThemen.get()));
  EXPECT_EQ(session->get_m_Thema(nullptr), E_POINTER);
  CComPtr<IZavThema> made;
  EXPECT_EQ(session->MakeThema(nullptr, &made), S_OK);
  auto* topic = dynamic_cast<CThema*>(made.get());
  ASSERT_NE(topic, nullptr);
  EXPECT_TRUE(topic->m_Name.IsEmpty());
  EXPECT_EQ(topic->m_Editable, 1);
  EXPECT_TRUE(topic->m_Themen.empty());
  // One lookup topic whatever the name.
  CComPtr<IZavThema> lookup1, lookup2;
  EXPECT_EQ(session->GetLookupThema(CComBSTR(u"a"), &lookup1), S_OK);
  EXPECT_EQ(session->GetLookupThema(CComBSTR(u"b"), &lookup2), S_OK);
  EXPECT_EQ(lookup1.get(), lookup2.get());
  EXPECT_EQ(session->GetLookupThema(nullptr, nullptr), E_POINTER);

  // A clone (the second search) borrows the same tree, favourites node, template list and watch items.
  CComPtr<IZavSuche> first = Search(session, Template(session, u"Bahn"));
  CComPtr<IZavSuche> second = Search(session, Template(session, u"Bahn"));
  ASSERT_EQ(connection().m_AgenturRecherchen.size(), 2u);
  auto* clone = dynamic_cast<CRechercheAgentur*>(connection().m_AgenturRecherchen[1].get());
  ASSERT_NE(clone, nullptr);
  for (auto member : {&IZavRecherche::get_m_Thema, &IZavRecherche::get_m_Favorit}) {
    CComPtr<IZavThema> own, borrowed;
    EXPECT_EQ((session.get()->*member)(&own), S_OK);
    EXPECT_EQ((clone->*member)(&borrowed), S_OK);
    EXPECT_EQ(own.get(), borrowed.get());
  }
  const std::int64_t loads = Calls("r_GetWatchThisInfo");
  LONG items = -1;
  EXPECT_EQ(session->get_m_NrOfWatchThis(&items), S_OK);
  EXPECT_EQ(clone->get_m_NrOfWatchThis(&items), S_OK);
  EXPECT_EQ(items, 0);
  EXPECT_EQ(Calls("r_GetWatchThisInfo"), loads + 1);
  EXPECT_EQ(clone->m_pSuchvorlagen, dynamic_cast<CRechercheAgentur*>(session.get())->m_pSuchvorlagen);
}

} // namespace

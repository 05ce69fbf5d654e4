// The users' storage folders on the server: each folder procedure that names
// another user's folder (by its id, or by its name) is refused and leaves that
// folder as it was; a sent folder reaches its receiver as a copy that waits
// for approval, which the receiver's poll announces once.
#include "ServerTestSupport.h"

#include "server/store/UserDataStore.h"

#include <functional>

namespace {

using namespace zavtest;
namespace wire = zav::wire;
using zav::server::Utf8;

class UserFoldersTest : public ::testing::Test {
protected:
  UserFoldersTest() {
    using namespace zav::server;
    CUserDirectory users = CUserDirectory::Load(server.UsersPath());
    users.Put(UserRecord{"kollege", HashPassword("passwort", 1000), "",
                         "Karl Kollege", "4711", "Redaktion"});
    // A user of another customer, whom the recipient list does not offer.
    users.Put(UserRecord{"fremd", HashPassword("passwort", 1000), "",
                         "Frida Fremd", "9999", "Redaktion"});
    users.Save(server.UsersPath());
    EXPECT_EQ(owner.Login("kollege", "passwort").code, 0);
    EXPECT_EQ(intruder.Login("demo", "geheim").code, 0);
  }

  struct Folder {
    std::string name, id, sender;
    DWORD hits = 0, received = 0;
  };

  static std::vector<Folder> Folders(CTestClient &c) {
    wire::_CAblageNamen *list = nullptr;
    wire::_CErrorStatus *status = nullptr;
    EXPECT_EQ(c.reche.r_GetAblageNamen(c.session, u"", u"", &list, &status), 0);
    std::vector<Folder> folders;
    for (const auto *n = list; n; n = n->pNext)
      folders.push_back({Utf8(n->Name), Utf8(n->Text2), Utf8(n->Text3),
                         n->Number1, n->Number2});
    return folders;
  }

  // The call's answer; the status is read only after the call has set it.
  template <class Body> static CallResult Answer(Body &&body) {
    wire::_CErrorStatus *status = nullptr;
    const int rc = body(&status);
    return Result(rc, status);
  }

  static CallResult Create(CTestClient &c, const char16_t *name) {
    wire::_CErrorStatus *status = nullptr;
    const int rc = c.reche.r_CreateAblage(c.session, name, u"", &status);
    return Result(rc, status);
  }

  // Puts the first hits of a search into the folder (named, or by id).
  static CallResult AddHits(CTestClient &c, const char16_t *name,
                            const char16_t *id, int count) {
    const SearchResult search = Search(c, "Bahn");
    EXPECT_GE(search.count, static_cast<DWORD>(count));
    std::vector<wire::_CTrefferMutIndexListe> hits(
        static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      hits[std::size_t(i)].Number = static_cast<DWORD>(i);
      if (i + 1 < count)
        hits[std::size_t(i)].pNext = &hits[std::size_t(i) + 1];
    }
    wire::_CErrorStatus *status = nullptr;
    const int rc = c.reche.r_AddTrefferToAblage(c.session, search.searchId,
                                                hits.data(), name, id, &status);
    return Result(rc, status);
  }

  CTestServer server{false};
  CTestClient owner{server};
  CTestClient intruder{server};
};

// A character that turns the writing direction would show a receiver another
// name than the one stored ("Rechnung\u202Efdp.exe"): names with one are
// refused, on creation, renaming and approval under a new name.
TEST_F(UserFoldersTest, NamesWithWritingDirectionControlsAreRefused) {
  const std::u16string controls = u"\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069\u200E\u200F\u061C";
  const std::string refusal = "Der Name der Ablage darf keine Steuerzeichen der Schreibrichtung enthalten.";
  ASSERT_EQ(Create(owner, u"Rechnungen").code, 0);
  for (const char16_t control : controls) {
    const std::u16string name = u"Rechnung" + std::u16string(1, control) + u"fdp";
    const CallResult created = Create(owner, name.c_str());
    EXPECT_NE(created.code, 0) << static_cast<int>(control);
    EXPECT_EQ(created.text, refusal) << static_cast<int>(control);
    const CallResult renamed = Answer([&](wire::_CErrorStatus **s) {
      return owner.reche.r_RenameAblage(owner.session, u"Rechnungen", u"", name.c_str(), s);
    });
    EXPECT_EQ(renamed.text, refusal) << static_cast<int>(control);
  }
  ASSERT_EQ(Folders(owner).size(), 1u);
  EXPECT_EQ(Folders(owner)[0].name, "Rechnungen");
  // Right-to-left letters themselves are names like any other.
  EXPECT_EQ(Create(owner, u"\u05D0\u05D1\u05D2 Arabisch \u0627\u0644").code, 0);
}

TEST_F(UserFoldersTest, EveryFolderProcedureRefusesAnotherUsersFolder) {
  ASSERT_EQ(Create(owner, u"Geheim").code, 0);
  ASSERT_EQ(AddHits(owner, u"Geheim", u"", 2).code, 0);
  const std::vector<Folder> before = Folders(owner);
  ASSERT_EQ(before.size(), 1u);
  const std::u16string id = CString::FromUtf8(before[0].id).str();
  ASSERT_EQ(Create(intruder, u"Eigene").code, 0);

  // The intruder names the owner's folder by its id, with and without its name.
  using Call = std::function<CallResult(const char16_t *name)>;
  const std::vector<std::pair<const char *, Call>> calls = {
      {"r_DeleteAblage",
       [&](const char16_t *name) {
         return Answer([&](wire::_CErrorStatus **s) {
           return intruder.reche.r_DeleteAblage(intruder.session, name,
                                                id.c_str(), s);
         });
       }},
      {"r_RenameAblage",
       [&](const char16_t *name) {
         return Answer([&](wire::_CErrorStatus **s) {
           return intruder.reche.r_RenameAblage(intruder.session, name,
                                                id.c_str(), u"Meins", s);
         });
       }},
      {"r_CreateRechercheAblage",
       [&](const char16_t *name) {
         WORD search = 0;
         DWORD hits = 0, hidden = 0;
         wire::_CSuchzeit *period = nullptr;
         char16_t *note = nullptr;
         return Answer([&](wire::_CErrorStatus **s) {
           return intruder.reche.r_CreateRechercheAblage(
               intruder.session, name, id.c_str(), 1, &search, &hits, &hidden,
               &period, &note, s);
         });
       }},
      {"r_AddTrefferToAblage",
       [&](const char16_t *name) {
         return AddHits(intruder, name, id.c_str(), 1);
       }},
      {"r_DeleteTrefferFromAblage",
       [&](const char16_t *name) {
         const SearchResult search = Search(intruder, "Bahn");
         wire::_CTrefferMutIndexListe hit{};
         return Answer([&](wire::_CErrorStatus **s) {
           return intruder.reche.r_DeleteTrefferFromAblage(
               intruder.session, search.searchId, &hit, name, id.c_str(), s);
         });
       }},
      {"r_SendAblage",
       [&](const char16_t *name) {
         wire::_CTextList receiver{};
         receiver.Text = const_cast<char16_t *>(u"kollege");
         return Answer([&](wire::_CErrorStatus **s) {
           return intruder.reche.r_SendAblage(intruder.session, name,
                                              id.c_str(), &receiver, 0, u"", s);
         });
       }},
  };
  for (const auto &[procedure, call] : calls) {
    for (const char16_t *name : {u"", u"Geheim"}) {
      const CallResult r = call(name);
      EXPECT_EQ(r.rc, 0) << procedure;
      EXPECT_NE(r.code, 0) << procedure << " refused";
      EXPECT_EQ(r.text, "Die Ablage ist nicht bekannt.") << procedure;
    }
  }
  // Named without the id, the owner's folder is not found among the intruder's
  // either.
  EXPECT_NE(Answer([&](wire::_CErrorStatus **s) {
              return intruder.reche.r_ApproveAblage(intruder.session, 1,
                                                    u"Geheim", u"Meins", s);
            }).code,
            0);
  EXPECT_NE(Answer([&](wire::_CErrorStatus **s) {
              return intruder.reche.r_DeleteAblage(intruder.session, u"Geheim",
                                                   u"", s);
            }).code,
            0);

  const std::vector<Folder> after = Folders(owner);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].name, "Geheim");
  EXPECT_EQ(after[0].hits, 2u);
  const std::vector<Folder> own = Folders(intruder);
  ASSERT_EQ(own.size(), 1u) << "nothing reached the intruder's folders";
  EXPECT_EQ(own[0].name, "Eigene");
}

TEST_F(UserFoldersTest, SentFolderWaitsForApprovalUnderAFreeName) {
  ASSERT_EQ(Create(owner, u"Presse").code, 0);
  ASSERT_EQ(AddHits(owner, u"Presse", u"", 3).code, 0);
  ASSERT_EQ(Create(intruder, u"Presse").code, 0);
  wire::_CTextList receiver{};
  receiver.Text = const_cast<char16_t *>(u"demo");
  ASSERT_EQ(Answer([&](wire::_CErrorStatus **s) {
              return owner.reche.r_SendAblage(owner.session, u"Presse", u"",
                                              &receiver, 1, u"Zur Ansicht", s);
            }).code,
            0);

  // The receiver's poll names the folder once, for the received-folder question.
  const auto poll = [&] {
    std::vector<std::pair<std::string, std::string>> events;
    wire::_CPollingEventResult *result = nullptr;
    wire::_CErrorStatus *status = nullptr;
    EXPECT_EQ(intruder.reche.r_PollingEvent(intruder.session, &result, &status), 0);
    for (const auto *e = result; e; e = e->pNext)
      events.emplace_back(Utf8(e->Text1), Utf8(e->Text2));
    return events;
  };
  EXPECT_EQ(poll(), (std::vector<std::pair<std::string, std::string>>{
                        {"ABLAGE", "Presse (kollege):kollege:3:Presse (kollege):Zur Ansicht"}}));
  EXPECT_TRUE(poll().empty()) << "named once per session";

  std::vector<Folder> got = Folders(intruder);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].name, "Presse (kollege)")
      << "a name the receiver uses already is kept apart";
  EXPECT_EQ(got[1].sender, "kollege");
  EXPECT_EQ(got[1].received, 1u);
  EXPECT_EQ(got[1].hits, 3u);
  // Waiting for approval it can be read but not renamed or filled.
  EXPECT_NE(Answer([&](wire::_CErrorStatus **s) {
              return intruder.reche.r_RenameAblage(
                  intruder.session, u"Presse (kollege)", u"", u"X", s);
            }).code,
            0);
  EXPECT_EQ(Answer([&](wire::_CErrorStatus **s) {
              return intruder.reche.r_ApproveAblage(
                  intruder.session, 1, u"Presse (kollege)", u"Presse", s);
            }).code,
            1)
      << "approval under a name in use is refused";
  EXPECT_EQ(Answer([&](wire::_CErrorStatus **s) {
              return intruder.reche.r_ApproveAblage(
                  intruder.session, 1, u"Presse (kollege)", u"Von Karl", s);
            }).code,
            0);
  got = Folders(intruder);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].name, "Von Karl");
  EXPECT_EQ(got[1].received, 0u);
  // Sending to oneself or to nobody known is refused.
  receiver.Text = const_cast<char16_t *>(u"kollege");
  EXPECT_NE(Answer([&](wire::_CErrorStatus **s) {
              return owner.reche.r_SendAblage(owner.session, u"Presse", u"",
                                              &receiver, 0, u"", s);
            }).code,
            0);
  receiver.Text = const_cast<char16_t *>(u"niemand");
  EXPECT_NE(Answer([&](wire::_CErrorStatus **s) {
              return owner.reche.r_SendAblage(owner.session, u"Presse", u"",
                                              &receiver, 0, u"", s);
            }).code,
            0);
}

// A sender reaches only the colleagues the recipient list offers, and cannot
// fill a receiver's folders.
TEST_F(UserFoldersTest, FoldersGoOnlyToColleaguesAndAFewAtATimeFromOneSender) {
  ASSERT_EQ(Create(owner, u"Presse").code, 0);
  auto send = [&](const char16_t *to) {
    wire::_CTextList receiver{};
    receiver.Text = const_cast<char16_t *>(to);
    return Answer([&](wire::_CErrorStatus **s) {
      return owner.reche.r_SendAblage(owner.session, u"Presse", u"", &receiver,
                                      0, u"", s);
    });
  };
  const CallResult stranger = send(u"fremd");
  EXPECT_EQ(stranger.code, 1) << "another customer's user";
  EXPECT_NE(stranger.text.find("nicht bekannt"), std::string::npos);
  for (std::size_t i = 0;
       i < zav::server::CUserDataStore::kMaxPendingFromOneSender; ++i)
    ASSERT_EQ(send(u"demo").code, 0) << i;
  const CallResult flood = send(u"demo");
  EXPECT_EQ(flood.code, 1);
  EXPECT_NE(flood.text.find("von Ihnen"), std::string::npos) << flood.text;
  EXPECT_EQ(Folders(intruder).size(),
            zav::server::CUserDataStore::kMaxPendingFromOneSender);
  EXPECT_EQ(Create(intruder, u"Eigene").code, 0);
}

// Received folders waiting for approval have limits of their own: they
// neither take nor are kept out by the receiver's own folders.
TEST(UserFolderLimitsTest, PendingFoldersCountApartFromTheReceiversOwn) {
  using zav::server::CUserDataStore;
  zavtest::TempHome home;
  const std::string path = (home.Root() / "news.db").string();
  CUserDataStore store(path);
  // anna holds all the own folders she may (written at once: one by one,
  // each would wait for the disk).
  zav::server::CSqliteConnection(path, false)
      .Execute(("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n"
                " WHERE i + 1 < " +
                std::to_string(CUserDataStore::kMaxFolders) +
                ") INSERT INTO ud_folders(owner, name, received, sender, note)"
                " SELECT 'anna', 'eigen' || i, 0, '', '' FROM n")
                   .c_str());
  ASSERT_FALSE(store.CreateFolder("anna", "one too many"));
  auto folderOf = [&](const std::string &sender) {
    store.CreateFolder(sender, "Presse");
    return store.Folder(sender, "Presse")->id;
  };
  using Sending = CUserDataStore::Sending;
  // Ten senders fill what anna may have waiting; the next finds it full.
  const std::size_t senders = CUserDataStore::kMaxPendingReceived /
                              CUserDataStore::kMaxPendingFromOneSender;
  for (std::size_t s = 0; s < senders; ++s) {
    const std::int64_t id = folderOf("sender" + std::to_string(s));
    for (std::size_t i = 0; i < CUserDataStore::kMaxPendingFromOneSender; ++i)
      ASSERT_EQ(store.SendFolder(id, {"anna"}, "").outcome, Sending::Sent)
          << s << " " << i;
    if (s == 0) {
      EXPECT_EQ(store.SendFolder(id, {"anna"}, "").outcome,
                Sending::TooManyFromSender);
    }
  }
  const auto full = store.SendFolder(folderOf("late"), {"bert", "anna"}, "");
  EXPECT_EQ(full.outcome, Sending::ReceiverFull);
  EXPECT_EQ(full.refusedBy, "anna");
  EXPECT_TRUE(store.Folders("bert").empty()) << "all receivers or none";
  // Approval makes a folder anna's own, within her own limit.
  const auto pending = store.Folder("anna", "Presse");
  ASSERT_TRUE(pending && pending->received);
  EXPECT_EQ(store.ApproveFolder(pending->id, ""),
            CUserDataStore::Approval::TooManyFolders);
  store.DeleteFolder(store.Folder("anna", "eigen0")->id);
  EXPECT_EQ(store.ApproveFolder(pending->id, ""),
            CUserDataStore::Approval::Approved);
}

} // namespace

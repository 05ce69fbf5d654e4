#pragma once
// The template dialogs' tests against zavserver in this process: the test's
// signed-in connection behind the template services, options of their own,
// and the demo user's three product sessions.
#include "ServerSession.h"
#include "Templates/TemplateAccess.h"
#include "Templates/TemplateServices.h"
#include "app/events/ErrorsToldByCaller.h"
#include "middleware/interfaces/ConnectionErrorListener.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tpltest {

class TestTemplateServices : public ITemplateServices {
 public:
  explicit TestTemplateServices(CServerSession& session) : m_session(session) { SetTemplateServices(this); }
  ~TestTemplateServices() override {
    JoinAll();
    SetTemplateServices(nullptr);
  }
  IZavConnection* Connection() override { return m_session.Connection(); }
  bool HasUser() override { return true; }
  QString UserName() override { return QStringLiteral("demo"); }
  QString OwnerPrefix() override { return ownerPrefix; }
  bool IsProductHidden(int product) override { return hiddenProducts.count(product) != 0; }
  bool SuperUser() override { return superUser; }
  bool GroupTemplates() override { return false; }
  QString CostCentre() override { return {}; }
  DWORD GetOption(int id) override { return options.count(id) ? options[id] : 0; }
  void PutOption(int id, DWORD value) override { options[id] = value; }
  QString GetStringOption(int id) override {
    return strings.count(id) ? strings[id] : (id == kStringOptionSmsAddress ? QStringLiteral("0043") : QString());
  }
  void PutStringOption(int id, const QString& value) override { strings[id] = value; }
  HRESULT NewSuchzeit(IZavSuchzeit** out) override { return m_session.NewSuchzeit(out); }
  int MessageBoxCheck(QWidget* parent, const QString& text, UINT type, bool& checked) override {
    return zui::messageBoxCheck(parent, text, QStringLiteral("Nicht mehr fragen"), type, checked);
  }
  void TemplatesChanged() override { ++changes; }
  // Workers on threads of the test, joined at the end; held work waits for the test.
  bool RunWorker(std::function<void()> work) override {
    if (holdWorkers) {
      held.push_back(std::move(work));
      return true;
    }
    std::lock_guard guard(m_lock);
    m_threads.emplace_back(std::move(work));
    return true;
  }
  // Runs the oldest held work on a thread of its own and waits for it.
  void RunHeld() {
    std::function<void()> work = std::move(held.front());
    held.erase(held.begin());
    std::thread(std::move(work)).join();
  }
  void JoinAll() {
    std::vector<std::thread> threads;
    {
      std::lock_guard guard(m_lock);
      threads.swap(m_threads);
    }
    for (std::thread& t : threads) t.join();
  }

  bool superUser = false;
  QString ownerPrefix;
  std::set<int> hiddenProducts;
  std::map<int, DWORD> options;
  std::map<int, QString> strings;
  int changes = 0;
  bool holdWorkers = false;
  std::vector<std::function<void()>> held;

 private:
  CServerSession& m_session;
  std::mutex m_lock;
  std::vector<std::thread> m_threads;
};

// The connection's error boxes as the program opens them, written down: a
// stopping error a dialog's scope holds is dropped when the dialog tells it,
// and written down otherwise.
class CConnectionBoxesSeen : public CConnectionErrorListener {
 public:
  // Seen on the connection until the returned sink is released.
  static CComPtr<CComObject<CConnectionBoxesSeen>> On(IZavConnection* connection) {
    CComObject<CConnectionBoxesSeen>* made = nullptr;
    EXPECT_EQ(CComObject<CConnectionBoxesSeen>::CreateInstance(&made), S_OK);
    CComPtr<CComObject<CConnectionBoxesSeen>> sink(made);
    EXPECT_TRUE(AdviseConnectionEvents(connection, static_cast<IZavConnectionEvents*>(sink.p), sink->m_point,
                                       sink->m_cookie));
    return sink;
  }
  void Leave() {
    if (m_point) m_point->Unadvise(m_cookie);
    m_point = nullptr;
  }
  std::vector<std::string> Seen() {
    std::lock_guard guard(m_lock);
    return m_seen;
  }

  HRESULT ErrorCallback(BSTR text, ErrorLevel level, LONG, LONG) override {
    const std::string said = CString(zav::com::BstrView(text)).ToUtf8();
    const auto show = [this, said] {
      std::lock_guard guard(m_lock);
      m_seen.push_back(said);
    };
    if (level == StopOp && CErrorsToldByCaller::Hold(said, false, show)) return S_OK;
    show();
    return S_OK;
  }

 private:
  CComPtr<IConnectionPoint> m_point;
  DWORD m_cookie = 0;
  std::mutex m_lock;
  std::vector<std::string> m_seen;
};

class TemplatesTest : public ::testing::Test {
 protected:
  // extraProducts: rights the demo user holds beyond the default ones.
  explicit TemplatesTest(const std::vector<std::string>& extraProducts = {})
      : session(extraProducts.empty() ? CServerSession::Start() : CServerSession::StartWithProducts(extraProducts)),
        services(*session) {}
  void SetUp() override {
    ASSERT_TRUE(session->SignedIn());
    IZavConnection* connection = session->Connection();
    ASSERT_EQ(connection->CreateRechercheAgentur(CComBSTR(u""), &agentur), S_OK);
    ASSERT_EQ(connection->CreateRechercheCross(CComBSTR(u""), &cross), S_OK);
  }
  // A saved agency template of the name with the term.
  CComPtr<IZavSuchvorlage> SavedAgency(const QString& name, const char16_t* term) {
    CComPtr<IZavSuchvorlage> made = session->AgencyTemplate(agentur, term).get();
    EXPECT_TRUE(made);
    zav::com::Check(InfoOf(made)->put_m_Name(ToBstr(name)));
    ErrorLevel level = StopOp;
    zav::com::Check(made->Save(0, &level));
    EXPECT_LT(level, StopOp);
    return made;
  }
  // The names of the recherche's templates, in its order.
  static QStringList Names(IZavRecherche* recherche) {
    QStringList names;
    LONG count = 0;
    zav::com::Check(recherche->get_m_NrOfSuchvorlagen(&count));
    for (LONG i = 0; i < count; ++i) {
      CComPtr<IZavSuchvorlage> entry;
      zav::com::Check(recherche->get_m_Suchvorlage(i, &entry));
      names << NameOf(entry);
    }
    return names;
  }
  // The names a fresh connection would list: what the server holds.
  QStringList NamesOnServer() {
    CComPtr<IZavRechercheAgentur> fresh;
    zav::com::Check(session->Connection()->CreateRechercheAgentur(CComBSTR(u""), &fresh));
    return Names(fresh);
  }

  std::unique_ptr<CServerSession> session;
  TestTemplateServices services;
  CComPtr<IZavRechercheAgentur> agentur;
  CComPtr<IZavRechercheCross> cross;
};

} // namespace tpltest

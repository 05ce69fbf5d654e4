/*
 * Answers the message display's requests from the running application. Options and colours come
 * from the app core's parameters, or from the frame services while there is no core; other
 * core-backed answers are then null, false or empty. The mail calls each look up the e-mail
 * connection anew and hold it only for that call. MessageServices hands out the installed services
 * if there are any, else one shared application instance.
 */
#include "Message/MessageServices.h"

#include "FrameManager/AppServices.h"
#include "Mail/AppEmailConnection.h"
#include "Mail/DesktopMail.h"
#include "FrameManager/FrameServices.h"
#include "app/drawing/DrawingHelpers.h"
#include "app/bridges/SearchThreadWork.h"
#include "app/bridges/AppCore.h"
#include "app/helpers/MiddlewareInterfaces.h"
#include "app/bridges/AppWorkers.h"
#include "app/settings/ParameterStore.h"
#include "app/settings/StartupSettings.h"
#include "platform/Semaphore.h"

#include <memory>
#include <optional>
#include <mutex>

// The lambdas hold this object by its bare pointer, so it must outlive the environment. RunWorker
// is virtual, so a derived class's worker is used here too.
SearchWaitEnvironment IMessageServices::SearchWait() {
  SearchWaitEnvironment environment;
  environment.runWorker = [this](std::function<void()> work) { return RunWorker(std::move(work)); };
  environment.connection = Connection();
  // The connection is captured now: a cancel reaches the one the wait began with, even if
  // Connection() would answer differently by then. With a null connection the cancel does nothing.
  environment.cancel = [this, connection = environment.connection] {
    if (connection) RunWorker([connection] { connection->put_m_Canceled(1); });
  };
  return environment;
}

namespace {

class CAppMessageServices : public IMessageServices {
 public:
  IZavConnection* Connection() override { return AppCore() ? AppCore()->Connection() : nullptr; }
  bool IsLoggedIn() override { return AppCore() && AppCore()->IsLoggedIn(); }
  bool IsKivEdition() override { return AppCore() && AppCore()->Edition().kiv; }
  bool HasZorbLink() override { return AppCore() && AppCore()->Edition().zorbLink; }
  DWORD Option(int optionId) override {
    return AppCore() ? AppCore()->Parameters().Get_DWORD(optionId) : FrameServices().GetDWORD(optionId);
  }
  void PutOption(int optionId, DWORD value) override {
    if (AppCore()) AppCore()->Parameters().Put_DWORD(optionId, value);
    else FrameServices().PutDWORD(optionId, value);
  }
  COLORREF Color(int colourId) override {
    return AppCore() ? AppCore()->Parameters().Get_Color(colourId) : FrameServices().GetColor(colourId);
  }
  QString IniString(const QString& section, const QString& key, const QString& fallback) override {
    return FrameServices().GetIniString(section, key, fallback);
  }
  bool RunWorker(std::function<void()> work) override { return RunOnSearchThread(std::move(work), u"MessageWork"); }
  bool RunMailWorker(std::function<void()> work) override { return RunMailWork(std::move(work)); }
  SearchWaitEnvironment SearchWait() override {
    SearchWaitEnvironment environment = IMessageServices::SearchWait();
    // The search workers' barrier, and Cancel as the search center's wait offers it.
    if (IAppWorkers* workers = AppWorkers()) environment.barrier = &workers->YieldMutex();
    // The capture copies the base's cancel before the assignment replaces it; calling
    // environment.cancel from inside instead would not reach the base's. The view operation is
    // cancelled first, then the connection.
    environment.cancel = [inner = environment.cancel] {
      if (IAppWorkers* workers = AppWorkers()) workers->CancelViewOperation();
      if (inner) inner();
    };
    return environment;
  }
  bool OpenUrl(const QString& url) override { return AppServices().OpenUrl(url); }
  bool ZoomMessageFonts(bool larger) override {
    IAppCore* app = AppCore();
    if (!app) return false;
    // Both results are taken before they are joined: with the calls written directly into the
    // "||", a change to the first font would skip the second.
    const bool proportional = ZoomFont(app->Parameters(), 1, larger);
    const bool fixed = ZoomFont(app->Parameters(), 2, larger);
    return proportional || fixed;
  }
  QString CostCentre() override {
    return AppCore() ? QString::fromStdU16String(AppCore()->GetKostenstelle().str()) : QString();
  }
  void OpenAblageTab(const QString& name) override {
    if (AppCore()) AppCore()->OpenKnownAblageTab(CString(name.toStdU16String()));
  }
  // A message goes to the desktop's mail program as a new mail the user finishes.
  bool CanSendMail() override { return DesktopMailerAvailable(); }
  bool SendMail(const QString& subject, const QString& body) override {
    return CreateSimpleMail(body, subject);
  }
  bool HasMailConnection(bool ask) override {
    if (!ask) return AppEmailConnection(false) != nullptr;
    if (AppEmailConnection(true)) return true; // complete settings: nothing to ask
    // Settings left incomplete are asked for once, and again only after they
    // changed: a display showing one mail row after another asks no more.
    if (m_mailAskedFor && *m_mailAskedFor == AskedSettings()) return false;
    // The key is taken again after the question because the user may have edited the settings in
    // it. If settings A were changed to B and there is still no connection, B is remembered: the
    // next call with B returns false without asking, and a change to C asks again.
    const bool connected = AskAppEmailConnection(nullptr).connection != nullptr;
    m_mailAskedFor = AskedSettings(); // as the question left them
    return connected;
  }
  EMailData FetchMail(const QString& messageId, const QString& mailbox, bool setRead, bool imapFirst) override {
    // The shared pointer keeps the connection alive until the call returns, even if the
    // application lets go of its own meanwhile.
    const std::shared_ptr<CZavEmailConnection> connection = AppEmailConnection(false);
    return connection ? connection->GetMessageData(messageId, mailbox, setRead, imapFirst) : EMailData{};
  }
  bool ForwardMail(const EMailData& mail, const MailForward& forward, QString* error) override {
    const std::shared_ptr<CZavEmailConnection> connection = AppEmailConnection(false);
    // The base version supplies the failure result and the reason text for the missing connection.
    if (!connection) return IMessageServices::ForwardMail(mail, forward, error);
    return connection->ForwardMail(mail, forward, error);
  }
  QString SaveMailFile(const EMailData& mail, QString* error) override {
    const std::shared_ptr<CZavEmailConnection> connection = AppEmailConnection(false);
    if (!connection) return IMessageServices::SaveMailFile(mail, error);
    return connection->SaveHitToMsg(mail.messageId, mail.mailbox, {}, error);
  }
  QString SaveMailAttachment(const EMailData& mail, int attachmentIndex) override {
    const std::shared_ptr<CZavEmailConnection> connection = AppEmailConnection(false);
    return connection ? connection->OpenAttachment(&mail, attachmentIndex) : QString();
  }
  std::optional<QString> SaveMailAttachmentUnlessBusy(const EMailData& mail, int attachmentIndex) override {
    const std::shared_ptr<CZavEmailConnection> connection = AppEmailConnection(false);
    // Having no connection counts as a failure, not as busy: the caller gets an optional that
    // holds an empty string, while an optional without a value is left to mean busy.
    return connection ? connection->OpenAttachmentUnlessBusy(&mail, attachmentIndex) : QString();
  }

 private:
  // The signed-in user's mail settings as they were when last asked for: a
  // new session or another user asks afresh.
  static QByteArray AskedSettings() {
    // Without an app core the digest alone is the key. The '|' keeps session number and name
    // apart, so session 1 with user "2x" differs from session 12 with user "x".
    QByteArray key = MailSettingsDigest();
    if (IAppCore* app = AppCore())
      key += QByteArray::number(static_cast<qulonglong>(app->SessionGeneration())) + '|' +
             QString::fromStdU16String(app->LoggedInUserName().str()).toUtf8();
    return key;
  }
  // Has no value until the first question, so that one is never suppressed. It is read and written
  // without a lock, which relies on calls with ask staying on one thread.
  std::optional<QByteArray> m_mailAskedFor;
};

IMessageServices* g_installed = nullptr;

} // namespace

// The choice is made at each call, so a reference kept from before an install still leads to the
// earlier services.
IMessageServices& MessageServices() {
  static CAppMessageServices application;
  return g_installed ? *g_installed : application;
}

// A plain pointer without a lock: install before other threads ask for the services, and set null
// before the installed object is destroyed.
void SetMessageServices(IMessageServices* services) { g_installed = services; }

#pragma once
// What the message display and the full-text pane need of the application:
// the connection and the sign-in, the edition, the options and colours they
// read by id (with the settings store's defaults), the INI values, a worker
// thread, the link opener and the message fonts' zoom. The application's
// answers are the defaults; tests install their own.
#include "Dialogs/SearchCallWait.h"
#include "Mail/EMailData.h"
#include "Mail/MailForward.h"
#include "uikit/WinDefs.h"

#include <QString>

#include <functional>
#include <optional>

struct IZavConnection;

// Option ids the display and the pane read.
namespace msgopt {
constexpr int LayoutViewInAttachment = 13;
constexpr int ShowSemanticDesc = 21;
constexpr int MessageFormat = 37;
constexpr int AbstractLineCount = 57;
constexpr int AblageTreffersDelete = 79;
constexpr int AutomaticAblageOpen = 83;
constexpr int FoundEndOfDocumentSound = 109;
constexpr int AutoImageChain = 110;
constexpr int NevoMessageFormat = 93;
constexpr int NevoEMailAutoOpen = 114;
constexpr int NevoEMailSetRead = 115;
constexpr int NevoPrintMove2Complete = 116;
constexpr int HtmlZoomFactor = 122;
constexpr int NoMetaSearchMessage = 125;
constexpr int HtmlOpen = 129;
} // namespace msgopt

// Colour option ids; an answer of CLR_NONE (-1) means the system colour.
namespace msgcolor {
constexpr int Fore = 0;
constexpr int SelBg = 1;
constexpr int SelText = 2;
constexpr int VisBack = 3;
constexpr int VisSelBack = 6;
constexpr int Link = 47;
constexpr int MouseOverLink = 48;
constexpr int SelBgNoFocus = 50;
constexpr int SelTextNoFocus = 52;
} // namespace msgcolor

class IMessageServices {
 public:
  virtual ~IMessageServices() = default;
  // The connection (borrowed), null without one.
  virtual IZavConnection* Connection() = 0;
  virtual bool IsLoggedIn() = 0;
  // The Kiv edition (user type "KIV").
  virtual bool IsKivEdition() = 0;
  // The installation links the editorial system (its entries come into the menus).
  virtual bool HasZorbLink() { return false; }
  virtual DWORD Option(int optionId) = 0;
  virtual void PutOption(int optionId, DWORD value) = 0;
  virtual COLORREF Color(int colourId) = 0;
  virtual QString IniString(const QString& section, const QString& key, const QString& fallback) = 0;
  // Runs work on a worker thread; false when none could start (work is then not run).
  virtual bool RunWorker(std::function<void()> work) = 0;
  // The search threads as a follow-up search uses them behind the wait
  // dialog: by default RunWorker, no barrier, and Cancel asks the connection
  // (from a worker: the cancel is a call to the server).
  virtual SearchWaitEnvironment SearchWait();
  // Runs work that waits on the mail server (a send, an attachment's fetch)
  // on a worker that logout and the program's end stop and wait for.
  virtual bool RunMailWorker(std::function<void()> work) { return RunWorker(std::move(work)); }
  // Opens a web or mail address with the desktop's program; false when that failed.
  virtual bool OpenUrl(const QString& url) = 0;
  // Grows (true) or shrinks the message fonts (options 1 and 2) by a step;
  // true when either changed (the program then applies the options again).
  virtual bool ZoomMessageFonts(bool larger) = 0;
  virtual QString CostCentre() = 0;
  // The e-mail of a message: a new mail with subject and plain body, shown to
  // the user to send. None until the program's mail output can write one;
  // the display's mail command stays off while there is none.
  virtual bool CanSendMail() { return false; }
  virtual bool SendMail(const QString& subject, const QString& body) { (void)subject, (void)body; return false; }
  // An attachment of a fetched mail written to a new private file; empty when
  // that failed. Called on a worker thread: it waits on the mail server.
  virtual QString SaveMailAttachment(const EMailData& mail, int attachmentIndex) {
    (void)mail, (void)attachmentIndex;
    return {};
  }
  // The same for a drop, which must not wait for a send on its way through
  // the connection: nothing while one holds it.
  virtual std::optional<QString> SaveMailAttachmentUnlessBusy(const EMailData& mail, int attachmentIndex) {
    return SaveMailAttachment(mail, attachmentIndex);
  }
  // Brings the tab of a folder the server has just filed a hit in forward,
  // opening it when it is not open (the server is not asked again).
  virtual void OpenAblageTab(const QString& name) { (void)name; }
  // The monitoring station's e-mail connection: whether there is one. With
  // ask it is set up first, asking for settings that name no usable way to
  // mail (user-interface thread). Without one the mails of e-mail hits are
  // not fetched.
  virtual bool HasMailConnection(bool ask) { (void)ask; return false; }
  // The mail of a message id (emailConnection empty when none was found).
  // Called on a worker thread: it waits on the mail server.
  virtual EMailData FetchMail(const QString& messageId, const QString& mailbox, bool setRead, bool imapFirst) {
    (void)messageId, (void)mailbox, (void)setRead, (void)imapFirst;
    return {};
  }
  // A fetched mail as a mail file (.eml) of the temporary folder, its read
  // flag unchanged; empty with the reason in *error when that failed.
  // Called on a worker thread: it waits on the mail server.
  virtual QString SaveMailFile(const EMailData& mail, QString* error) {
    (void)mail;
    if (error) *error = QStringLiteral("no mail connection");
    return {};
  }
  // Sends a fetched mail on, as a reply or a forward, through the connection;
  // false with the reason. Called on a worker thread: it waits on the mail server.
  virtual bool ForwardMail(const EMailData& mail, const MailForward& forward, QString* error) {
    (void)mail, (void)forward;
    if (error) *error = QStringLiteral("no mail connection");
    return false;
  }
};

IMessageServices& MessageServices();
// Installs services (not owned); null returns to the application's.
void SetMessageServices(IMessageServices* services);

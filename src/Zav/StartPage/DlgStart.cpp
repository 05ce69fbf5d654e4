#include "StartPage/DlgStart.h"

#include "Controls/common/ControlMessages.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FormatText.h"
#include "FrameManager/FrameServices.h"
#include "TabStrip/DlgHeader.h"
#include "uikit/Color.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QFocusEvent>
#include <QTextDocumentFragment>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

#include <tuple>

namespace {

constexpr UINT IDS_INVALID_USER = 611;
constexpr UINT IDS_ENTER_PASSWORD = 612;
constexpr UINT IDS_ENTER_USER = 678;
constexpr UINT IDS_REMINDER_QUESTION = 687;
constexpr UINT IDS_OPEN_FAILED = 688;
constexpr UINT IDS_LINK_FORGOTTEN = 717;
constexpr UINT IDS_LINK_CHANGE_PASSWORD = 720;
constexpr UINT IDS_USER_LABEL = 741;
constexpr UINT IDS_PASSWORD_LABEL = 742;
constexpr UINT IDS_LOGIN_BUTTON = 743;
constexpr UINT IDS_BACK_BUTTON = 744;
constexpr COLORREF kFocusFrame = 0x0000FF;
constexpr int kLinkForgotten = 1;
constexpr int kLinkChangePassword = 2;
// The test system's reminder page when [NETWORK] HOST0 names it.
const char* const kReminderPath = "/password/remindme.html?act=lnk&username=";

QWidget* MainWindowOf(QWidget* pane) { return pane->window(); }

void SendToMainWindow(QWidget* pane, UINT command) {
  if (IMainView* view = CurrentMainView()) view->SendToMainFrame(command);
  else zui::postAppMessage(MainWindowOf(pane), WM_COMMAND, command);
}

} // namespace

// ----- progress strip -----

void CLoginProgressStrip::ReadTiles() const {
  if (!m_readTiles) return;
  std::tie(m_empty, m_filled) = m_readTiles();
  m_readTiles = nullptr;
}

std::pair<int, int> CLoginProgressStrip::TileCounts() const {
  ReadTiles();
  if (m_empty.isNull() || m_filled.isNull()) return {0, 0};
  const int tileWidth = std::max(m_empty.width(), m_filled.width()) + 2;
  int tiles = width() / tileWidth;
  int filled = 0;
  if (tiles >= 2) {
    filled = tiles * m_steps / kLoginSteps;
  } else {
    tiles = 1;
    filled = m_steps / kLoginSteps;
  }
  return {tiles, std::min(filled, tiles)};
}

void CLoginProgressStrip::paintEvent(QPaintEvent*) {
  if (m_steps == 0) return; // nothing to show yet
  const auto [tiles, filled] = TileCounts();
  if (tiles == 0) return;
  QPainter painter(this);
  const int tileWidth = std::max(m_empty.width(), m_filled.width()) + 2;
  for (int i = 0; i < tiles; ++i) painter.drawImage(i * tileWidth, 0, i < filled ? m_filled : m_empty);
}

// ----- the pane -----

CDlgStart::CDlgStart() {
  SetMinSize(500, 80);
  SetMaxSize(500, 10000);
  SetHelpBase(256);
  SetDisplayMode(0);
}

CDlgStart::~CDlgStart() = default;

bool CDlgStart::OnInitDialog() {
  m_userEdit = new CXPEdit(this);
  m_userEdit->setObjectName(QStringLiteral("user"));
  m_userEdit->setFixedSize(150, 22);
  m_passwordEdit = new CXPEdit(this);
  m_passwordEdit->setObjectName(QStringLiteral("password"));
  m_passwordEdit->setEchoMode(QLineEdit::Password);
  m_passwordEdit->setFixedSize(150, 22);
  m_userLabel = new QLabel(this);
  m_passwordLabel = new QLabel(this);
  m_userLabel->setBuddy(m_userEdit);
  m_passwordLabel->setBuddy(m_passwordEdit);
  m_loginButton = new QPushButton(this);
  m_loginButton->setObjectName(QStringLiteral("login"));
  m_loginButton->setDefault(true);
  m_backButton = new QPushButton(this);
  m_backButton->setObjectName(QStringLiteral("back"));
  m_changeButton = new QPushButton(this);
  for (QPushButton* button : {m_loginButton, m_backButton, m_changeButton}) button->setFixedSize(110, 24);
  m_changeButton->hide();
  m_backButton->hide();
  m_backButton->setEnabled(false);
  connect(m_loginButton, &QPushButton::clicked, this, [this] { OnLogin(); });
  connect(m_backButton, &QPushButton::clicked, this, [this] { OnBackToSearch(); });
  connect(m_changeButton, &QPushButton::clicked, this, [this] { SendToMainWindow(this, ID_CHANGE_PASSWORD); });
  // Enter in either field logs in, as the default button does in a dialog.
  connect(m_userEdit, &QLineEdit::returnPressed, this, [this] { if (!m_loggedInLayout) OnLogin(); });
  connect(m_passwordEdit, &QLineEdit::returnPressed, this, [this] { if (!m_loggedInLayout) OnLogin(); });

  m_link = new CHTMLStatic(this);
  m_link->m_linkColor = 0x0000FF;
  m_link->m_hoverColor = 0x0000FF;
  m_link->m_bkColor = 0xFFFFFF;
  m_link->m_hotBkColor = 0xFFFFFF;
  const bool underline = FrameServices().GetDWORD(kOptionLinkUnderline) != 0;
  m_link->m_linkUnderline = underline;
  m_link->m_hoverUnderline = underline;
  m_link->m_horizontalAlignment = 2;
  m_link->m_verticalAlignment = 4;
  m_link->resize(150, 18);
  SetLinkText(IDS_LINK_FORGOTTEN, kLinkForgotten);

  m_percent = new QLabel(this);
  m_state = new QLabel(this);
  m_state->setObjectName(QStringLiteral("state"));
  for (QLabel* label : {m_percent, m_state}) label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_strip = new CLoginProgressStrip(this);
  m_strip->SetTiles([] {
    IAppServices& app = AppServices();
    return std::make_pair(app.GetResourceBitmap(3), app.GetResourceBitmap(4));
  });
  ClearProgress();
  for (QWidget* field : {static_cast<QWidget*>(m_userEdit), static_cast<QWidget*>(m_passwordEdit)})
    field->installEventFilter(this);
  UpdateAppearance();
  LayoutControls(width(), height(), false);
  return true;
}

void CDlgStart::SetLinkText(UINT stringId, int link) {
  if (!m_link) return;
  const QString html = zui::FormatText(zui::loadString(stringId), link);
  m_link->SetHtmlText(html, this);
  // As wide as its text: the link stands beside the field's label, not over it.
  const QString plain = QTextDocumentFragment::fromHtml(html).toPlainText().trimmed();
  m_link->resize(m_link->fontMetrics().horizontalAdvance(plain) + 8, m_link->height());
}

bool CDlgStart::UpdateAppearance() {
  if (!CZavDialogBase::UpdateAppearance()) return false;
  if (m_userLabel) m_userLabel->setText(zui::loadString(IDS_USER_LABEL));
  if (m_passwordLabel) m_passwordLabel->setText(zui::loadString(IDS_PASSWORD_LABEL));
  if (m_loginButton) m_loginButton->setText(zui::loadString(IDS_LOGIN_BUTTON));
  if (m_backButton) m_backButton->setText(zui::loadString(IDS_BACK_BUTTON));
  if (m_changeButton) m_changeButton->setText(zui::loadString(IDS_LINK_CHANGE_PASSWORD).section(QLatin1Char('>'), 1)
                                                  .section(QLatin1Char('<'), 0, 0));
  for (QLabel* label : {m_userLabel, m_passwordLabel})
    if (label) label->adjustSize();
  return true;
}

void CDlgStart::ClearProgress() {
  m_steps = 0;
  if (m_strip) m_strip->SetSteps(0);
  if (m_percent) m_percent->clear();
  if (m_state) m_state->clear();
}

// ----- filling and logging in -----

void CDlgStart::InitLoginFields(bool allow) {
  IAppServices& app = AppServices();
  QString user, password, monitoring;
  const bool submit = app.GetRememberedLogin(false, user, password, monitoring);
  app.SetLastUsername(user);
  QString requestUser, requestKind;
  if (app.PendingRequestLogin(requestUser, requestKind) &&
      (!requestUser.isEmpty() || requestKind != QLatin1String("PARAMETERSV"))) {
    user = requestUser;
    password.clear();
  }
  m_userEdit->setText(user);
  m_passwordEdit->setText(password);
  m_userEdit->selectAll();
  m_passwordEdit->selectAll();
  ClearProgress();
  if (submit || (allow && !user.isEmpty() && !password.isEmpty())) {
    app.SetMonitoringStart(monitoring);
    zui::postAppMessage(this, WM_COMMAND, IDC_LOGIN);
    return;
  }
  FocusFieldAfterFill();
}

void CDlgStart::Fill(const CString& user, const CString& password, bool submit) {
  m_userEdit->setText(QString::fromStdU16String(user.str()));
  m_passwordEdit->setText(QString::fromStdU16String(password.str()));
  m_userEdit->selectAll();
  m_passwordEdit->selectAll();
  ClearProgress();
  if (submit && !AppServices().IsLoggedIn()) zui::postAppMessage(this, WM_COMMAND, IDC_LOGIN);
  else FocusFieldAfterFill();
}

void CDlgStart::Refresh() { update(); }

void CDlgStart::FocusFieldAfterFill() {
  if (!m_userEdit->text().isEmpty()) {
    m_passwordEdit->selectAll();
    m_passwordEdit->setFocus(Qt::OtherFocusReason);
  } else {
    m_userEdit->setFocus(Qt::OtherFocusReason);
  }
  update();
}

void CDlgStart::LoginIfFilled() {
  if (!m_userEdit->text().isEmpty() && !m_passwordEdit->text().isEmpty())
    zui::postAppMessage(this, WM_COMMAND, IDC_LOGIN);
}

void CDlgStart::FocusLoginField() { FocusFieldAfterFill(); }

bool CDlgStart::IsValidUserName(const QString& name) {
  if (name.isEmpty()) return false;
  const qsizetype slash = name.indexOf(QLatin1Char('/'));
  if (slash >= 0 && !(slash == name.size() - 4 && name.endsWith(QLatin1String("/vem")))) return false;
  static const QString kForbidden = QStringLiteral(" *^°!§$%&()=?`'@{[]}\\~:;,\"");
  for (QChar c : name)
    if (kForbidden.contains(c)) return false;
  return true;
}

void CDlgStart::OnLogin() {
  IAppServices& app = AppServices();
  if (m_loggingIn || app.IsLoggedIn()) return; // a login runs or is done
  m_steps = 0;
  const QString user = m_userEdit->text();
  const QString password = m_passwordEdit->text();
  if (!IsValidUserName(user)) {
    zui::messageBox(this, zui::loadString(IDS_INVALID_USER), {}, MB_ICONWARNING);
    m_userEdit->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (password.isEmpty()) {
    zui::messageBox(this, zui::loadString(IDS_ENTER_PASSWORD), {}, MB_ICONWARNING);
    m_passwordEdit->setFocus(Qt::OtherFocusReason);
    return;
  }
  m_passwordEdit->setFocus(Qt::OtherFocusReason);
  m_loggingIn = true;
  const bool loggedIn = app.Login(user, password);
  m_loggingIn = false;
  if (loggedIn) {
    SendToMainWindow(this, ID_AFTER_LOGIN);
    SetLoggedInLayout(true);
    return;
  }
  ClearProgress();
  // The reason stays readable in the pane after its message box.
  if (m_state) m_state->setText(app.LastErrorText());
}

void CDlgStart::ShowLoginProgress(const QString& text) {
  m_state->setText(text);
  ++m_steps;
  m_strip->SetSteps(m_steps);
  m_percent->setText(QStringLiteral("%1%").arg(std::min(m_steps, kLoginSteps) * 100 / kLoginSteps));
}

void CDlgStart::SetLoggedInLayout(bool loggedIn) {
  m_loggedInLayout = loggedIn;
  m_loginButton->setEnabled(!loggedIn);
  m_loginButton->setVisible(!loggedIn);
  m_backButton->setEnabled(loggedIn);
  m_backButton->setVisible(loggedIn);
  m_userEdit->setEnabled(!loggedIn);
  m_passwordEdit->setEnabled(!loggedIn);
  m_passwordEdit->setVisible(!loggedIn);
  m_passwordLabel->setVisible(!loggedIn);
  if (!loggedIn) m_changeButton->hide();
  SetLinkText(loggedIn ? IDS_LINK_CHANGE_PASSWORD : IDS_LINK_FORGOTTEN, loggedIn ? kLinkChangePassword : kLinkForgotten);
  LayoutControls(width(), height(), loggedIn);
}

void CDlgStart::OnBackToSearch() {
  if (m_returnNumber == -1 || m_returnType == 7) return;
  CDlgHeader::GetInstance()->SelectTab(m_returnType, m_returnNumber);
}

QString CDlgStart::ReminderAddress(const QString& user) {
  IFrameServices& settings = FrameServices();
  const QString host = settings.GetIniString(QStringLiteral("NETWORK"), QStringLiteral("HOST0"), {}).toLower();
  const QString marker =
      settings.GetIniString(QStringLiteral("NETWORK"), QStringLiteral("TESTHOSTMARKER"), QStringLiteral("zavtest"))
          .toLower();
  const bool test = !marker.isEmpty() && host.contains(marker);
  const QString base = test ? settings.GetIniString(QStringLiteral("NETWORK"), QStringLiteral("TESTREMINDERURL"),
                                                    QStringLiteral("https://test.zav.example"))
                            : settings.GetIniString(QStringLiteral("NETWORK"), QStringLiteral("REMINDERURL"),
                                                    QStringLiteral("https://www.zav.example"));
  // The user name is data of the query, never part of the address's structure.
  return base + QLatin1String(kReminderPath) + QString::fromLatin1(QUrl::toPercentEncoding(user));
}

void CDlgStart::OnLinkClicked(int link) {
  if (link == kLinkChangePassword) {
    SendToMainWindow(this, ID_CHANGE_PASSWORD);
    return;
  }
  if (link != kLinkForgotten) return;
  const QString user = m_userEdit->text();
  if (user.isEmpty()) {
    zui::messageBox(this, zui::loadString(IDS_ENTER_USER), {}, MB_OK);
    return;
  }
  if (zui::messageBox(this, zui::loadString(IDS_REMINDER_QUESTION), {}, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
  if (!AppServices().OpenUrl(ReminderAddress(user)))
    zui::messageBox(this, zui::FormatText(zui::loadString(IDS_OPEN_FAILED), 0), {}, MB_OK);
}

void CDlgStart::OnCancel() {
  IMainView* view = CurrentMainView();
  if (view && view->GetStartPageMode()) {
    view->SetStartPageMode(false);
    return;
  }
  if (AppServices().IsLoggedIn()) {
    OnBackToSearch();
    return;
  }
  zui::postAppMessage(MainWindowOf(this), WM_CLOSE);
}

LRESULT CDlgStart::onAppMessage(zui::AppMessage& message) {
  if (message.message == WM_COMMAND) {
    switch (static_cast<UINT>(message.wParam)) {
      case IDC_LOGIN: OnLogin(); return 1;
      case IDC_BACK_TO_SEARCH: OnBackToSearch(); return 1;
      case IDC_CHANGE_PASSWORD_BUTTON: SendToMainWindow(this, ID_CHANGE_PASSWORD); return 1;
      default: break;
    }
  }
  if (message.message == WM_HTMLLINK) {
    OnLinkClicked(static_cast<int>(message.wParam));
    return 1;
  }
  return CZavDialogBase::onAppMessage(message);
}

// ----- layout and painting -----

void CDlgStart::LayoutControls(int cx, int, bool loggedIn) {
  if (!m_userEdit) return;
  const int userLeft = cx - 50 - (m_loginButton->width() + m_passwordEdit->width() + m_userEdit->width());
  m_userEdit->move(userLeft, 10);
  m_passwordEdit->move(userLeft + m_userEdit->width() + 10, 10);
  m_loginButton->move(m_passwordEdit->x() + m_passwordEdit->width() + 10, 10);
  m_backButton->move(cx - 30 - m_backButton->width(), 10);
  m_userLabel->move(userLeft + 4, 14 + m_userEdit->height());
  m_passwordLabel->move(m_passwordEdit->x() + 4, 14 + m_passwordEdit->height());
  const int linkRight = loggedIn ? userLeft + m_userEdit->width() : m_passwordEdit->x() + m_passwordEdit->width();
  // Never over the label beside it (a long link text moves right instead).
  const QLabel* besideLabel = loggedIn ? m_userLabel : m_passwordLabel;
  const int linkLeft = std::max(linkRight - m_link->width(), besideLabel->x() + besideLabel->width() + 6);
  m_link->move(linkLeft, 14 + m_passwordEdit->height());
  m_strip->setGeometry(userLeft, m_userLabel->y() + m_userLabel->height() + 11,
                       m_passwordEdit->x() + m_passwordEdit->width() - userLeft + 10, 10);
  // The two progress texts stand left of the fields.
  const int textRight = userLeft - 20;
  m_state->setGeometry(10, 10, std::max(0, textRight - 10), 22);
  m_percent->setGeometry(10, 14 + m_userEdit->height(), std::max(0, textRight - 10), 18);
  update();
}

void CDlgStart::resizeEvent(QResizeEvent* event) {
  CZavDialogBase::resizeEvent(event);
  if (m_userLabel) LayoutControls(width(), height(), m_loggedInLayout);
}

void CDlgStart::focusInEvent(QFocusEvent* event) {
  CZavDialogBase::focusInEvent(event);
  if (m_userEdit) FocusFieldAfterFill();
}

bool CDlgStart::eventFilter(QObject* watched, QEvent* event) {
  if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) && m_focusFrames) update();
  return CZavDialogBase::eventFilter(watched, event);
}

void CDlgStart::paintEvent(QPaintEvent* event) {
  CZavDialogBase::paintEvent(event);
  if (!m_shownOnce) {
    m_shownOnce = true; // the start-up's timing line: the user can sign in from here on
    AppServices().TimestampLog(QStringLiteral("Login pane shown"));
    AppServices().OnLoginPaneShown();
  }
  if (!m_focusFrames || !m_userEdit) return;
  QWidget* focused = nullptr;
  if (m_userEdit->hasFocus()) focused = m_userEdit;
  else if (m_passwordEdit->hasFocus()) focused = m_passwordEdit;
  if (!focused) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(zui::toQColor(kFocusFrame), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF(focused->geometry().adjusted(-2, -2, 2, 2)).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

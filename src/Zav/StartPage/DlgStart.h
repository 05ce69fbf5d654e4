#pragma once
// The login pane of the start page: user name and password, the login
// button (after login "Back to search"), the password-reminder or
// change-password link and the progress of a login in three texts. It fills
// itself from the remembered login and a pending display request, checks the
// user name, hands user and password to the application's login and then
// tells the main window that a user is signed in.
#include "Controls/html/HTMLStatic.h"
#include "Controls/edits/XPEdit.h"
#include "Panes/ZavDialogBase.h"
#include "app/desktop/AppWindows.h"
#include "FrameManager/FrameIds.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <functional>
#include <utility>

// Commands of the pane and of the main window it reaches.
constexpr UINT IDC_LOGIN = 1042;
constexpr UINT IDC_BACK_TO_SEARCH = 1045;
constexpr UINT IDC_CHANGE_PASSWORD_BUTTON = 1043;
constexpr UINT ID_CHANGE_PASSWORD = 33142;
constexpr UINT ID_AFTER_LOGIN = 33114;
// The steps a login reports.
constexpr int kLoginSteps = 17;

// The strip the progress tiles are drawn into. The tiles are read when the
// strip first has them to show: until a login reports a step it shows none,
// and reading them (SVG pictures) would hold up the start page's first paint.
class CLoginProgressStrip : public QWidget {
  Q_OBJECT
 public:
  using TileReader = std::function<std::pair<QImage, QImage>()>; // empty, filled
  explicit CLoginProgressStrip(QWidget* parent) : QWidget(parent) {}
  void SetTiles(TileReader read) {
    m_readTiles = std::move(read);
    m_empty = m_filled = QImage();
  }
  void SetSteps(int steps) {
    m_steps = steps;
    update();
  }
  // Tiles drawn and how many of them are filled (0, 0 without both bitmaps).
  std::pair<int, int> TileCounts() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void ReadTiles() const;

  mutable TileReader m_readTiles; // until the tiles are read
  mutable QImage m_empty;
  mutable QImage m_filled;
  int m_steps = 0;
};

class CDlgStart : public CZavDialogBase, public ILoginPane {
  Q_OBJECT
 public:
  static constexpr int kFrameId = FrameId::kStart;

  CDlgStart();
  ~CDlgStart() override;

  // ----- called by the main view and the main frame -----
  void InitLoginFields(bool allowAutomaticLogin);
  void SetReturnTab(int type, int number) {
    m_returnType = type;
    m_returnNumber = number;
  }
  void SetLoggedInLayout(bool loggedIn);
  void ShowLoginProgress(const QString& text);
  void LoginIfFilled();
  void FocusLoginField();
  void SetFocusFrames(bool on) {
    m_focusFrames = on;
    update();
  }

  // ----- ILoginPane -----
  void Fill(const CString& user, const CString& password, bool submit) override;
  void Refresh() override;
  void Focus() override { FocusLoginField(); }

  bool UpdateAppearance() override;
  LRESULT onAppMessage(zui::AppMessage& message) override;

  // The user-name rule of the login; true for a name that may be sent.
  static bool IsValidUserName(const QString& name);
  // Where the password reminder of a user lives ([NETWORK] HOST0 decides
  // between the test system and production).
  static QString ReminderAddress(const QString& user);

  // ----- read by the view and tests -----
  CXPEdit* UserEdit() const { return m_userEdit; }
  CXPEdit* PasswordEdit() const { return m_passwordEdit; }
  QPushButton* LoginButton() const { return m_loginButton; }
  QPushButton* BackButton() const { return m_backButton; }
  CHTMLStatic* Link() const { return m_link; }
  QLabel* StateText() const { return m_state; }
  QLabel* PercentText() const { return m_percent; }
  CLoginProgressStrip* ProgressStrip() const { return m_strip; }
  int GetStepCount() const { return m_steps; }
  bool IsLoggedInLayout() const { return m_loggedInLayout; }

 protected:
  bool OnInitDialog() override;
  void OnCancel() override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnLogin();
  void OnBackToSearch();
  void OnLinkClicked(int link);
  void LayoutControls(int cx, int cy, bool loggedIn);
  void ClearProgress();
  void FocusFieldAfterFill();
  void SetLinkText(UINT stringId, int link);

  CXPEdit* m_userEdit = nullptr;
  CXPEdit* m_passwordEdit = nullptr;
  QLabel* m_userLabel = nullptr;
  QLabel* m_passwordLabel = nullptr;
  QPushButton* m_loginButton = nullptr;
  QPushButton* m_backButton = nullptr;
  QPushButton* m_changeButton = nullptr;
  CHTMLStatic* m_link = nullptr;
  QLabel* m_percent = nullptr;
  QLabel* m_state = nullptr;
  CLoginProgressStrip* m_strip = nullptr;
  int m_steps = 0;
  bool m_focusFrames = false;
  bool m_loggedInLayout = false;
  bool m_loggingIn = false;
  bool m_shownOnce = false;
  int m_returnType = 7;
  int m_returnNumber = -1;
};

#pragma once
// The main window on scripted services: a settings store in memory and an
// application whose login, remembered user and entitlements the test sets.
#include "FrameLayouts/LayoutProfile.h"
#include "MainFrame/MainFrame.h"
#include "StubPanes.h"
#include "support/UiTest.h"

namespace mwtest {

class TestApp : public stubs::StubApp {
 public:
  QString rememberedUser;
  QString rememberedPassword;
  bool rememberedSubmit = false;
  bool loginSucceeds = true;
  QString errorText = QStringLiteral("Benutzername oder Passwort falsch");
  QString requestUser;
  QString requestKind;
  bool hasRequest = false;
  std::vector<QString> entries;
  std::vector<std::pair<QString, QString>> logins;

  bool GetRememberedLogin(bool, QString& user, QString& password, QString&) override {
    user = rememberedUser;
    password = rememberedPassword;
    return rememberedSubmit;
  }
  bool Login(const QString& user, const QString& password) override {
    logins.push_back({user, password});
    loggedIn = loginSucceeds;
    return loginSucceeds;
  }
  QString LastErrorText() override { return loginSucceeds ? QString() : errorText; }
  QString GetUserName() override { return loggedIn ? QStringLiteral("demo") : QString(); }
  bool PendingRequestLogin(QString& user, QString& kind) override {
    user = requestUser;
    kind = requestKind;
    return hasRequest;
  }
  void SetPendingStart(int state, int type, const QString& term) override {
    calls << QStringLiteral("SetPendingStart %1 %2 %3").arg(state).arg(type).arg(term);
  }
  bool IsConnected() override { return loggedIn; }
  std::vector<QString> ToolbarEntryTexts() override { return entries; }
  // The server holds one link picture, "portal".
  QImage ToolbarImage(const QString& name) override {
    imagesAsked << name;
    if (name != QStringLiteral("portal")) return {};
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    return picture;
  }
  QStringList imagesAsked;
  bool OpenUrl(const QString& url) override {
    openedUrls << url;
    return true;
  }
  QStringList openedUrls;
  // The export plug-in's button pictures by slot.
  std::map<int, QImage> pluginPictures;
  QImage GetPluginBitmap(int slot) override {
    const auto it = pluginPictures.find(slot);
    return it == pluginPictures.end() ? QImage() : it->second;
  }
  // The login pane's progress tiles (3 empty, 4 filled), as the program's resources.
  QImage GetResourceBitmap(int index) override {
    if (index != 3 && index != 4) return {};
    QImage tile(8, 10, QImage::Format_RGB32);
    tile.fill(index == 3 ? Qt::lightGray : Qt::darkBlue);
    return tile;
  }
};

// Services installed for one test; the settings may outlive a frame.
struct Services {
  Services() {
    SetFrameServices(&settings);
    SetAppServices(&app);
    LayoutProfile().SetLayoutProfile(0);
  }
  ~Services() {
    LayoutProfile().SetHost(nullptr);
    LayoutProfile().SetLayoutProfile(0);
    SetFrameServices(nullptr);
    SetAppServices(nullptr);
  }
  CDefaultFrameServices settings;
  TestApp app;
};

inline std::unique_ptr<CMainFrame> MakeFrame(int width = 1200, int height = 800) {
  auto frame = std::make_unique<CMainFrame>();
  frame->resize(width, height);
  EXPECT_TRUE(frame->Create());
  frame->show();
  zuitest::pump(10);
  return frame;
}

// Signs the scripted user in the way the application does after a login.
inline void SignIn(Services& services, CMainFrame& frame) {
  services.app.loggedIn = true;
  frame.RebuildBarsAfterLogin();
  frame.OpenStartProduct(0);
  zuitest::pump(10);
}

} // namespace mwtest

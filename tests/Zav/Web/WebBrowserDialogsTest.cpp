// The browser dialog's script calls and the plan page dialog, offscreen
// against a loopback page.
#include "Web/DlgLyrPlanExport.h"
#include "Web/ScriptCall.h"
#include "Web/WebBrowserCtrlDlg.h"
#include "Web/WebContextMenuHost.h"

#include "WebTestEnvironment.h"
#include "uikit/MessageBox.h"
#include "utility/Registry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QTest>

#include <fstream>
#include <utility>
#include <vector>

namespace {

// Each key is percent-encoded by itself and the keys are then joined with plain commas: "K 1&x"
// becomes "K%201%26x", while {"K1", "K3"} becomes "K1,K3". An empty list leaves nothing after the
// equals sign, and a pattern without placeholders comes back unchanged.
TEST(ExportUrlTest, TheFirstTwoPlaceholdersTakeTheKeyLists) {
  const struct {
    const char* pattern;
    QStringList free, charged;
    const char* expected;
  } cases[] = {
      {"https://plan/import?a=%s&b=%s", {"K1", "K3"}, {"K2"}, "https://plan/import?a=K1,K3&b=K2"},
      {"https://plan/import?a=%s&b=%s", {"K1"}, {}, "https://plan/import?a=K1&b="},
      // A third placeholder and other percent signs stay; keys are encoded.
      {"https://plan/%25/?a=%s&b=%s&c=%s%d", {"K 1&x"}, {"K/2"}, "https://plan/%25/?a=K%201%26x&b=K%2F2&c=%s%d"},
      {"https://plan/import", {"K1"}, {"K2"}, "https://plan/import"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FillExportUrl(QString::fromLatin1(c.pattern), c.free, c.charged).toStdString(), c.expected);
}

// Records every call's arguments in the page, as JSON in its title.
const char kRecordingPage[] =
    "<html><head><title>ready</title><script>var calls = [];"
    "function record() { calls.push(Array.prototype.slice.call(arguments)); document.title = JSON.stringify(calls); }"
    "</script></head><body>r</body></html>";

class BrowserDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { webtest::WebHome(); }
  QUrl At(const char* path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.Port()).arg(QLatin1String(path)));
  }
  // Until the page records its first call its title is "ready", which is not JSON, so the result
  // is an empty array and not an error. Waiting for a certain size therefore works from before the
  // load on.
  QJsonArray Calls(const CWebBrowserCtrlDlg& dialog) const {
    return QJsonDocument::fromJson(dialog.Pane()->Title().toUtf8()).array();
  }
  // Paths are matched by their start, so "/close?free=K1" still finds its page. Addresses that
  // match none of the three, such as "/page", "/first" and "/second", get the recording page.
  zavtest::LoopbackHttpServer m_server{[](const zavtest::HttpRequestRecord& request) {
    // Two buttons of 100 pixels stand one above the other. The upper sends the message in lower
    // case, the lower sends it with the exact spelling, so the height of a click chooses the
    // message.
    if (request.target.starts_with("/message"))
      return webtest::Html("<html><head><title>plan</title></head><body>"
                           "<button onclick=\"chrome.webview.postMessage('lyrplanclosematerialimport')\" "
                           "style='display:block;width:100%;height:100px'>a</button>"
                           "<button onclick=\"chrome.webview.postMessage('LyrPlanCloseMaterialImport')\" "
                           "style='display:block;width:100%;height:100px'>b</button></body></html>");
    // The call of done() comes last and serves as an end mark: once it has arrived, the onclick
    // before it has too.
    if (request.target.starts_with("/external"))
      return webtest::Html("<html><head><title>external</title><script>"
                           "window.addEventListener('load', function() {"
                           " window.external.onclick('a', 2); window.external.done(); });"
                           "</script></head><body>e</body></html>");
    if (request.target.starts_with("/close"))
      return webtest::Html("<html><head><title>plan</title></head><body>"
                           "<button onclick='window.close()' style='width:100%;height:200px'>x</button></body></html>");
    return webtest::Html(kRecordingPage);
  }};
};

TEST_F(BrowserDialogTest, CallsBeforeTheLoadRunInOrderWithTheirArgumentsUnchanged) {
  CWebBrowserCtrlDlg dialog;
  dialog.resize(300, 200);
  dialog.show();
  ASSERT_TRUE(dialog.Pane());
  dialog.Navigate(At("/page"));
  // Each argument would break a different careless way of building the script: quotes of both
  // kinds, a backslash before the closing quote, the end of a script element, and text that closes
  // the call and starts another.
  const QStringList tricky = {QStringLiteral("it's \"quoted\""), QStringLiteral("back\\slash\\"),
                              QStringLiteral("</script><script>alert(1)</script>"), QStringLiteral("');x('")};
  bool queued = false;
  // No event loop has run since Navigate, so the page cannot be loaded yet and the call has to be
  // queued.
  ASSERT_TRUE(dialog.CallScript(QStringLiteral("record"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, &queued));
  EXPECT_TRUE(queued);
  ASSERT_TRUE(dialog.CallScript(QStringLiteral("record"), tricky, &queued));
  EXPECT_TRUE(queued);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Calls(dialog).size() == 2; }, 30000));
  // The order in the title is the order in which the page ran the calls, so index 0 must hold the
  // first one queued.
  const QJsonArray calls = Calls(dialog);
  EXPECT_EQ(calls[0].toArray(), QJsonArray({"a", "b", "c"}));
  QJsonArray expected;
  for (const QString& argument : tricky) expected.append(argument);
  EXPECT_EQ(calls[1].toArray(), expected);
  // Loaded now: a call runs at once.
  ASSERT_TRUE(dialog.CallScript(QStringLiteral("record"), {QStringLiteral("now")}, &queued));
  EXPECT_FALSE(queued);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Calls(dialog).size() == 3; }, 10000));
}

TEST_F(BrowserDialogTest, ANavigationDropsWaitingCallsAndAMissingFunctionIsTold) {
  QStringList boxes;
  // The handler takes the place of a real message box, which would wait for a user, and keeps its
  // text for the check below.
  const zui::MessageBoxHandler previous = zui::setMessageBoxHandler([&](const zui::MessageBoxRequest& request) {
    boxes << request.text;
    return IDOK;
  });
  // The handler refers to the local list of boxes, so the former one must be back before this test
  // returns, also after a failed ASSERT.
  const auto restore = qScopeGuard([&] { zui::setMessageBoxHandler(previous); });
  CWebBrowserCtrlDlg dialog;
  dialog.resize(300, 200);
  dialog.show();
  ASSERT_TRUE(dialog.Pane());
  // The lines up to the wait run without the event loop. The call "dropped" is thus still waiting
  // for the first page when the second navigation discards it.
  dialog.Navigate(At("/first"));
  dialog.CallScript(QStringLiteral("record"), {QStringLiteral("dropped")});
  dialog.Navigate(At("/second"));
  dialog.CallScript(QStringLiteral("missing"), {});
  dialog.CallScript(QStringLiteral("record"), {QStringLiteral("kept")});
  // "kept" was queued behind "missing", so once it is recorded the missing function has been tried
  // and its box is there to count. It also shows that a failed call does not stop those after it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Calls(dialog).size() == 1; }, 30000));
  EXPECT_EQ(Calls(dialog)[0].toArray(), QJsonArray({"kept"}));
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].contains(QLatin1String("\"missing\""))) << boxes[0].toStdString();
}

TEST_F(BrowserDialogTest, ThePlanPageClosesItsDialogByClosingItsWindow) {
  const std::string ini = (webtest::WebHome().Root() / "system" / "plan.ini").string();
  // The stream is a temporary and closes at the end of this statement, so the file is complete
  // before the registry is pointed at it. The two %s are the placeholders for the free and the
  // charged keys.
  std::ofstream(ini, std::ios::trunc) << "[LYRPLAN]\nEXPORTURL=" << At("/close").toString().toStdString()
                                      << "?free=%s&charged=%s\n";
  CRegistry::SetIniFile(CString::FromUtf8(ini));
  // The ini file is a setting of the whole process, so the usual name must return however the test
  // ends.
  const auto restore = qScopeGuard([] { CRegistry::SetIniFile(u"Zav.ini"); });
  CDlgLyrPlanExport dialog;
  dialog.SetKeys({QStringLiteral("K1"), QStringLiteral("K3")}, {QStringLiteral("K2")});
  // The free keys K1 and K3 fill the first placeholder and the charged key K2 the second.
  EXPECT_EQ(dialog.ExportUrl(), At("/close").toString() + QStringLiteral("?free=K1,K3&charged=K2"));
  dialog.show();
  ASSERT_TRUE(dialog.Pane());
  // The title shows that the page has arrived; a click sent earlier would find no button.
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Pane()->Title() == QLatin1String("plan"); }, 30000));
  EXPECT_EQ(m_server.Requests().back().target, "/close?free=K1,K3&charged=K2");
  QWidget* const page = dialog.Pane()->Widget();
  // Where the pane's widget has a focus proxy, that child receives the input, so the click goes
  // there and to the widget itself only without one.
  QTest::mouseClick(page->focusProxy() ? page->focusProxy() : page, Qt::LeftButton, {}, QPoint(40, 50));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 10000));
  // A page that closes its window counts as success, not as a cancelled dialog.
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(BrowserDialogTest, ThePlanPageClosesItsDialogWithItsExactMessage) {
  const std::string ini = (webtest::WebHome().Root() / "system" / "plan.ini").string();
  std::ofstream(ini, std::ios::trunc) << "[LYRPLAN]\nEXPORTURL=" << At("/message").toString().toStdString()
                                      << "?free=%s&charged=%s\n";
  CRegistry::SetIniFile(CString::FromUtf8(ini));
  const auto restore = qScopeGuard([] { CRegistry::SetIniFile(u"Zav.ini"); });
  CDlgLyrPlanExport dialog;
  dialog.SetKeys({QStringLiteral("K1")}, {});
  dialog.show();
  ASSERT_TRUE(dialog.Pane());
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Pane()->Title() == QLatin1String("plan"); }, 30000));
  QWidget* const page = dialog.Pane()->Widget();
  QWidget* const target = page->focusProxy() ? page->focusProxy() : page;
  QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(40, 50)); // the message in other letter case
  // With the body's usual margin of 8 pixels the upper button covers about 8 to 108 and the lower
  // 108 to 208, so y = 150 sends the exact message.
  QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(40, 150));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 10000));
  // Both messages came in order: had the first closed the dialog, the second click met no page.
}

TEST_F(BrowserDialogTest, TheBridgeAnswersOnlyDeclaredNamesOfTheNavigatedSite) {
  // A second server on its own port whose page calls the same two declared names, so that only its
  // site can be the reason for silence.
  zavtest::LoopbackHttpServer other([&](const zavtest::HttpRequestRecord& request) {
    (void)request;
    return webtest::Html("<html><head><title>other</title><script>"
                         "window.addEventListener('load', function() { window.external.onclick('from other');"
                         " window.external.done(); });</script></head><body>o</body></html>");
  });
  CWebBrowserCtrlDlg dialog;
  dialog.resize(300, 200);
  dialog.show();
  ASSERT_TRUE(dialog.Pane());
  std::vector<std::pair<QString, QVariantList>> calls;
  // Set before Navigate because the page calls both names from its load handler, as early as it
  // can.
  dialog.SetExternal({QStringLiteral("onclick"), QStringLiteral("done")},
                     [&](const QString& name, const QVariantList& arguments) { calls.emplace_back(name, arguments); });
  dialog.Navigate(At("/external"));
  // Waiting for "done" as the last entry means that both calls are in, and the count of 2 below is
  // final.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !calls.empty() && calls.back().first == QLatin1String("done"); }, 30000));
  // Only the declared names exist for the page.
  QString undeclared;
  // The result comes later through the callback. typeof yields the text "undefined" for a missing
  // name, which is not empty, so the wait ends in that case too.
  dialog.Pane()->RunScript(QStringLiteral("typeof window.external.evil"), [&](const QVariant& v) { undeclared = v.toString(); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return !undeclared.isEmpty(); }, 10000));
  EXPECT_EQ(undeclared, QStringLiteral("undefined"));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].first, QStringLiteral("onclick"));
  EXPECT_EQ(calls[0].second, (QVariantList{QStringLiteral("a"), 2}));
  // A page of another site the pane was not sent to calls in vain: loaded by
  // the page itself, not by the dialog.
  calls.clear();
  dialog.Pane()->RunScript(QStringLiteral("location.href = 'http://localhost:%1/'").arg(other.Port()), {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Pane()->Title() == QLatin1String("other"); }, 30000));
  // The other page's load handler runs at once; one more round trip to the
  // page drains anything it sent through the channel.
  bool drained = false;
  dialog.Pane()->RunScript(QStringLiteral("1"), [&](const QVariant&) { drained = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return drained; }, 10000));
  // Calls that must not come give nothing to wait for, so a short extra time lets a late one show
  // up before the list is checked.
  QTest::qWait(200);
  EXPECT_TRUE(calls.empty());
}

// A window around the browser dialog that shows its own menu (here: notes
// where the click was).
class CMenuHost : public QWidget, public IWebContextMenuHost {
 public:
  using QWidget::QWidget;
  // Notes the click whatever the answer, so a test can tell a host that refused from a host that
  // was never asked.
  bool ShowWebContextMenu(const QPoint& global) override {
    clicks.push_back(global);
    return takes;
  }
  std::vector<QPoint> clicks;
  bool takes = true;
};

TEST_F(BrowserDialogTest, ARightClickGoesToTheFirstHostAroundTheDialogAndNeverShowsTheEnginesMenu) {
  CMenuHost outer;
  // The inner widgets are created with new and belong to their parents; they are deleted with
  // outer, which lives on the stack.
  CMenuHost* const inner = new CMenuHost(&outer);
  QWidget* const plain = new QWidget(inner); // not a host: the walk goes past it
  CWebBrowserCtrlDlg* const dialog = new CWebBrowserCtrlDlg(plain);
  // No layout sizes these widgets, so each is given the full size by hand; otherwise the point
  // clicked could lie outside a smaller parent.
  outer.resize(300, 200);
  inner->resize(300, 200);
  plain->resize(300, 200);
  dialog->resize(300, 200);
  outer.show();
  ASSERT_TRUE(dialog->Pane());
  dialog->Navigate(At("/page"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->IsReady(); }, 30000));
  QWidget* const page = dialog->Pane()->Widget();
  QWidget* const target = page->focusProxy() ? page->focusProxy() : page;
  const QPoint at(60, 40);
  QTest::mouseClick(target, Qt::RightButton, {}, at);
  ASSERT_TRUE(QTest::qWaitFor([&] { return inner->clicks.size() == 1; }, 10000));
  // The host gets screen coordinates. The expected point is mapped from the widget that was
  // clicked, since the position was given relative to it.
  EXPECT_EQ(inner->clicks[0], target->mapToGlobal(at));
  EXPECT_TRUE(outer.clicks.empty());
  // Even when a host takes the click, no popup of the engine may be open beside it.
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  // A host that leaves the click: still no menu, and no host further out is asked.
  inner->takes = false;
  QTest::mouseClick(target, Qt::RightButton, {}, at);
  // The second entry proves that inner was asked again before it declined, so the empty list of
  // outer means the walk ended there.
  ASSERT_TRUE(QTest::qWaitFor([&] { return inner->clicks.size() == 2; }, 10000));
  EXPECT_TRUE(outer.clicks.empty());
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

} // namespace

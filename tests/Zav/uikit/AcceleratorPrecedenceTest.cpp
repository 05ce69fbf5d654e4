#include "uikit/AcceleratorPrecedence.h"
#include "uikit/Commands.h"

#include "support/ObjectWithoutTypeInfo.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>

namespace {

constexpr UINT kFocusSlider = 32788;

// A main window whose menu title shares its mnemonic with an accelerator.
struct MenuWindow {
  QMainWindow window;
  zui::CommandRouter* router = new zui::CommandRouter(&window);
  zuitest::RecordingCommandTarget pane{{kFocusSlider}};
  QMenu* menu = window.menuBar()->addMenu(QStringLiteral("&Nutzungsinformationen"));
  QLineEdit* edit = new QLineEdit(&window);
  MenuWindow() {
    router->setChain([this] { return std::vector<zui::CommandTarget*>{&pane}; });
    menu->addAction(QStringLiteral("Nutzung"));
    QAction* act = router->action(kFocusSlider);
    act->setShortcut(QKeySequence(Qt::ALT | Qt::Key_N));
    window.setCentralWidget(edit);
    auto* precedence = new zui::AcceleratorPrecedence(&window, router);
    precedence->add(Qt::ALT | Qt::Key_N, kFocusSlider);
    window.show();
    edit->setFocus();
    QApplication::setActiveWindow(&window);
  }
};

TEST(AcceleratorPrecedence, TheKeyRunsTheCommandBeforeTheMenuTitleWhileTheCommandCanRun) {
  MenuWindow w;
  QTest::keyClick(w.edit, Qt::Key_N, Qt::AltModifier);
  EXPECT_EQ(w.pane.executed, std::vector<UINT>({kFocusSlider}));
  EXPECT_FALSE(w.menu->isVisible());
  EXPECT_EQ(w.edit->text(), QString()) << "the key went to the command, not into the field";
  QTest::keyClick(w.edit, Qt::Key_N, Qt::AltModifier);
  EXPECT_EQ(w.pane.executed.size(), 2u) << "each press runs it once";

  // A command that cannot run leaves the key to the others.
  w.pane.states[kFocusSlider] = {false, 0};
  QTest::keyClick(w.edit, Qt::Key_N, Qt::AltModifier);
  EXPECT_EQ(w.pane.executed.size(), 2u);
  QTest::keyClick(w.edit, Qt::Key_M, Qt::AltModifier);
  EXPECT_EQ(w.pane.executed.size(), 2u);
  w.menu->close();
}

// The application-wide filters see every object of the process. One of a
// library built without type information (the web engine's) must get its
// keys untouched: a call or cast through it stops the sanitizer build.
TEST(AcceleratorPrecedence, KeysOfAnObjectWithoutTypeInformationPassByTheFilters) {
  MenuWindow w;
  ObjectWithoutTypeInfo foreign;
  for (QEvent::Type type : {QEvent::ShortcutOverride, QEvent::KeyPress}) {
    QKeyEvent key(type, Qt::Key_N, Qt::AltModifier);
    QCoreApplication::sendEvent(foreign.Object(), &key);
  }
  EXPECT_EQ(foreign.Events(), 2);
  EXPECT_TRUE(w.pane.executed.empty()) << "a key of another window runs no command of this one";
}

} // namespace

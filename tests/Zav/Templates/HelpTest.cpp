// The help of the template dialogs: the help button and F1 open each
// dialog's topic through the program's dialog help; with [DEBUG] HELP the
// call is shown and logged first.
#include "Controls/common/ControlServices.h"
#include "TemplatesFixture.h"
#include "Templates/SVAdminDlg.h"
#include "Templates/SVDeleteDlg.h"
#include "Templates/SVSaveDlg.h"

#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using tpltest::TemplatesTest;
using zuitest::ScriptedMessageBoxes;

// Takes the place of the program's control services for as long as it lives. The constructor
// installs the object itself and the destructor sets the services back to null, so two recorders
// must not overlap: the first one to go would also uninstall the other.
class HelpRecorder : public CDefaultControlServices {
 public:
  HelpRecorder() { SetControlServices(this); }
  ~HelpRecorder() override { SetControlServices(nullptr); }
  long GetProfileLong(const QString& section, const QString& key, long defaultValue) override {
    // Every key but DEBUG/HELP gets the caller's default, so other settings read through here
    // behave as if they were not set.
    return section == QStringLiteral("DEBUG") && key == QStringLiteral("HELP") ? debugHelp : defaultValue;
  }
  void OpenHelp(DWORD contextId) override { opened.push_back(contextId); }
  void WriteLog(const QString& line) override { logged << line; }
  long debugHelp = 0;
  std::vector<DWORD> opened;
  QStringList logged;
};

QPushButton* HelpButton(QWidget* dialog) {
  // A button without the property yields 0 from toUInt() and is passed over; the caller has to
  // expect null.
  for (QPushButton* button : dialog->findChildren<QPushButton*>())
    if (button->property("controlId").toUInt() == 57670) return button;
  return nullptr;
}

class TemplateHelpTest : public TemplatesTest {};

TEST_F(TemplateHelpTest, EveryDialogOpensItsTopicByButtonAndF1) {
  CComPtr<IZavSuchvorlage> stored = SavedAgency(QStringLiteral("Hilfe"), u"Wahl");
  const struct {
    const char* dialog;
    DWORD context;
    std::function<std::unique_ptr<QDialog>()> make;
  } cases[] = {
      {"administration", 0x2101E, [] { return std::make_unique<CSVAdminDlg>(nullptr); }},
      {"save", 0x21004,
       [&] {
         return std::make_unique<CSVSaveDlg>(agentur, 0, stored, QStringLiteral("Hilfe"), QStringLiteral("demo"), nullptr);
       }},
      {"delete", 0x21005,
       [&] { return std::make_unique<CSVDeleteDlg>(agentur, QStringLiteral("Hilfe"), QStringLiteral("demo"), nullptr); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog);
    // Declared before the dialog and so destroyed after it: the dialog has its services until its
    // own destructor is done.
    HelpRecorder help;
    std::unique_ptr<QDialog> dialog = c.make();
    dialog->show();
    dialog->activateWindow();
    zuitest::pump();
    QPushButton* button = HelpButton(dialog.get());
    ASSERT_TRUE(button);
    button->click();
    QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog.get(), Qt::Key_F1);
    // One entry from the click and one from F1; a key handled twice would show up as a third.
    EXPECT_EQ(help.opened, (std::vector<DWORD>{c.context, c.context}));
    EXPECT_TRUE(help.logged.isEmpty());
    EXPECT_TRUE(dialog->isVisible()) << "help leaves the dialog open";

    // Switched on with the dialog already open, so the setting has to be read at each help call
    // and not once at construction.
    help.debugHelp = 1;
    ScriptedMessageBoxes boxes;
    boxes.answer(IDOK);
    button->click();
    // For the save dialog, 0x21004 gives "HtmlHelp 15 (0xf), 135172 (0x21004)" and a line break;
    // box and log must both carry exactly this text.
    const QString line = QString::asprintf("HtmlHelp 15 (0xf), %u (0x%x)\n", unsigned(c.context), unsigned(c.context));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, line);
    EXPECT_EQ(help.logged, QStringList{line});
    EXPECT_EQ(help.opened.size(), 3u);
  }
}

} // namespace

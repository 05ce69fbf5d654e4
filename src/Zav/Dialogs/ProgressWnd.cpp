/*
 * Shows an operation's progress with two text lines, a main bar, an optional second text and bar,
 * and buttons placed to suit what is visible. The text and position setters process pending events
 * while the window is visible, so a click on Cancel runs inside such a call, and the operation
 * learns of it through IsCancelled or PumpAndCheckCancelled. Start resets the window for a new
 * operation; ShowFile turns it into a closing page for a file and its folder. The label of the
 * Cancel button decides whether a click cancels or just hides the window.
 */
#include "Dialogs/ProgressWnd.h"

#include "Controls/common/Branding.h"
#include "FrameManager/FrameServices.h"
#include "uikit/MessageBox.h"
#include "uikit/NestedLoops.h"
#include "uikit/Strings.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

namespace {

constexpr UINT IDS_CANCEL = 154, IDS_OPEN_FILE = 155, IDS_OPEN_FOLDER = 156, IDS_AUTO_CLOSE = 158;
constexpr UINT IDS_NO_APPLICATION = 649;

// A format of the string table with its one argument; id 0: the argument itself.
QString Formatted(UINT id, const QString& argument) {
  if (id == 0) return argument;
  QString text = zui::loadString(id);
  // Every "%s" in the format gets the same argument; a "%s" inside the argument itself is left
  // alone.
  text.replace(QStringLiteral("%s"), argument);
  return text;
}

constexpr int kWidth = 303;
constexpr int kMargin = 14;

} // namespace

CProgressWnd::CProgressWnd(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Progress"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // Shown modeless, but while it is up the operation's user has only it.
  setWindowModality(Qt::ApplicationModal);
  auto tagged = [](QWidget* w, UINT id) {
    w->setProperty("controlId", id);
    return w;
  };
  m_stcText = new QLabel(this);
  m_stcText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  m_stcText->setWordWrap(true);
  m_stcText->setGeometry(10, 10, kWidth - 20, 45);
  m_stcText2 = new QLabel(this);
  m_stcText2->setGeometry(10, 58, kWidth - 20, 18);
  m_prgMain = new QProgressBar(this);
  m_prgMain->setGeometry(10, 80, kWidth - 20, 18);
  m_stcSubText = new QLabel(this);
  m_stcSubText->setGeometry(10, 106, kWidth - 20, 18);
  m_prgSub = new QProgressBar(this);
  m_prgSub->setGeometry(10, 128, kWidth - 20, 18);
  m_chkAutoClose = new QCheckBox(LoadBrandedString(IDS_AUTO_CLOSE), this);
  m_chkAutoClose->setGeometry(10, 154, kWidth - 20, 20);
  m_btnOpenFile = new QPushButton(zui::loadString(IDS_OPEN_FILE), this);
  m_btnOpenFile->setGeometry(10, 184, 90, 26);
  m_btnOpenFolder = new QPushButton(zui::loadString(IDS_OPEN_FOLDER), this);
  m_btnOpenFolder->setGeometry(106, 184, 90, 26);
  m_btnCancel = new QPushButton(zui::loadString(IDS_CANCEL), this);
  m_btnCancel->setGeometry(kWidth - 100, 184, 90, 26);
  tagged(m_stcText, IDC_TEXT);
  tagged(m_stcText2, IDC_TEXT2);
  tagged(m_prgMain, IDC_MAIN_BAR);
  tagged(m_stcSubText, IDC_SUB_TEXT);
  tagged(m_prgSub, IDC_SUB_BAR);
  tagged(m_chkAutoClose, IDC_AUTO_CLOSE);
  tagged(m_btnOpenFile, IDC_OPEN_FILE);
  tagged(m_btnOpenFolder, IDC_OPEN_FOLDER);
  tagged(m_btnCancel, IDCANCEL);
  // The places in the full layout, kept before Start runs because SetSubProgress works out each
  // later layout from them.
  m_rcCancel = m_btnCancel->geometry();
  m_rcSubProgress = m_prgSub->geometry();
  m_rcAutoClose = m_chkAutoClose->geometry();
  connect(m_btnCancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  connect(m_btnOpenFile, &QPushButton::clicked, this, [this] { OnOpen(m_strFilePath); });
  connect(m_btnOpenFolder, &QPushButton::clicked, this, [this] { OnOpen(m_strFolderPath); });
  // clicked, not toggled: the setChecked in SetAutoCloseOption then writes nothing back to the
  // option.
  connect(m_chkAutoClose, &QCheckBox::clicked, this, [this] { OnAutoClose(); });
  setFixedWidth(kWidth);
  Start(QStringLiteral("Progress"), true, true);
}

void CProgressWnd::Start(const QString& caption, bool showButtons, bool cancelOperation) {
  m_bCancelled = 0;
  m_bShowsFile = false;
  m_btnOpenFile->setEnabled(false);
  m_btnOpenFolder->setEnabled(false);
  m_strFilePath.clear();
  m_strFolderPath.clear();
  m_bShowButtons = showButtons;
  m_bCancelOperation = cancelOperation;
  setWindowTitle(caption);
  m_stcText->clear();
  m_stcText2->clear();
  m_prgMain->setValue(0);
  // In a visible window this may run a click, so the flag, the paths and the button states are
  // reset first.
  PumpMessages();
  m_chkAutoClose->setEnabled(false);
  m_chkAutoClose->setVisible(false);
  // Comes after m_bShowButtons is set and the check box is hidden, since both decide the height
  // worked out here.
  SetSubProgress(QString(), 0);
  SetCancelText(QString());
  m_prgMain->setRange(0, 100);
  m_prgSub->setRange(0, 100);
}

void CProgressWnd::SetCaption(const QString& caption) {
  setWindowTitle(caption);
  PumpMessages();
}

void CProgressWnd::SetText(const QString& text) {
  m_stcText->setText(text);
  PumpMessages();
}

void CProgressWnd::SetTextFormat(UINT formatId, const QString& argument) { SetText(Formatted(formatId, argument)); }

void CProgressWnd::SetTextFormat(UINT formatId, const QString& argument, int pos) {
  m_stcText->setText(Formatted(formatId, argument));
  m_stcText2->clear();
  // Pumps once for all three changes, so the texts and the position appear together.
  SetPos(pos);
}

void CProgressWnd::SetText2(const QString& text) {
  // This label does not wrap, so a long text is cut to its width with an ellipsis at the end.
  m_stcText2->setText(m_stcText2->fontMetrics().elidedText(text, Qt::ElideRight, m_stcText2->width()));
  PumpMessages();
}

void CProgressWnd::SetText2(const QString& text, int pos) {
  m_stcText2->setText(m_stcText2->fontMetrics().elidedText(text, Qt::ElideRight, m_stcText2->width()));
  SetPos(pos);
}

void CProgressWnd::SetTexts(const QString& first, const QString& second, int pos) {
  m_stcText->setText(first);
  SetText2(second, pos);
}

void CProgressWnd::SetProgress(UINT format1, const QString& argument1, UINT format2, const QString& argument2,
                               int pos) {
  SetTexts(Formatted(format1, argument1), Formatted(format2, argument2), pos);
}

void CProgressWnd::SetPos(int pos) {
  // QProgressBar ignores a value outside its range: without the clamp, 130 would leave the bar
  // where it was instead of showing 100.
  m_prgMain->setValue(std::clamp(pos, 0, 100));
  PumpMessages();
}

void CProgressWnd::SetLowestEdge(int bottom) { setFixedHeight(bottom + kMargin); }

// Shows the second text and bar when there is a text or a position other than 0; otherwise hides
// them and moves the controls below up into the gap. A second progress that begins at 0 therefore
// needs a text to be seen.
void CProgressWnd::SetSubProgress(const QString& text, int pos) {
  const bool shown = !text.isEmpty() || pos != 0;
  QPushButton* buttons[] = {m_btnOpenFile, m_btnOpenFolder, m_btnCancel};
  if (shown) {
    m_stcSubText->setVisible(true);
    m_prgSub->setVisible(true);
    m_chkAutoClose->setGeometry(m_rcAutoClose);
    // QRect::bottom is the last row inside the rectangle, so + 1 gives the edge. isVisibleTo also
    // answers for a window not shown yet, where isVisible would be false.
    int lowest = m_chkAutoClose->isVisibleTo(this) ? m_rcAutoClose.bottom() + 1 : m_rcSubProgress.bottom() + 1;
    if (m_bShowButtons) {
      for (QPushButton* b : buttons) {
        b->setVisible(true);
        b->move(b->x(), m_rcCancel.top());
      }
      lowest = m_rcCancel.bottom() + 1;
    } else {
      for (QPushButton* b : buttons) b->setVisible(false);
    }
    SetLowestEdge(lowest);
  } else {
    m_stcSubText->setVisible(false);
    m_prgSub->setVisible(false);
    PumpMessages();
    // Leaves the positions and the height alone, and the hidden text and bar keep their last
    // values.
    if (!m_bAdjustLayout) return;
    // The distance between the lower edges of the two bars: 145 - 97 = 48. The buttons move from
    // 184 up to 136, and the window's height with buttons is 162 + 14 = 176 instead of 224.
    const int shift = m_rcSubProgress.bottom() - m_prgMain->geometry().bottom();
    m_chkAutoClose->setGeometry(m_rcAutoClose.translated(0, -shift));
    int lowest;
    if (m_bShowButtons) {
      for (QPushButton* b : buttons) {
        b->setVisible(true);
        b->move(b->x(), m_rcCancel.top() - shift);
      }
      lowest = m_rcCancel.bottom() + 1 - shift;
    } else {
      for (QPushButton* b : buttons) b->setVisible(false);
      lowest = m_chkAutoClose->isVisibleTo(this) ? m_chkAutoClose->geometry().bottom() + 1
                                                 : m_prgMain->geometry().bottom() + 1;
    }
    SetLowestEdge(lowest);
  }
  m_stcSubText->setText(text);
  m_prgSub->setValue(std::clamp(pos, 0, 100));
  PumpMessages();
}

void CProgressWnd::SetCancelText(const QString& text) {
  // OnCancel compares the label with this standard text, so any other text makes the button close
  // the window without cancelling.
  m_btnCancel->setText(text.isEmpty() ? zui::loadString(IDS_CANCEL) : text);
}

// Does not lay out the window: without buttons SetSubProgress counts a visible check box in the
// height, so call this first. With kNoOption the box starts unchecked and its clicks are not
// stored.
void CProgressWnd::SetAutoCloseOption(int optionId, bool show) {
  m_nAutoCloseOption = optionId;
  m_chkAutoClose->setEnabled(show);
  if (show) {
    m_chkAutoClose->setVisible(true);
    m_chkAutoClose->setChecked(optionId != kNoOption && FrameServices().GetBool(optionId));
  } else {
    m_chkAutoClose->setVisible(false);
  }
}

// The paths and the button's label are set before SetTexts and SetSubProgress, which process
// events: a click handled there must already find them. An empty display.button brings the
// standard label back, and a click then counts as cancelling again.
void CProgressWnd::ShowFile(const ProgressFileTexts& display) {
  auto text = [](const CString& s) { return QString::fromStdU16String(s.str()); };
  m_bShowsFile = true;
  m_strFilePath = text(display.lines[1]);
  m_strFolderPath = text(display.lines[3]);
  m_btnOpenFile->setEnabled(!m_strFilePath.isEmpty());
  m_btnOpenFolder->setEnabled(!m_strFolderPath.isEmpty());
  // The closing text tells Cancel that the operation is over.
  SetCancelText(text(display.button));
  SetTexts(text(display.lines[0]), m_strFilePath, display.firstPosition);
  SetSubProgress(text(display.lines[2]), display.thirdPosition);
}

// With pumpAll, events are processed even while the window is hidden, unlike in
// PumpAndCheckCancelled; without it only the flag is read.
bool CProgressWnd::IsCancelled(bool pumpAll) {
  if (pumpAll) {
    zui::EventPumpScope pump;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  return m_bCancelled != 0;
}

bool CProgressWnd::PumpAndCheckCancelled() {
  PumpMessages();
  return m_bCancelled != 0;
}

// Handlers run inside the caller here, so cancelOperation or hideProgress may have been called by
// the time this returns.
void CProgressWnd::PumpMessages() {
  // Only this window takes input while it is up, so what arrives is its own.
  if (!isVisible()) return;
  zui::EventPumpScope pump; // the program's end waits until the command below has returned
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Returns the flag as it was before, so a caller can put it back later.
int CProgressWnd::SetCancelled(int flag) { return std::exchange(m_bCancelled, flag); }

// Escape and the title bar's close button arrive here; QDialog's own reject would close the window
// without setting the flag.
void CProgressWnd::reject() { OnCancel(); }

void CProgressWnd::OnCancel() {
  if (m_btnCancel->text() == zui::loadString(IDS_CANCEL)) {
    // Set before the callback, so code that cancelOperation runs already sees the cancellation.
    m_bCancelled = 1;
    if (m_bCancelOperation && cancelOperation) cancelOperation();
  }
  if (hideProgress) hideProgress();
  else hide();
}

void CProgressWnd::OnOpen(const QString& path) {
  if (path.isEmpty()) return;
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
    zui::messageBox(this, zui::loadString(IDS_NO_APPLICATION), {}, MB_OK | MB_ICONWARNING);
  // Once an opening was tried the window goes away, even when no application took the file; an
  // empty path leaves it up.
  if (hideProgress) hideProgress();
  else hide();
}

void CProgressWnd::OnAutoClose() {
  if (m_nAutoCloseOption != kNoOption) FrameServices().PutBool(m_nAutoCloseOption, m_chkAutoClose->isChecked());
}

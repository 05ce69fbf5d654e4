#include "Alarms/AlarmWnd.h"

#include "Alarms/AlarmStrings.h"
#include "Dialogs/YieldDlg.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/ListDialogMessages.h"
#include "uikit/Strings.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

constexpr const char16_t* kAllColumns =
    u"Alarmname;20;100;Typ;17;25;Status;18;40;Kostenpflichtig;20;20;Quelle;20;60;Meldung;20;70;Ressort;20;50;"
    u"Datum;20;65;Zeit;20;40;Priorität;20;20;Verkettung;20;20;Relevanz;20;20;Autor;20;40;Titel;16;4048";
constexpr const char16_t* kShownColumns =
    u"Alarmname;100;Meldung;70;Ressort;50;Datum;65;Zeit;40;Priorität;20;Titel;4048";
constexpr int kHelpContext = 135180;
// The alarm list looks like the alarm tab's list and keeps its column layout with it.
constexpr int kAlarmListType = 4, kAlarmDisplayMode = 6;

} // namespace

CAlarmWnd::CAlarmWnd(QWidget* parent) : QDialog(parent, Qt::Window) {
  using namespace alarmstrings;
  setObjectName(u"alarmWindow"_qs);
  setWindowTitle(zui::loadString(kWndCaption));
  m_strCaptionFormat = zui::loadString(kWndAlarmFor);
  auto* layout = new QVBoxLayout(this); // owned by this window
  m_caption = new QLabel(this);
  m_caption->setObjectName(u"alarmCaption"_qs);
  m_caption->setTextFormat(Qt::PlainText);
  layout->addWidget(m_caption);
  m_listFrame = new QWidget(this);
  m_listFrame->setMinimumSize(600, 240);
  layout->addWidget(m_listFrame, 1);
  auto* buttons = new QHBoxLayout; // owned by the layout
  buttons->addStretch(1);
  m_display = new QPushButton(zui::loadString(kWndDisplay), this);
  m_display->setDefault(true);
  m_close = new QPushButton(zui::loadString(kWndClose), this);
  m_manage = new QLabel(zui::loadString(kManageLink).replace(u"%d"_qs, u"0"_qs), this);
  m_manage->setObjectName(u"manageTemplates"_qs);
  m_manage->setTextFormat(Qt::RichText); // our own resource text, never the server's
  buttons->addWidget(m_display);
  buttons->addWidget(m_close);
  buttons->addStretch(1);
  buttons->addWidget(m_manage);
  layout->addLayout(buttons);
  connect(m_display, &QPushButton::clicked, this, [this] { ShowSelected(); });
  connect(m_close, &QPushButton::clicked, this, [this] { CloseWindow(); });
  connect(m_manage, &QLabel::linkActivated, this, [this] {
    if (editTemplates) editTemplates();
  });
  // F1 anywhere in the window, the list included, opens the window's help.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this, [] { AppServices().ShowHelpContext(kHelpContext); });
  help->setContext(Qt::WindowShortcut);
  // The list is a child of this window, which answers its questions.
  if (IListDialogs* lists = ListDialogs()) m_dlgTrefferListe = lists->MakeListDialog(this);
  if (m_dlgTrefferListe) {
    m_dlgTrefferListe->RestoreColumnLayout(QString::fromUtf16(kAllColumns), QString::fromUtf16(kShownColumns),
                                           kAlarmListType, kAlarmDisplayMode);
    ApplyListOptions();
    m_dlgTrefferListe->SetTrefferCount(0);
  }
  resize(760, 360);
}

CAlarmWnd::~CAlarmWnd() { m_dlgTrefferListe.reset(); }

void CAlarmWnd::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // One pixel inside the place holder on every side.
  if (m_dlgTrefferListe) m_dlgTrefferListe->Widget().setGeometry(m_listFrame->geometry().adjusted(1, 1, -1, -1));
}

CComPtr<IZavTreffer> CAlarmWnd::HostLoadedTreffer(int row) {
  if (!treffer || row < 0 || row >= RowCount()) return nullptr;
  return treffer(m_nFirstTreffer + row);
}

void CAlarmWnd::AddAlarm(const QString& name) {
  show();
  raise();
  activateWindow();
  m_aAlarmNames.push_back(name);
  if (m_dlgTrefferListe) {
    m_dlgTrefferListe->AddNewTreffer(true);
    m_dlgTrefferListe->SelectTreffer(RowCount() - 1, true);
    QWidget& list = m_dlgTrefferListe->Widget();
    if (list.geometry().isEmpty()) list.setGeometry(m_listFrame->geometry().adjusted(1, 1, -1, -1));
    list.show();
  }
  UpdateCaption();
  update();
}

bool CAlarmWnd::ApplyListOptions() {
  if (!m_dlgTrefferListe) return false;
  m_dlgTrefferListe->ApplyListOptions(kAlarmListType, kAlarmDisplayMode);
  return true;
}

void CAlarmWnd::SetEditTemplatesOffered(bool offered) { m_manage->setVisible(offered); }

QString CAlarmWnd::Caption() const { return m_caption->text(); }

void CAlarmWnd::UpdateCaption() {
  QString caption;
  const int current = m_dlgTrefferListe ? m_dlgTrefferListe->GetCurTrefferIndex() : -1;
  for (int i = std::max(0, current); i < RowCount(); ++i)
    if (!m_aAlarmNames[static_cast<std::size_t>(i)].isEmpty()) {
      caption = QString(m_strCaptionFormat).replace(u"%s"_qs, m_aAlarmNames[static_cast<std::size_t>(i)]);
      break;
    }
  m_caption->setText(caption);
}

void CAlarmWnd::AdvanceFirst() {
  m_nFirstTreffer += RowCount();
  if (m_dlgTrefferListe) m_dlgTrefferListe->SetTrefferCount(0);
  m_aAlarmNames.clear();
  const int count = trefferCount ? trefferCount() : m_nFirstTreffer;
  if (count < m_nFirstTreffer) m_nFirstTreffer = count;
  UpdateCaption();
}

void CAlarmWnd::CloseWindow() {
  m_display->setFocus(Qt::OtherFocusReason);
  hide();
  AdvanceFirst();
}

void CAlarmWnd::HideUnlessMinimised() {
  if (!isMinimized()) hide();
}

void CAlarmWnd::ShowSelected() {
  // While a server call's wait dialog is up the program cannot go to the hit.
  if (CYieldDlg* wait = CYieldDlg::Current(); wait && wait->isVisible()) return;
  hide();
  int row = m_dlgTrefferListe ? m_dlgTrefferListe->GetCurTrefferIndex() : -1;
  if (row < 0 && m_dlgTrefferListe) row = m_dlgTrefferListe->SelectedRowTreffer();
  if (row < 0) row = RowCount() - 1;
  const int first = m_nFirstTreffer;
  AdvanceFirst();
  if (row >= 0 && showTreffer) showTreffer(first + row);
  const int count = trefferCount ? trefferCount() : m_nFirstTreffer;
  if (count < m_nFirstTreffer) m_nFirstTreffer = count;
}

void CAlarmWnd::closeEvent(QCloseEvent* event) {
  // Closed by the user or by the program's end: hidden, its rows done with.
  CloseWindow();
  event->accept();
}

LRESULT CAlarmWnd::onAppMessage(zui::AppMessage& message) {
  if (message.message == WM_TL_RECHERCHETYPE) {
    if (auto* type = reinterpret_cast<int*>(message.wParam)) *type = 4;
    return 0;
  }
  if (!m_dlgTrefferListe || message.wParam != static_cast<WPARAM>(zui::windowId(&m_dlgTrefferListe->Widget())))
    return 0;
  switch (message.message) {
    case WM_TL_NEEDDATA: {
      const int row = static_cast<int>(message.lParam);
      CComPtr<IZavTreffer> hit = HostLoadedTreffer(row);
      m_dlgTrefferListe->SetItem(row, hit);
      // The row just filled is the one the user looks at: selected and
      // current, so that "Anzeigen" and the caption take it.
      if (hit) {
        m_dlgTrefferListe->SetSelection(row, true);
        m_dlgTrefferListe->SelectTreffer(row, true);
      }
      return 1;
    }
    // A row chosen (double click, Enter) is shown in the program; a row
    // merely selected by a click or a key stays here.
    case WM_TL_TREFFERACTION: {
      const auto* action = reinterpret_cast<const TLTrefferAction*>(message.lParam);
      if (!action || action->values[3] == 0 || action->values[4] == kTLActionBySelection) return 0;
      ShowSelected();
      return 1;
    }
    // The list reports its activation (its shown row went away): the
    // program goes to the hit that is current now, as "Anzeigen" does.
    case WM_TL_ACTIVATED: ShowSelected(); return 1;
    case WM_TL_LISTSTATE:
      if (message.lParam == 0) UpdateCaption();
      return 1;
    case WM_TL_ESCAPE: CloseWindow(); return 1;
    case WM_TL_COLUMNSCHANGED:
      m_dlgTrefferListe->StoreColumnLayout(kAlarmListType, kAlarmDisplayMode);
      m_dlgTrefferListe->Widget().update();
      return 1;
    default: return 0;
  }
}

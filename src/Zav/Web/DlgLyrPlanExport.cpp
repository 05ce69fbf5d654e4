#include "Web/DlgLyrPlanExport.h"

#include "Web/ScriptCall.h"
#include "Web/WebStrings.h"
#include "app/trace/TraceLog.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"
#include "utility/Registry.h"

#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

CDlgLyrPlanExport::CDlgLyrPlanExport(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CDlgLyrPlanExport"));
  setWindowTitle(zui::loadString(kStringLyrPlanCaption));
  resize(1200, 730);
  m_ok = new QPushButton(zui::loadString(kStringLyrPlanOk), this);
  m_ok->setObjectName(QStringLiteral("IDOK"));
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  m_pane = MakeWebPane(WebProfile::Planning, true, WebPaneOptions::Menu::None, this);
  if (!m_pane) return;
  WebPaneEvents events;
  events.closeRequested = [this] { CloseLater(u"its window closed"); };
  // The page says it is done with this exact message (letter case counts).
  events.webMessage = [this](const QString& message) {
    if (message == QLatin1String("LyrPlanCloseMaterialImport")) CloseLater(u"the close message");
  };
  events.processEnded = [this] {
    zui::messageBox(this, kStringLyrPlanPageEnded, MB_OK);
    CloseLater(u"its process ended");
  };
  m_pane->SetEvents(std::move(events));
  m_pane->SetExternalNames({});
}

CDlgLyrPlanExport::~CDlgLyrPlanExport() = default;

void CDlgLyrPlanExport::SetKeys(QStringList free, QStringList charged) {
  m_free = std::move(free);
  m_charged = std::move(charged);
}

QString CDlgLyrPlanExport::ExportUrl() const {
  const QString pattern =
      QString::fromUtf16(CRegistry::GetPrivateProfileStringEx(u"LYRPLAN", u"EXPORTURL", u"").GetString());
  if (pattern.isEmpty() || (m_free.isEmpty() && m_charged.isEmpty())) return {};
  return FillExportUrl(pattern, m_free, m_charged);
}

void CDlgLyrPlanExport::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Every showing opens the page afresh with the keys of then.
  if (m_pane) {
    const QString address = ExportUrl();
    if (!address.isEmpty()) m_pane->Navigate(QUrl(address));
  }
}

void CDlgLyrPlanExport::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const QSize size = event->size();
  if (m_pane) m_pane->Widget()->setGeometry(0, 0, size.width(), std::max(0, size.height() - 50));
  m_ok->setGeometry(size.width() - 84, size.height() - 34, 75, 23);
}

void CDlgLyrPlanExport::CloseLater(const char16_t* why) {
  // Which of the page's ways ended the dialog (OK leaves no line).
  WriteTraceLog(CString(u"Plan page closed its dialog: ") + why, kTraceLogin);
  // Not inside the engine's event: the page goes with the dialog's end.
  QTimer::singleShot(0, this, [this] { accept(); });
}

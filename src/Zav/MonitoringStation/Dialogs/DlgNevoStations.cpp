#include "MonitoringStation/Dialogs/DlgNevoStations.h"

#include "uikit/MessageBox.h"
#include "uikit/Strings.h"
#include "uikit/WinDefs.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr UINT IDS_CHOOSE_STATION = 900;
constexpr UINT IDS_CAPTION = 26401, IDS_GROUP = 26402, IDS_SIGN_IN = 26403, IDS_CANCEL = 26404;
} // namespace

CDlgNevoStations::CDlgNevoStations(std::vector<NevoStationEntry> stations, const QString& savedCode,
                                   std::function<void(const QString&)> saveCode, QWidget* parent)
    : QDialog(parent), m_stations(std::move(stations)), m_saveCode(std::move(saveCode)) {
  setObjectName(QStringLiteral("DlgNevoStations"));
  setWindowTitle(zui::loadString(IDS_CAPTION));
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(zui::loadString(IDS_GROUP), this);
  auto* groupLayout = new QVBoxLayout(group);
  m_combo = new QComboBox(group);
  m_combo->setObjectName(QStringLiteral("station"));
  m_combo->setMinimumWidth(220);
  groupLayout->addWidget(m_combo);
  layout->addWidget(group);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(zui::loadString(IDS_SIGN_IN), QDialogButtonBox::AcceptRole);
  ok->setDefault(true);
  buttons->addButton(zui::loadString(IDS_CANCEL), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  for (const NevoStationEntry& station : m_stations) m_combo->addItem(station.beschreibung);
  m_combo->setCurrentIndex(-1);
  // The last station with the stored code decides, found by its description.
  if (!savedCode.isEmpty())
    for (const NevoStationEntry& station : m_stations)
      if (station.kuerzel == savedCode) {
        const int found = m_combo->findText(station.beschreibung, Qt::MatchExactly);
        if (found >= 0) m_combo->setCurrentIndex(found);
      }
}

int CDlgNevoStations::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

void CDlgNevoStations::accept() {
  const int index = m_combo->currentIndex();
  if (index < 0) {
    zui::messageBox(this, zui::loadString(IDS_CHOOSE_STATION), {}, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (static_cast<std::size_t>(index) < m_stations.size()) {
    const NevoStationEntry& station = m_stations[static_cast<std::size_t>(index)];
    if (m_saveCode) m_saveCode(station.kuerzel);
    m_strUserName = station.benutzername;
  }
  QDialog::accept();
}

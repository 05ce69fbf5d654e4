#include "Templates/SVDeleteDlg.h"

#include "Templates/TemplateAccess.h"
#include "Templates/TemplateHelp.h"
#include "Templates/TemplateServices.h"
#include "Templates/TemplateStrings.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using zav::com::Check;

constexpr UINT IDS_DELETE_CAPTION = 24646, IDS_DELETE = 24647, IDS_DELETE_CANCEL = 24648;
constexpr UINT IDS_ALARM_GOES_TOO = 663;

CComPtr<IZavSuchvorlageInfo> InfoAt(IZavRecherche* recherche, LONG index) {
  CComPtr<IZavSuchvorlage> entry;
  Check(recherche->get_m_Suchvorlage(index, &entry));
  return entry ? InfoOf(entry) : CComPtr<IZavSuchvorlageInfo>();
}

} // namespace

CSVDeleteDlg::CSVDeleteDlg(IZavRecherche* recherche, const QString& preselectName, const QString& preselectUser,
                           QWidget* parent)
    : QDialog(parent), m_recherche(recherche) {
  setObjectName(QStringLiteral("SVDeleteDlg"));
  setWindowTitle(zui::loadString(IDS_DELETE_CAPTION));
  auto* layout = new QVBoxLayout(this);
  m_choice = new QComboBox(this);
  m_choice->setObjectName(QStringLiteral("TemplateChoice"));
  m_choice->setMinimumWidth(230);
  layout->addWidget(m_choice);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* remove = buttons->addButton(zui::loadString(IDS_DELETE), QDialogButtonBox::AcceptRole);
  remove->setDefault(true);
  buttons->addButton(zui::loadString(IDS_DELETE_CANCEL), QDialogButtonBox::RejectRole);
  AddTemplateHelp(this, buttons, kHelpTemplateDelete);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { RunGuarded(this, [this] { OnDelete(); }); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Only the user's own templates, sorted by name as the box lists them.
  const QString user = TemplateServices().UserName();
  LONG count = 0;
  if (m_recherche) Check(m_recherche->get_m_NrOfSuchvorlagen(&count));
  for (LONG i = 0; i < count; ++i) {
    const CComPtr<IZavSuchvorlageInfo> info = InfoAt(m_recherche, i);
    if (!info || OwnerOf(info) != user) continue;
    const QString name = NameOf(info);
    int at = 0;
    while (at < m_choice->count() && QString::localeAwareCompare(m_choice->itemText(at), name) <= 0) ++at;
    m_choice->insertItem(at, name, user);
  }
  m_choice->setCurrentIndex(-1);
  for (int i = 0; i < m_choice->count(); ++i)
    if (m_choice->itemText(i) == preselectName && m_choice->itemData(i).toString() == preselectUser)
      m_choice->setCurrentIndex(i);
}

CSVDeleteDlg::~CSVDeleteDlg() = default;

void CSVDeleteDlg::OnDelete() {
  if (m_recherche && m_choice->currentIndex() >= 0) {
    const QString name = m_choice->currentText();
    const QString owner = m_choice->currentData().toString();
    LONG count = 0;
    Check(m_recherche->get_m_NrOfSuchvorlagen(&count));
    // From the last down: a deletion does not move the templates still to visit.
    for (LONG i = count - 1; i >= 0; --i) {
      const CComPtr<IZavSuchvorlageInfo> info = InfoAt(m_recherche, i);
      if (!info || NameOf(info) != name || OwnerOf(info) != owner) continue;
      char status = 0;
      Check(info->get_m_AlarmfilterStatus(&status));
      if (status == 'A' &&
          zui::messageBox(this, zui::loadString(IDS_ALARM_GOES_TOO), {}, MB_YESNO | MB_ICONQUESTION) == IDNO)
        continue;
      ErrorLevel level = None;
      Check(m_recherche->DeleteSuchvorlage(i, &level));
    }
  }
  accept();
}

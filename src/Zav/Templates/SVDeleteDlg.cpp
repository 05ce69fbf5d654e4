/*
 * Lists the user's own templates and deletes those that carry the picked name and owner. The
 * entries are gathered and confirmed in the dialog first, then a worker deletes them, and its
 * answer comes back as a message that ends the dialog or shows the refusal. While the controls are
 * held the dialog counts as deleting, and neither a second deletion nor closing by reject gets
 * through.
 */
#include "Templates/SVDeleteDlg.h"

#include "Templates/TemplateAccess.h"
#include "Templates/TemplateHelp.h"
#include "Templates/TemplateServices.h"
#include "Templates/TemplateStrings.h"
#include "Templates/TemplateWork.h"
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

// Gives null when the list has no object at the index; the caller skips such an entry.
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
  auto* buttons = m_buttons = new QDialogButtonBox(this);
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
  // Without a recherche the count stays 0 and the box stays empty.
  if (m_recherche) Check(m_recherche->get_m_NrOfSuchvorlagen(&count));
  for (LONG i = 0; i < count; ++i) {
    const CComPtr<IZavSuchvorlageInfo> info = InfoAt(m_recherche, i);
    if (!info || OwnerOf(info) != user) continue;
    const QString name = NameOf(info);
    int at = 0;
    while (at < m_choice->count() && QString::localeAwareCompare(m_choice->itemText(at), name) <= 0) ++at;
    m_choice->insertItem(at, name, user);
  }
  // Qt has selected the first inserted item by itself. Clearing it means a template is preselected
  // just when both name and owner match; a preselected template of another owner leaves nothing
  // chosen.
  m_choice->setCurrentIndex(-1);
  for (int i = 0; i < m_choice->count(); ++i)
    if (m_choice->itemText(i) == preselectName && m_choice->itemData(i).toString() == preselectUser)
      m_choice->setCurrentIndex(i);
}

CSVDeleteDlg::~CSVDeleteDlg() = default;

void CSVDeleteDlg::OnDelete() {
  // A second press while the worker runs must not start another deletion.
  if (IsDeleting()) return;
  std::vector<CComPtr<IZavSuchvorlage>> chosen;
  if (m_recherche && m_choice->currentIndex() >= 0) {
    const QString name = m_choice->currentText();
    const QString owner = m_choice->currentData().toString();
    LONG count = 0;
    Check(m_recherche->get_m_NrOfSuchvorlagen(&count));
    for (LONG i = count - 1; i >= 0; --i) {
      CComPtr<IZavSuchvorlage> entry;
      Check(m_recherche->get_m_Suchvorlage(i, &entry));
      const CComPtr<IZavSuchvorlageInfo> info = entry ? InfoOf(entry) : CComPtr<IZavSuchvorlageInfo>();
      if (!info || NameOf(info) != name || OwnerOf(info) != owner) continue;
      char status = 0;
      Check(info->get_m_AlarmfilterStatus(&status));
      // No leaves out this entry alone. Of two entries with the same name and owner, the other is
      // still deleted.
      if (status == 'A' &&
          zui::messageBox(this, zui::loadString(IDS_ALARM_GOES_TOO), {}, MB_YESNO | MB_ICONQUESTION) == IDNO)
        continue;
      chosen.push_back(entry);
    }
  }
  // Nothing picked, or each entry declined: the dialog ends accepted without a call to the server.
  if (chosen.empty()) {
    accept();
    return;
  }
  // The worker finds each template again by itself, not by a place in the
  // list that a deletion before it has moved.
  CComPtr<IZavRecherche> recherche = m_recherche;
  CComPtr<IZavConnection> connection = TemplateServices().Connection();
  // Each run gets its own number. onAppMessage compares it with the number in the answer and drops
  // one that belongs to an earlier run.
  const WPARAM step = ++m_step;
  // The step holds its own references to the list, the entries and the connection, so they live as
  // long as it does. The dialog pointer is used just by the function it returns.
  const bool started = RunTemplateStep(this, step, [this, recherche, chosen, connection]() -> std::function<void()> {
    QString refused;
    for (const CComPtr<IZavSuchvorlage>& entry : chosen) {
      // The count is read anew for each entry, because the deletion before it may have shortened
      // the list.
      LONG count = 0;
      Check(recherche->get_m_NrOfSuchvorlagen(&count));
      for (LONG i = count - 1; i >= 0; --i) {
        CComPtr<IZavSuchvorlage> listed;
        Check(recherche->get_m_Suchvorlage(i, &listed));
        // Compares the identity of the COM objects, not their names, so two templates with the
        // same name are kept apart.
        if (!listed.IsEqualObject(entry)) continue;
        // The dialog tells the first refusal; any after it keeps the connection's box.
        const bool told = refused.isEmpty();
        const ErrorLevel level = RefusalToldByTheDialog(
            [&] {
              ErrorLevel answer = None;
              Check(recherche->DeleteSuchvorlage(i, &answer));
              return answer;
            },
            [told](ErrorLevel answer) { return told && answer != None; });
        if (level != None && told) {
          refused = ConnectionErrorText(connection);
          if (refused.isEmpty()) refused = zui::loadString(tplstr::kDeleteRefused);
        }
        // The index is stale once the list has changed, and the entry has been dealt with, so the
        // inner search ends here.
        break;
      }
    }
    // Run by the dialog when the answer reaches it, never here.
    return [this, refused] { DeletionEnded(refused); };
  });
  // Nothing has been held yet at this point, so the dialog stays usable for another try.
  if (!started) {
    zui::messageBox(this, zui::loadString(tplstr::kDeleteRefused), {}, MB_OK | MB_ICONERROR);
    return;
  }
  // Besides greying the controls this switches IsDeleting on, which blocks OnDelete and reject
  // until onAppMessage releases them.
  m_controls.Hold({m_choice, m_buttons});
}

LRESULT CSVDeleteDlg::onAppMessage(zui::AppMessage& message) {
  if (message.message != WM_TEMPLATE_STEP_DONE) return 0;
  TemplateStepAnswer* answer = message.payloadAs<TemplateStepAnswer>();
  // An answer without a payload or from an earlier run is taken as handled but changes nothing.
  if (!answer || message.wParam != m_step) return 1;
  // Released before the result is shown, so that after a refusal the user can try again or cancel.
  m_controls.Release();
  if (answer->failed) DeletionEnded(answer->error);
  else if (answer->then) answer->then();
  return 1;
}

void CSVDeleteDlg::DeletionEnded(const QString& refused) {
  // Accepted, the caller tells the search centers that the templates changed.
  if (refused.isEmpty()) {
    accept();
    return;
  }
  // A template of the name may have gone before the refusal: they read theirs anew now.
  TemplateServices().TemplatesChanged();
  zui::messageBox(this, refused, {}, MB_OK | MB_ICONERROR);
}

void CSVDeleteDlg::reject() {
  // Escape and the window's close button end in reject as well, so this holds them back too.
  if (!IsDeleting()) QDialog::reject();
}

#include "MonitoringStation/Dialogs/DlgNevoProfileAdmin.h"

#include "Dialogs/FavoritDlg.h"
#include "Dialogs/PropertiesDlg.h"
#include "FrameManager/FormatText.h"
#include "SearchControls/SourceArea.h"
#include "middleware/interfaces/IZavNevoConnection.h"
#include "middleware/interfaces/IZavQuelle.h"
#include "middleware/interfaces/IZavSuchvorlage.h"
#include "middleware/interfaces/IZavThema.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using zav::com::Check;

constexpr UINT IDS_PA_COL_TERM = 878, IDS_PA_COL_SOURCES = 879, IDS_PA_NO_SOURCE = 882;
constexpr UINT IDS_PA_DELETE_FAVOURITE_FAILED = 609, IDS_PA_ADD_FAVOURITE_FAILED = 610, IDS_PA_NO_VALID_SOURCE = 728;
constexpr UINT IDS_PA_INSERT = 26571, IDS_PA_DELETE = 26572, IDS_PA_OK = 26573, IDS_PA_CANCEL = 26574,
               IDS_PA_CAPTION = 26575, IDS_PA_EDIT = 26576, IDS_PA_PROPERTIES_CAPTION = 26577,
               IDS_PA_TERM_LABEL = 26578, IDS_PA_TERM_INVALID = 26580, IDS_PA_NOT_SAVED = 26581;
constexpr int kProfileSourceMode = 8; // the properties dialog's product type for a source

// What saving the list brought: whether the server took every profile, and
// the box the dialog shows itself (none when the connection has shown one).
struct NevoProfileSave {
  bool saved = false;
  QString box;
};

QString ProfileText(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }
CComBSTR ProfileBstr(const QString& text) { return CComBSTR(text.toStdU16String().c_str()); }

} // namespace


QString NevoProfileSources(IZavNevoProfile* profile) {
  QStringList codes;
  LONG count = 0;
  if (!profile || FAILED(profile->get_m_NrOfQuellen(&count))) return {};
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavQuelle> source;
    CComBSTR code;
    if (SUCCEEDED(profile->get_m_Quelle(i, &source)) && source && SUCCEEDED(source->get_m_Kuerzel(&code)))
      codes << ProfileText(code);
  }
  return codes.join(u',');
}

QString NevoConnectionError(IZavConnection* connection) {
  if (!connection) return {};
  CComBSTR message;
  ErrorLevel level = None;
  if (SUCCEEDED(connection->get_m_Error(&message, &level)) && level != None && message.Length() > 0)
    return ProfileText(message);
  return {};
}

// --- the properties -----------------------------------------------------------------------------

CDlgNevoProfileProperties::CDlgNevoProfileProperties(IZavRecherche* agency, IZavConnection* main,
                                                     CSourceTreeCache& trees, CStationJobs& jobs, QWidget* parent)
    : QDialog(parent), m_agency(agency), m_main(main), m_jobs(jobs) {
  setObjectName(QStringLiteral("DlgNevoProfileProperties"));
  setWindowTitle(zui::loadString(IDS_PA_PROPERTIES_CAPTION));
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(zui::loadString(IDS_PA_TERM_LABEL), this));
  m_term = new QLineEdit(this);
  m_term->setObjectName(QStringLiteral("ProfileTerm"));
  top->addWidget(m_term, 1);
  layout->addLayout(top);
  m_sources = new CSourceArea(this, trees);
  m_sources->setObjectName(QStringLiteral("ProfileSources"));
  m_sources->setMinimumSize(820, 360);
  layout->addWidget(m_sources, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  m_ok = new QPushButton(zui::loadString(IDS_PA_OK), this);
  m_cancel = new QPushButton(zui::loadString(IDS_PA_CANCEL), this);
  m_ok->setDefault(true);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  layout->addLayout(buttons);
  connect(m_ok, &QPushButton::clicked, this, &CDlgNevoProfileProperties::accept);
  connect(m_cancel, &QPushButton::clicked, this, &CDlgNevoProfileProperties::reject);
}

CDlgNevoProfileProperties::~CDlgNevoProfileProperties() {
  ++m_generation; // an answer still on its way finds no window to go to
}

void CDlgNevoProfileProperties::Init() {
  std::vector<CComPtr<IZavQuelle>> chosen;
  try {
    if (m_pProfile) {
      Check(m_pProfile->MakeCopy(&m_backup));
      CComBSTR term;
      Check(m_pProfile->get_m_Suchbegriff(&term));
      m_strSuchbegriff = ProfileText(term);
      LONG count = 0;
      Check(m_pProfile->get_m_NrOfQuellen(&count));
      for (LONG i = 0; i < count; ++i) {
        CComPtr<IZavQuelle> source;
        Check(m_pProfile->get_m_Quelle(i, &source));
        if (source) chosen.push_back(source);
      }
    }
    // The agency tree without departments: a profile chooses sources only.
    m_sources->SetRecherche(m_agency, 0, false);
  } catch (const _com_error& error) {
    zui::messageBox(this, QString::fromStdU16String(error.ErrorMessage().str()), {}, MB_OK | MB_ICONERROR);
  }
  if (CZavThemenQuellenAuswahlDlg* topics = m_sources->TopicDialog())
    topics->SetSelectedSources(std::vector<IZavQuelle*>(chosen.begin(), chosen.end()));
  m_term->setText(m_strSuchbegriff);
  m_term->selectAll();
  m_term->setFocus();
}

int CDlgNevoProfileProperties::DoModal() {
  Init();
  return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDlgNevoProfileProperties::SetBusy(bool busy) {
  m_busy = busy;
  m_ok->setEnabled(!busy);
  m_cancel->setEnabled(!busy);
  m_term->setEnabled(!busy);
  if (CZavThemenQuellenAuswahlDlg* topics = m_sources->TopicDialog()) topics->SetFavouriteSaving(busy);
}

void CDlgNevoProfileProperties::accept() {
  if (m_busy) return;
  m_strSuchbegriff = m_term->text();
  CZavThemenQuellenAuswahlDlg* topics = m_sources->TopicDialog();
  if (!topics || topics->GetSelectedSourceCount() == 0) {
    zui::messageBox(this, zui::loadString(IDS_PA_NO_SOURCE), {}, MB_OK | MB_ICONWARNING);
    return;
  }
  CComQIPtr<IZavRechercheAgentur> agency{m_agency};
  if (!agency) {
    TakeValues();
    return;
  }
  CComPtr<IZavConnection> main = m_main;
  const QString term = m_strSuchbegriff;
  SetBusy(AskStation<NevoTermCheck>(m_jobs, zui::windowId(this), WM_NEVO_TERM_CHECKED, m_generation,
                                    [agency, main, term] {
                                      NevoTermCheck check;
                                      CComPtr<IZavSuchvorlageAgentur> vorlage;
                                      Check(agency->MakeSuchvorlage(&vorlage));
                                      if (!vorlage) return check;
                                      Check(vorlage->put_m_Suchbegriff(ProfileBstr(term)));
                                      Check(vorlage->CheckSuchbegriff(&check.position));
                                      if (check.position != 0) check.error = NevoConnectionError(main);
                                      return check;
                                    }));
}

void CDlgNevoProfileProperties::TakeValues() {
  CZavThemenQuellenAuswahlDlg* topics = m_sources->TopicDialog();
  const int count = topics ? topics->GetSelectedSourceCount() : 0;
  try {
    if (!m_pProfile && m_pProfileList) Check(m_pProfileList->CreateProfile(&m_createdIndex, &m_pProfile));
    if (!m_pProfile) return;
    Check(m_pProfile->put_m_Suchbegriff(ProfileBstr(m_strSuchbegriff)));
    Check(m_pProfile->put_m_NrOfQuellen(count));
    for (int i = 0; i < count; ++i) Check(m_pProfile->putref_m_Quelle(i, topics->GetSelectedSource(i)));
  } catch (const _com_error& error) {
    zui::messageBox(this, QString::fromStdU16String(error.ErrorMessage().str()), {}, MB_OK | MB_ICONERROR);
    return;
  }
  QDialog::accept();
}

void CDlgNevoProfileProperties::reject() {
  if (m_busy) return; // the term check or a favourite's change is still on the runner
  if (m_backup && m_pProfile) m_backup->CopyValuesTo(m_pProfile);
  if (m_createdIndex != -1 && m_pProfileList) m_pProfileList->DeleteProfile(m_createdIndex);
  QDialog::reject();
}

bool CDlgNevoProfileProperties::StartFavouriteJob(std::function<ErrorLevel()> work, UINT refusedText) {
  CComPtr<IZavConnection> main = m_main;
  m_favouriteRefusal = refusedText;
  const bool started = AskStation<QString>(m_jobs, zui::windowId(this), WM_NEVO_FAVOURITE_DONE, m_generation,
                                           [work = std::move(work), main, refusedText] {
                                             if (work() == None) return QString();
                                             const QString text = NevoConnectionError(main);
                                             return text.isEmpty() ? zui::loadString(refusedText) : text;
                                           });
  SetBusy(started);
  return started;
}

bool CDlgNevoProfileProperties::SaveAsFavorit(const QString& typedName, bool askBeforeReplace) {
  CZavThemenQuellenAuswahlDlg* topics = m_sources->TopicDialog();
  if (!m_agency || !topics || m_busy) return false;
  if (topics->GetSelectedSourceCount() == 0) {
    zui::messageBox(this, zui::loadString(IDS_PA_NO_VALID_SOURCE), {}, MB_OK | MB_ICONWARNING);
    return false;
  }
  CFavoritDlg check(topics->Model().FavouriteNames(), typedName, this);
  if (!check.CheckName(askBeforeReplace)) {
    topics->setFocus();
    return false;
  }
  const QString name = check.Name();
  CComPtr<IZavThema> topic;
  try {
    // Made here (a local object of the session), stored on the runner. A
    // favourite of the same name is replaced by the save itself, so a refused
    // save keeps the old one.
    Check(m_agency->MakeThema(ProfileBstr(name), &topic));
    if (!topic) Check(E_POINTER);
    const int count = topics->GetSelectedSourceCount();
    for (int i = 0; i < count; ++i) Check(topic->putref_m_Quelle(i, topics->GetSelectedSource(i)));
  } catch (const _com_error& error) {
    zui::messageBox(this, QString::fromStdU16String(error.ErrorMessage().str()), {}, MB_OK | MB_ICONERROR);
    return false;
  }
  CComPtr<IZavRecherche> agency = m_agency;
  return StartFavouriteJob(
      [agency, topic] {
        ErrorLevel level = None;
        Check(agency->AddFavorit(topic, &level));
        return level;
      },
      IDS_PA_ADD_FAVOURITE_FAILED);
}

bool CDlgNevoProfileProperties::DeleteFavorit(int index) {
  if (!m_agency || index < 0 || m_busy) return false;
  CComPtr<IZavRecherche> agency = m_agency;
  return StartFavouriteJob(
      [agency, index] {
        ErrorLevel level = None;
        Check(agency->RemoveFavorit(index, &level));
        return level;
      },
      IDS_PA_DELETE_FAVOURITE_FAILED);
}

void CDlgNevoProfileProperties::RefreshFavorites() {
  CZavThemenQuellenAuswahlDlg* topics = m_sources->TopicDialog();
  if (!m_agency || !topics) return;
  // The new tree has new items: the choice is found again by source.
  const std::vector<CComPtr<IZavQuelle>> chosen = m_sources->GetSelectedQuellen();
  CComPtr<IZavThema> favourites;
  Check(m_agency->get_m_Favorit(&favourites));
  m_sources->ReloadFavourites(favourites);
  topics->SetSelectedSources(std::vector<IZavQuelle*>(chosen.begin(), chosen.end()));
}

LRESULT CDlgNevoProfileProperties::onAppMessage(zui::AppMessage& message) {
  try {
    switch (message.message) {
      case WM_DELETE_FAVOURITE: DeleteFavorit(static_cast<int>(message.lParam)); return 1;
      case WM_SOURCE_PROPERTIES:
        ShowSourceProperties(reinterpret_cast<IZavQuelle*>(message.lParam), kProfileSourceMode, this);
        return 1;
      case WM_NEVO_FAVOURITE_DONE: {
        StationResult<QString>* result = CurrentResult<QString>(message, m_generation);
        if (!result) return 1;
        SetBusy(false);
        if (result->Failed() || !result->value.isEmpty())
          zui::messageBox(this, result->Failed() ? result->error : result->value, {}, MB_OK | MB_ICONERROR);
        else RefreshFavorites();
        return 1;
      }
      case WM_NEVO_TERM_CHECKED: {
        StationResult<NevoTermCheck>* result = CurrentResult<NevoTermCheck>(message, m_generation);
        if (!result) return 1;
        SetBusy(false);
        if (result->Failed()) {
          zui::messageBox(this, result->error, {}, MB_OK | MB_ICONERROR);
          return 1;
        }
        const NevoTermCheck& check = result->value;
        if (check.position != 0) {
          const QString text = check.error.isEmpty()
                                   ? zui::FormatText(zui::loadString(IDS_PA_TERM_INVALID), static_cast<int>(check.position))
                                   : check.error;
          zui::messageBox(this, text, {}, MB_OK | MB_ICONWARNING);
          m_term->setFocus();
          // The position counts from 1: the caret goes before the character it names.
          m_term->setCursorPosition(std::clamp(static_cast<int>(check.position) - 1, 0,
                                               static_cast<int>(m_term->text().size())));
          return 1;
        }
        TakeValues();
        return 1;
      }
      default: return 0;
    }
  } catch (const _com_error& error) {
    zui::messageBox(this, QString::fromStdU16String(error.ErrorMessage().str()), {}, MB_OK | MB_ICONERROR);
    return 1;
  }
}

// --- the administration ---------------------------------------------------------------------------

CDlgNevoProfileAdmin::CDlgNevoProfileAdmin(IZavNevoConnection* station, IZavConnection* main,
                                           const QString& kostenstelle, CStationJobs& jobs, QWidget* parent)
    : QDialog(parent), m_station(station), m_main(main), m_jobs(jobs) {
  setObjectName(QStringLiteral("DlgNevoProfileAdmin"));
  setWindowTitle(zui::loadString(IDS_PA_CAPTION));
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  m_listView = new QTreeWidget(this);
  m_listView->setObjectName(QStringLiteral("ProfileList"));
  m_listView->setRootIsDecorated(false);
  m_listView->setAllColumnsShowFocus(true);
  m_listView->setSelectionMode(QAbstractItemView::SingleSelection);
  m_listView->setHeaderLabels({zui::loadString(IDS_PA_COL_TERM), zui::loadString(IDS_PA_COL_SOURCES)});
  m_listView->header()->resizeSection(0, 250);
  m_listView->header()->resizeSection(1, 250);
  layout->addWidget(m_listView, 1);
  auto* buttons = new QHBoxLayout;
  m_insert = new QPushButton(zui::loadString(IDS_PA_INSERT), this);
  m_delete = new QPushButton(zui::loadString(IDS_PA_DELETE), this);
  m_edit = new QPushButton(zui::loadString(IDS_PA_EDIT), this);
  m_ok = new QPushButton(zui::loadString(IDS_PA_OK), this);
  m_cancel = new QPushButton(zui::loadString(IDS_PA_CANCEL), this);
  m_ok->setDefault(true);
  for (QPushButton* button : {m_insert, m_delete, m_edit}) buttons->addWidget(button);
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  layout->addLayout(buttons);
  connect(m_insert, &QPushButton::clicked, this, &CDlgNevoProfileAdmin::OnInsert);
  connect(m_delete, &QPushButton::clicked, this, &CDlgNevoProfileAdmin::OnDelete);
  connect(m_edit, &QPushButton::clicked, this, &CDlgNevoProfileAdmin::EditSelected);
  connect(m_ok, &QPushButton::clicked, this, &CDlgNevoProfileAdmin::accept);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_listView, &QTreeWidget::itemDoubleClicked, this, [this] { EditSelected(); });
  connect(m_listView, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  resize(560, 320);

  if (m_station) {
    CComPtr<IZavNevoConnection> connection = m_station;
    CComPtr<IZavConnection> root = m_main;
    m_loading = AskStation<NevoProfileLoad>(m_jobs, zui::windowId(this), WM_NEVO_PROFILES_LOADED, m_generation,
                                            [connection, root, kostenstelle] {
                                              NevoProfileLoad load;
                                              // Each call loads a fresh list from the server.
                                              Check(connection->GetNevoProfileList(&load.list));
                                              if (root) {
                                                CComPtr<IZavRechercheAgentur> agency;
                                                if (FAILED(root->GetRechercheAgentur(0, &agency)) || !agency)
                                                  Check(root->CreateRechercheAgentur(ProfileBstr(kostenstelle), &agency));
                                                load.agency = agency;
                                              }
                                              return load;
                                            });
  }
  UpdateButtons();
}

CDlgNevoProfileAdmin::~CDlgNevoProfileAdmin() { ++m_generation; }

void CDlgNevoProfileAdmin::UpdateButtons() {
  const bool ready = !m_loading && !m_saving && m_list;
  const bool selected = ready && m_listView->currentItem() && m_listView->currentItem()->isSelected();
  m_insert->setEnabled(ready && m_agency);
  m_edit->setEnabled(selected && m_agency);
  m_delete->setEnabled(selected);
  m_ok->setEnabled(!m_loading && !m_saving);
  m_listView->setEnabled(!m_loading && !m_saving);
}

void CDlgNevoProfileAdmin::SetRow(int row, IZavNevoProfile* profile) {
  QTreeWidgetItem* item = m_listView->topLevelItem(row);
  if (!item || !profile) return;
  CComBSTR term;
  profile->get_m_Suchbegriff(&term);
  item->setText(0, ProfileText(term));
  item->setText(1, NevoProfileSources(profile));
}

void CDlgNevoProfileAdmin::FillList() {
  m_listView->clear();
  LONG count = 0;
  if (m_list && SUCCEEDED(m_list->get_m_NrOfNevoProfiles(&count)))
    for (LONG i = 0; i < count; ++i) {
      CComPtr<IZavNevoProfile> profile;
      if (FAILED(m_list->get_m_NevoProfile(i, &profile)) || !profile) continue;
      auto* item = new QTreeWidgetItem(m_listView);
      item->setData(0, Qt::UserRole, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(profile.p)));
      SetRow(m_listView->topLevelItemCount() - 1, profile);
    }
  m_listView->resizeColumnToContents(1);
  if (m_listView->columnWidth(1) < 250) m_listView->setColumnWidth(1, 250);
  UpdateButtons();
}

int CDlgNevoProfileAdmin::RunProperties(CDlgNevoProfileProperties& dialog) {
  return runProperties ? runProperties(dialog) : dialog.DoModal();
}

void CDlgNevoProfileAdmin::OnInsert() {
  if (!m_list || !m_agency || m_loading || m_saving) return;
  CDlgNevoProfileProperties dialog(m_agency, m_main, m_trees, m_jobs, this);
  dialog.m_pProfileList = m_list;
  if (RunProperties(dialog) != IDOK) return;
  FillList();
  if (QTreeWidgetItem* last = m_listView->topLevelItem(m_listView->topLevelItemCount() - 1))
    m_listView->scrollToItem(last);
}

void CDlgNevoProfileAdmin::EditSelected() {
  QTreeWidgetItem* item = m_listView->currentItem();
  if (!item || !m_list || !m_agency || m_loading || m_saving) return;
  const int row = m_listView->indexOfTopLevelItem(item);
  CComPtr<IZavNevoProfile> profile;
  if (FAILED(m_list->get_m_NevoProfile(row, &profile)) || !profile) return;
  CDlgNevoProfileProperties dialog(m_agency, m_main, m_trees, m_jobs, this);
  dialog.m_pProfile = profile;
  if (RunProperties(dialog) == IDOK) {
    SetRow(row, profile);
    return;
  }
  // Cancel has given the profile its values back.
  FillList();
  if (QTreeWidgetItem* again = m_listView->topLevelItem(row)) {
    m_listView->setCurrentItem(again);
    m_listView->scrollToItem(again);
  }
  m_listView->setFocus();
}

void CDlgNevoProfileAdmin::OnDelete() {
  QTreeWidgetItem* item = m_listView->currentItem();
  if (!item || !m_list || m_loading || m_saving) return;
  const auto chosen = item->data(0, Qt::UserRole).value<quintptr>();
  try {
    // Every entry of the same object goes; the server hears of it at OK.
    LONG count = 0;
    Check(m_list->get_m_NrOfNevoProfiles(&count));
    for (LONG i = 0; i < count;) {
      CComPtr<IZavNevoProfile> profile;
      Check(m_list->get_m_NevoProfile(i, &profile));
      if (reinterpret_cast<quintptr>(profile.p) == chosen) {
        Check(m_list->DeleteProfile(i));
        --count;
      } else {
        ++i;
      }
    }
  } catch (const _com_error& error) {
    zui::messageBox(this, QString::fromStdU16String(error.ErrorMessage().str()), {}, MB_OK | MB_ICONERROR);
  }
  FillList();
}

void CDlgNevoProfileAdmin::accept() {
  if (m_loading || m_saving) return;
  if (!m_list) {
    QDialog::reject();
    return;
  }
  CComPtr<IZavNevoProfileList> list = m_list;
  CComPtr<IZavConnection> main = m_main;
  m_saving = AskStation<NevoProfileSave>(m_jobs, zui::windowId(this), WM_NEVO_PROFILES_SAVED, m_generation,
                                         [list, main] {
                                           NevoProfileSave result;
                                           const HRESULT saved = list->Save();
                                           Check(saved);
                                           result.saved = saved == S_OK;
                                           // A refusal the connection reported is in its own box
                                           // already; only one that went unreported gets the dialog's.
                                           if (!result.saved && NevoConnectionError(main).isEmpty())
                                             result.box = zui::loadString(IDS_PA_NOT_SAVED);
                                           return result;
                                         });
  UpdateButtons();
}

LRESULT CDlgNevoProfileAdmin::onAppMessage(zui::AppMessage& message) {
  if (message.message == WM_NEVO_PROFILES_LOADED) {
    StationResult<NevoProfileLoad>* result = CurrentResult<NevoProfileLoad>(message, m_generation);
    if (!result) return 1;
    m_loading = false;
    if (result->Failed()) {
      zui::messageBox(this, result->error, {}, MB_OK | MB_ICONERROR);
    } else {
      m_list = result->value.list;
      m_agency = result->value.agency;
    }
    FillList();
    return 1;
  }
  if (message.message == WM_NEVO_PROFILES_SAVED) {
    StationResult<NevoProfileSave>* result = CurrentResult<NevoProfileSave>(message, m_generation);
    if (!result) return 1;
    m_saving = false;
    UpdateButtons();
    const QString box = result->Failed() ? result->error : result->value.box;
    if (!box.isEmpty()) zui::messageBox(this, box, {}, MB_OK | MB_ICONERROR);
    if (result->Failed() || !result->value.saved) return 1; // open on the same list
    QDialog::accept();
    return 1;
  }
  return 0;
}

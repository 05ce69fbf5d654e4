/*
 * Builds the drag-and-drop options page and moves its values between the parameter store and the
 * controls. The constructor only creates the controls; the first show fills them through
 * LoadValues, and Reset uses the same method for stored or default values. Save writes only after
 * something was loaded, so a page neither shown nor reset leaves the store as it was. The
 * attachment file names go through their own dialog, apart from Save.
 */
#include "DragDrop/OptDragDrop.h"

#include "FrameSupport/DlgAttFilename.h"
#include "DragDrop/DlgDDUserOptions.h"
#include "DragDrop/DDSettings.h"

#include "Output/OutputOptions.h"
#include "app/settings/ParameterStore.h"
#include "uikit/Strings.h"
#include "utility/Registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The title's id follows from the page's value in OptionPage, so renumbering that enum also
// changes the string loaded here.
constexpr UINT kOptStringTitle = 1480 + static_cast<UINT>(OptionPage::DragDrop);
constexpr UINT kOptStringExportMode = 26176;      // "Export mode:" and its three items after it
constexpr UINT kOptStringZorb = 26180;            // "ZORB export:" and its three items after it
constexpr UINT kOptStringPreferPictures = 26184;
constexpr UINT kOptStringFileNames = 26185;
constexpr UINT kOptStringEnter = 26186;
constexpr UINT kOptStringSave = 26187;
constexpr UINT kOptStringBrowser = 26188;
constexpr UINT kOptStringAttachmentNames = 26189;
constexpr int kSaveKind = 0; // the options of saving, as the save-as dialog keeps them

// Takes the label's own id and adds the three strings after it: 26176 gives the items 26177 to
// 26179. The item's index, 0 to 2, is what Save stores, so the order of the strings is part of the
// stored meaning.
QComboBox* Combo(UINT first, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  for (UINT i = 1; i <= 3; ++i) combo->addItem(zui::loadString(first + i));
  return combo;
}
} // namespace

COptDragDrop::COptDragDrop(CParameterStore& store, bool internalMode, bool exportModeShown) : m_store(store) {
  auto* layout = new QVBoxLayout(this);
  m_userOptions = new CDlgDDUserOptions(this);
  m_userOptions->SetPopup(false);
  m_userOptions->Prepare();
  layout->addWidget(m_userOptions);
  auto* grid = new QGridLayout;
  m_exportLabel = new QLabel(zui::loadString(kOptStringExportMode), this);
  m_exportMode = Combo(kOptStringExportMode, this);
  m_exportLabel->setBuddy(m_exportMode);
  m_zorbLabel = new QLabel(zui::loadString(kOptStringZorb), this);
  m_zorbMode = Combo(kOptStringZorb, this);
  m_zorbLabel->setBuddy(m_zorbMode);
  grid->addWidget(m_exportLabel, 0, 0);
  grid->addWidget(m_exportMode, 0, 1);
  grid->addWidget(m_zorbLabel, 1, 0);
  grid->addWidget(m_zorbMode, 1, 1);
  layout->addLayout(grid);
  // A hidden mode box is still created, loaded and saved, so Save can read its index in either
  // case.
  m_exportLabel->setVisible(exportModeShown);
  m_exportMode->setVisible(exportModeShown);
  m_exportMode->setEnabled(exportModeShown);
  m_zorbLabel->setVisible(internalMode);
  m_zorbMode->setVisible(internalMode);
  m_pictureOnly = new QCheckBox(zui::loadString(kOptStringPreferPictures), this);
  layout->addWidget(m_pictureOnly);
  auto* names = new QGroupBox(zui::loadString(kOptStringFileNames), this);
  auto* namesRow = new QHBoxLayout(names);
  m_inputFilename = new QCheckBox(zui::loadString(kOptStringEnter), names);
  m_restoreFilename = new QCheckBox(zui::loadString(kOptStringSave), names);
  namesRow->addWidget(m_inputFilename);
  namesRow->addWidget(m_restoreFilename);
  namesRow->addStretch();
  layout->addWidget(names);
  m_browser = new QCheckBox(zui::loadString(kOptStringBrowser), this);
  layout->addWidget(m_browser);
  auto* attachmentNames = new QPushButton(zui::loadString(kOptStringAttachmentNames), this);
  connect(attachmentNames, &QPushButton::clicked, this, &COptDragDrop::OnAttachmentFileNames);
  layout->addWidget(attachmentNames, 0, Qt::AlignLeft);
  layout->addStretch();
}

COptDragDrop::~COptDragDrop() = default;

QString COptDragDrop::Title() { return zui::loadString(kOptStringTitle); }

void COptDragDrop::showEvent(QShowEvent* event) {
  // Loading once keeps edits not yet saved when the page is hidden and shown again.
  if (!m_loaded) LoadValues(false);
  QWidget::showEvent(event);
}

void COptDragDrop::LoadValues(bool defaultsOnly) {
  // Set here and not in showEvent, so a Reset before the first show counts as loading too: the
  // later show does not overwrite its values.
  m_loaded = true;
  m_userOptions->SetChoice(m_store.Get_DWORD(dd::kOptionUserOptions, defaultsOnly));
  m_show[0] = m_store.Get_DWORD(dd::kOptionShowTL, defaultsOnly);
  m_show[1] = m_store.Get_DWORD(dd::kOptionShowPicture, defaultsOnly);
  m_show[2] = m_store.Get_DWORD(dd::kOptionShowGraphic, defaultsOnly);
  m_userOptions->SetShowState(ShowStateOf(m_show[0], m_show[1], m_show[2]));
  m_userOptions->ApplyChoice();
  // Clamped as DWORD before the cast: a stored 7 selects the last item, index 2, and so does
  // 0xFFFFFFFF, which would otherwise become -1 and select nothing.
  m_exportMode->setCurrentIndex(static_cast<int>(std::min<DWORD>(m_store.Get_ExportModus(defaultsOnly), 2)));
  m_zorbMode->setCurrentIndex(static_cast<int>(std::min<DWORD>(m_store.Get_ExportModusZorb(defaultsOnly), 2)));
  m_pictureOnly->setChecked(m_store.Get_DWORD(dd::kOptionPictureOnly, defaultsOnly) != 0);
  m_inputFilename->setChecked(m_store.Get_DWORD(dd::kOptionInputFilename, defaultsOnly) != 0);
  m_restoreFilename->setChecked(m_store.Get_DWORD(dd::kOptionRestoreFilename, defaultsOnly) != 0);
  // The default of this one option comes from the profile entry, with 0 as its fallback, and not
  // from the store.
  const bool browser = defaultsOnly ? CRegistry::GetPrivateProfileLong(u"ZAV", u"DDPREFETCHPICTURE", 0) != 0
                                    : m_store.Get_DDAllowBrowserDrop();
  m_browser->setChecked(browser);
}

bool COptDragDrop::Save() {
  if (!m_loaded) return false;
  const int state = m_userOptions->GetShowState();
  // State 0 or 1 is one answer for all three flags. With another state m_show stays as loaded, so
  // flags 1, 0, 1 are written back as 1, 0, 1.
  if (state == 0 || state == 1)
    for (DWORD& show : m_show) show = static_cast<DWORD>(state);
  m_store.Put_DWORD(dd::kOptionUserOptions, m_userOptions->GetChoice());
  m_store.Put_DWORD(dd::kOptionShowTL, m_show[0]);
  m_store.Put_DWORD(dd::kOptionShowPicture, m_show[1]);
  m_store.Put_DWORD(dd::kOptionShowGraphic, m_show[2]);
  m_store.Put_ExportModus(static_cast<DWORD>(m_exportMode->currentIndex()));
  m_store.Put_ExportModusZorb(static_cast<DWORD>(m_zorbMode->currentIndex()));
  m_store.Put_DWORD(dd::kOptionPictureOnly, m_pictureOnly->isChecked() ? 1 : 0);
  m_store.Put_DWORD(dd::kOptionInputFilename, m_inputFilename->isChecked() ? 1 : 0);
  m_store.Put_DWORD(dd::kOptionRestoreFilename, m_restoreFilename->isChecked() ? 1 : 0);
  m_store.Put_DWORD(dd::kOptionAllowBrowserDrop, m_browser->isChecked() ? 1 : 0);
  // A name remembered for drop files is forgotten with "save" off.
  if (!m_restoreFilename->isChecked()) m_store.Put_String(dd::kStringOptionUserFileName, CString());
  DDSettingsChanged(); // the next drag reads them anew
  return true;
}

// A nonzero flag shows the defaults, 0 the stored values again; the store itself changes only with
// Save.
bool COptDragDrop::Reset(int flag) {
  LoadValues(flag != 0);
  return true;
}

void COptDragDrop::OnAttachmentFileNames() {
  // The dialog edits this local copy through the pointer, so closing it without accepting drops
  // the changes.
  COutputOptions options;
  m_store.Get_SaveOptions(kSaveKind, options);
  m_store.Get_SaveFields(options);
  CDlgAttFilename dialog(&options, this);
  // Stored at once: the sheet's Cancel does not take the names back.
  if (dialog.exec() == QDialog::Accepted) m_store.Put_SaveFields(options);
}

#include "FrameSupport/OutputOptions.h"

#include "FrameManager/AppServices.h"
#include "FrameSupport/DlgAttFilename.h"
#include "FrameSupport/ZavFileDlg.h"
#include "uikit/Strings.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr UINT IDS_SAVE_AREA = 689;
constexpr UINT IDS_ATTACHMENT_NAMES = 26189; // "Dateinamen für Anh&änge..."
struct ChoiceInfo {
  DWORD part;
  UINT id;
};
constexpr ChoiceInfo kChoices[] = {{kPartMessage, CFileOptionsDlg::IDC_CHOICE_MESSAGE},
                                   {kPartTitleList, CFileOptionsDlg::IDC_CHOICE_TITLES},
                                   {kPartHitMessages, CFileOptionsDlg::IDC_CHOICE_HITS},
                                   {kPartVisualisation, CFileOptionsDlg::IDC_CHOICE_VISUALISATION},
                                   {kPartEntities, CFileOptionsDlg::IDC_CHOICE_ENTITIES}};
} // namespace

CFileOptionsDlg::CFileOptionsDlg(CZavFileDlg* dialog, DWORD offered, const COutputOptions& defaults)
    : m_dialog(dialog), m_options(defaults) {
  auto* layout = new QVBoxLayout(this);
  m_area = new QGroupBox(zui::loadString(IDS_SAVE_AREA), this);
  m_area->setProperty("controlId", IDC_SAVE_AREA);
  auto* choices = new QVBoxLayout(m_area);
  for (const ChoiceInfo& info : kChoices) {
    if (!(offered & info.part)) continue;
    auto* box = new QCheckBox(zui::loadString(info.id), m_area);
    box->setProperty("controlId", info.id);
    box->setObjectName(QStringLiteral("OutputPart%1").arg(info.part));
    box->setChecked(defaults.parts & info.part);
    connect(box, &QCheckBox::toggled, this, [this] { OnChoiceChanged(); });
    choices->addWidget(box);
    m_choices[info.part] = box;
  }
  layout->addWidget(m_area);
  m_formatLabel = new QLabel(this);
  layout->addWidget(m_formatLabel);
  // Only a save run writes attachment files, so printing offers no names.
  if (m_dialog) {
    auto* names = new QPushButton(zui::loadString(IDS_ATTACHMENT_NAMES), this);
    names->setProperty("controlId", IDC_ATTACHMENT_NAMES);
    connect(names, &QPushButton::clicked, this, [this] { OnAttachmentNames(); });
    layout->addWidget(names, 0, Qt::AlignLeft);
  }
}

void CFileOptionsDlg::OnAttachmentNames() {
  COutputOptions fields = m_options;
  AppServices().GetSaveFields(fields);
  CDlgAttFilename dialog(&fields, this);
  const int answer = runDialog ? runDialog(dialog) : dialog.exec();
  if (answer != QDialog::Accepted) return;
  AppServices().PutSaveFields(fields);
  m_options.FileFields = fields.FileFields;
  m_options.AttTitleLength = fields.AttTitleLength;
}

QCheckBox* CFileOptionsDlg::Choice(DWORD part) const {
  auto it = m_choices.find(part);
  return it != m_choices.end() ? it->second : nullptr;
}

void CFileOptionsDlg::SetFormat(int format) {
  m_format = format >= kFormatRtf && format <= kFormatDocx ? format : kFormatNone;
  m_formatLabel->setProperty("format", m_format);
}

void CFileOptionsDlg::OnChoiceChanged() {
  bool any = false;
  for (auto [part, box] : m_choices) any = any || box->isChecked();
  if (m_dialog) {
    m_dialog->EnableOk(any);
    m_dialog->IsNameChanged();
  }
}

COutputOptions CFileOptionsDlg::GetOutputOptions(bool storeAsDefaults) {
  DWORD parts = 0;
  for (auto [part, box] : m_choices)
    if (box->isChecked()) parts |= part;
  m_options.parts = parts;
  (void)storeAsDefaults; // the output area keeps the defaults
  return m_options;
}

/*
 * Runs a save-as dialog on Qt's own file dialog, with the output options pane in a scroll area
 * below the file widgets. The chosen filter's position drives both the default suffix and the
 * format handed to the pane. On accept, the pane's choice and the target path become one options
 * object, which is copied to the caller and shown to the output writers, who can keep the dialog
 * open. DoModal then stores folder and extension, and the next constructor reads them back.
 */
#include "FrameSupport/ZavFileDlg.h"

#include "FrameManager/AppServices.h"
#include "FrameManager/FrameServices.h"
#include "FrameSupport/FileOptionsRules.h"
#include "FrameSupport/OptionsPaneFit.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

namespace {

// "Text (*.txt)|*.txt|Rich Text (*.rtf)|*.rtf||" → the Qt filters and their extensions.
void ParseFilter(const QString& filter, QStringList& names, QStringList& extensions) {
  // Labels and patterns alternate. The closing "||" yields an empty label, which ends the loop.
  const QStringList parts = filter.split(QLatin1Char('|'));
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    QString pattern = parts[i + 1];
    QString name = parts[i];
    if (!name.contains(pattern)) name += QStringLiteral(" (%1)").arg(pattern);
    names << name;
    // Takes the text after the last dot, so "*.txt" gives "txt". Both lists grow together and
    // share one index.
    extensions << pattern.section(QLatin1Char('.'), -1);
  }
}

// Returns a fixed 1-based filter position, not one looked up in the filter text; 0 leaves the
// dialog's initial filter selected.
int StartEntryOf(const QString& extension) {
  if (extension == QLatin1String("rtf")) return 1;
  if (extension == QLatin1String("txt")) return 2;
  if (extension == QLatin1String("html")) return 3;
  if (extension == QLatin1String("docx")) return 4;
  return 0;
}

} // namespace

CZavFileDlg::CZavFileDlg(const QString& defaultName, DWORD partsOffered, COutputOptions& callerOptions,
                         const COutputPanes* outputPanes, const QString& defaultExtension, const QString& filter,
                         QWidget* parent)
    : QFileDialog(parent), m_options(callerOptions), m_outputPanes(outputPanes), m_callerOptions(callerOptions),
      m_defaultName(defaultName) {
  // The code below adds to the dialog's grid layout and searches its child widgets, which needs
  // Qt's widget-based dialog rather than the platform's.
  setOption(QFileDialog::DontUseNativeDialog);
  // As the program always did: an existing file is replaced without a question
  // (the output writers check their targets themselves).
  setOption(QFileDialog::DontConfirmOverwrite);
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  setSizeGripEnabled(true);
  QStringList names, extensions;
  ParseFilter(filter, names, extensions);
  setNameFilters(names);
  setProperty("extensions", extensions);
  setDefaultSuffix(defaultExtension);
  IFrameServices& settings = FrameServices();
  const QString folder = settings.GetString(kStringDirLastSaved);
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) setDirectory(folder);
  selectFile(defaultName);
  // A stored "txt" gives 2 and so picks names[1] and extensions[1]. The upper bound guards against
  // a filter with fewer entries.
  const int start = StartEntryOf(settings.GetString(kStringSaveFileExt));
  if (start >= 1 && start <= names.size()) {
    selectNameFilter(names[start - 1]);
    setDefaultSuffix(extensions[start - 1]);
  }
  const bool kiv = settings.GetEdition() == QLatin1String("Kiv");
  // Indexed by filter position minus one; only the third slot depends on the edition.
  m_formats = {kFormatRtf, kFormatTxt, kiv ? kFormatHtml : kFormatDocx, kFormatDocx};
  // The pane offers the areas the panes can write and opens on the caller's choice.
  COutputOptions offer = callerOptions;
  offer.SPOption = partsOffered;
  m_pane = new CFileOptionsDlg(this, callerOptions.parts, offer);
  connect(this, &QFileDialog::filterSelected, this, [this] { OnTypeChange(); });
  OnInitDialog();
}

CZavFileDlg::~CZavFileDlg() = default;

void CZavFileDlg::OnInitDialog() {
  m_area = new QScrollArea(this);
  m_area->setFrameShape(QFrame::NoFrame);
  m_area->setWidgetResizable(true);
  m_area->setWidget(m_pane);
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) grid->addWidget(m_area, grid->rowCount(), 0, 1, grid->columnCount());
  m_fit = new COptionsPaneFit(this, m_area, m_pane);
  m_fit->Fit(COptionsPaneFit::AvailableFor(this));
  // Gives the pane its first format directly; later ones arrive through OnTypeChange.
  m_pane->SetFileFormat(FormatOfType(GetTypeIndex()));
}

void CZavFileDlg::LayoutOptionsPane(int availableHeight) { m_fit->Fit({m_fit->availableSize().width(), availableHeight}); }

// 1-based; a filter that is not found gives -1 + 1 = 0, which FormatOfType turns into kFormatNone.
int CZavFileDlg::GetTypeIndex() const { return static_cast<int>(nameFilters().indexOf(selectedNameFilter())) + 1; }

int CZavFileDlg::FormatOfType(int index) const { return index >= 1 && index <= 4 ? m_formats[index - 1] : kFormatNone; }

void CZavFileDlg::OnTypeChange() {
  const int index = GetTypeIndex();
  const QStringList extensions = property("extensions").toStringList();
  if (index >= 1 && index <= extensions.size()) setDefaultSuffix(extensions[index - 1]);
  m_pane->SetFileFormat(FormatOfType(index));
}

void CZavFileDlg::EnableOk(bool enable) {
  if (auto* box = findChild<QDialogButtonBox*>())
    if (QPushButton* ok = box->button(QDialogButtonBox::Save) ? box->button(QDialogButtonBox::Save)
                                                               : box->button(QDialogButtonBox::Open))
      ok->setEnabled(enable);
}

// Judges the typed text against the last proposal in m_defaultName and the current suffix.
bool CZavFileDlg::IsNameChanged() const {
  const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  return fileoptions::IsOwnName(edit ? edit->text() : QString(), defaultSuffix(), m_defaultName);
}

void CZavFileDlg::ProposeName(const QString& name) {
  // A name the user typed stays; only the last proposal gives way.
  const bool own = IsNameChanged();
  // Must follow the IsNameChanged call, which compares with the old proposal; assigned earlier, an
  // untouched name would be measured against the new one.
  m_defaultName = name;
  if (own || name.isEmpty()) return;
  if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) edit->setText(name);
  else selectFile(name);
}

QString CZavFileDlg::ChosenExtension() const {
  const QStringList files = selectedFiles();
  return files.isEmpty() ? QString() : QFileInfo(files.front()).suffix();
}

COutputOptions CZavFileDlg::GetOutputOptions(bool storeAsDefaults) {
  if (!m_pane) return m_options;
  m_options = m_pane->GetOutputOptions(storeAsDefaults);
  const QStringList files = selectedFiles();
  const QString path = files.isEmpty() ? QString() : files.front();
  const int slash = path.lastIndexOf(QLatin1Char('/'));
  const QString folder = slash >= 0 ? path.left(slash + 1) : QString();
  const QString extension = ChosenExtension();
  // Only the base name is transformed. "/docs/report.v2.rtf" splits into "/docs/", "report.v2" and
  // "rtf", since completeBaseName cuts at the last dot.
  m_options.targetPath =
      folder + AppServices().TransformFileName(QFileInfo(path).completeBaseName()) + QLatin1Char('.') + extension;
  m_options.formats = QStringList{extension};
  return m_options;
}

void CZavFileDlg::accept() {
  if (m_pane && !m_pane->SaveAllowed()) return; // the area does not suit the file type
  const COutputTarget target(GetOutputOptions(true));
  // The caller receives the choice before the writers are asked, so a refusal does not undo this
  // copy.
  m_callerOptions.CopyChoicesFrom(target.Options());
  bool refuse = false;
  if (m_outputPanes) {
    // The call stands left of ||, so an earlier refusal never skips a writer. With flags 5 (4 + 1)
    // both are asked, and each can tell the user its reason.
    if ((target.Flags() & 4) && m_outputPanes->listWriter) refuse = m_outputPanes->listWriter->RefusesTarget(target) || refuse;
    if ((target.Flags() & 1) && m_outputPanes->textWriter) refuse = m_outputPanes->textWriter->RefusesTarget(target) || refuse;
  }
  if (refuse) return; // the dialog stays open with the name as typed
  QFileDialog::accept();
}

int CZavFileDlg::DoModal() {
  if (exec() != QDialog::Accepted) return IDCANCEL;
  IFrameServices& settings = FrameServices();
  // Lower case because StartEntryOf compares exactly: "TXT" is stored as "txt" and found as entry
  // 2 next time.
  settings.PutString(kStringSaveFileExt, ChosenExtension().toLower());
  const QString path = selectedFiles().value(0);
  settings.PutString(kStringDirLastSaved, QFileInfo(path).absolutePath());
  return IDOK;
}

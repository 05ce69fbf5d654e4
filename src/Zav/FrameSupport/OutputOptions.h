#pragma once
// What the save-as dialog adds to the output's options and targets: the
// writers of the output panes that may refuse a target, and the options pane
// shown inside the file dialog (and the print dialog).
#ifndef Q_MOC_RUN // these use C++20 that moc cannot read; moc needs nothing of them
#include "Output/OutputOptions.h"
#include "Output/OutputTarget.h"
#endif
#include "uikit/Geometry.h"
#include "uikit/WinDefs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <vector>

// A pane that writes part of the output and may refuse a target.
class IOutputWriter {
 public:
  virtual ~IOutputWriter() = default;
  // True when the writer cannot write to this target (it tells the user why).
  virtual bool RefusesTarget(const COutputTarget& target) = 0;
};

// The writers of the main view's output panes.
struct COutputPanes {
  IOutputWriter* listWriter = nullptr;
  IOutputWriter* textWriter = nullptr;
};

class CZavFileDlg;
class QDialog;

// The options pane of the save-as dialog: what is to be written, among the
// parts offered, and the format of the chosen file type.
class CFileOptionsDlg : public QWidget {
  Q_OBJECT
 public:
  // Controls of the choices and of the saving area.
  static constexpr UINT IDC_SAVE_AREA = 1595;
  static constexpr UINT IDC_CHOICE_MESSAGE = 1268;
  static constexpr UINT IDC_CHOICE_TITLES = 1269;
  static constexpr UINT IDC_CHOICE_HITS = 1271;
  static constexpr UINT IDC_CHOICE_VISUALISATION = 1272;
  static constexpr UINT IDC_CHOICE_ENTITIES = 1273;
  static constexpr UINT IDC_ATTACHMENT_NAMES = 1284;

  CFileOptionsDlg(CZavFileDlg* dialog, DWORD offered, const COutputOptions& defaults);
  void SetFormat(int format);
  int GetFormat() const { return m_format; }
  COutputOptions GetOutputOptions(bool storeAsDefaults);
  QGroupBox* SaveArea() const { return m_area; }
  QCheckBox* Choice(DWORD part) const;
  // Opens the attachment file-name dialog on the stored parts; they are
  // stored again, and used by this run, after OK. Hooked by tests.
  void OnAttachmentNames();
  std::function<int(QDialog&)> runDialog;

 private:
  void OnChoiceChanged();

  CZavFileDlg* m_dialog;
  COutputOptions m_options;
  QGroupBox* m_area;
  std::map<DWORD, QCheckBox*> m_choices;
  QLabel* m_formatLabel;
  int m_format = kFormatNone;
};

#pragma once
// The save-as dialog of the views: Qt's file dialog with the program's output
// options pane below its own controls. On OK it hands its caller the user's
// choices, the target path and the format, and remembers the file type and
// folder for the next save.
#include "FrameSupport/OutputOptions.h"
#include "uikit/WinDefs.h"

#include <QFileDialog>
#include <QScrollArea>

#include <array>

class COptionsPaneFit;

class CZavFileDlg : public QFileDialog {
  Q_OBJECT
 public:
  // filter: the file types in the class library's form "Text (*.txt)|*.txt|…||".
  CZavFileDlg(const QString& defaultName, DWORD partsOffered, COutputOptions& callerOptions,
              const COutputPanes* outputPanes, const QString& defaultExtension, const QString& filter,
              QWidget* parent = nullptr);
  ~CZavFileDlg() override;

  // IDOK (1) or IDCANCEL (2).
  int DoModal();
  COutputOptions GetOutputOptions(bool storeAsDefaults);
  void EnableOk(bool enable);
  // True when the file name field holds a name of the user's own.
  bool IsNameChanged() const;
  // The options pane's proposal: it fills the field unless the user typed a name.
  void ProposeName(const QString& name);
  // The 1-based entry of the file-type list and the format that belongs to it.
  int GetTypeIndex() const;
  int FormatOfType(int index) const;
  CFileOptionsDlg* GetOptionsPane() const { return m_pane; }
  QScrollArea* GetOptionsArea() const { return m_area; }
  COptionsPaneFit* GetOptionsFit() const { return m_fit; }
  // Places the options pane below the dialog's controls; a screen of this
  // height that cannot hold both gives the pane a vertical scroll bar.
  void LayoutOptionsPane(int availableHeight);

 public slots:
  void accept() override;

 private:
  void OnInitDialog();
  void OnTypeChange();
  QString ChosenExtension() const;

  CFileOptionsDlg* m_pane = nullptr;
  QScrollArea* m_area = nullptr;
  COptionsPaneFit* m_fit = nullptr; // the dialog's child
  COutputOptions m_options;
  const COutputPanes* m_outputPanes;
  COutputOptions& m_callerOptions;
  std::array<int, 4> m_formats{};
  QString m_defaultName;
};

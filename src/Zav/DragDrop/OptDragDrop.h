#pragma once
// The drag-and-drop page of the options dialog: the user options as the
// defaults of every drag (with whether a drag asks them), the export modes,
// "prefer pictures", whether drop files are named by the user and the name
// remembered, the browser as target, and the attachment file names, which
// its button edits and stores at once.
#include "FrameSupport/OptionPages.h"

#include <memory>

class CParameterStore;
class CDlgDDUserOptions;
class QCheckBox;
class QComboBox;
class QLabel;

class COptDragDrop : public QWidget, public IOptionPage {
  Q_OBJECT
 public:
  // internalMode shows the ZORB export; the export mode shows with [USERTYPE] EXPORTMODE.
  COptDragDrop(CParameterStore& store, bool internalMode, bool exportModeShown);
  ~COptDragDrop() override;

  QWidget* Widget() override { return this; }
  QString Title() override;
  bool Save() override;
  bool Reset(int flag) override;

  void LoadValues(bool defaultsOnly);
  void OnAttachmentFileNames();

  CDlgDDUserOptions* UserOptions() const { return m_userOptions; }
  QCheckBox* PictureOnly() const { return m_pictureOnly; }
  QCheckBox* InputFilename() const { return m_inputFilename; }
  QCheckBox* RestoreFilename() const { return m_restoreFilename; }
  QCheckBox* BrowserDrop() const { return m_browser; }
  QComboBox* ExportMode() const { return m_exportMode; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  CParameterStore& m_store;
  bool m_loaded = false;
  DWORD m_show[3] = {1, 1, 1}; // options 76-78 as loaded
  CDlgDDUserOptions* m_userOptions = nullptr;
  QLabel* m_exportLabel = nullptr;
  QComboBox* m_exportMode = nullptr;
  QLabel* m_zorbLabel = nullptr;
  QComboBox* m_zorbMode = nullptr;
  QCheckBox* m_pictureOnly = nullptr;
  QCheckBox* m_inputFilename = nullptr;
  QCheckBox* m_restoreFilename = nullptr;
  QCheckBox* m_browser = nullptr;
};

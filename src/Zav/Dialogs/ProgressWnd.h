#pragma once
// The program's one progress window: a two-part text over a main bar, an
// optional sub-step row with its own bar, an optional "close automatically"
// check box and the buttons Open file, Open folder and Cancel. Long
// operations on the user-interface thread write their progress into it and
// ask it after each item whether the user cancelled; every update lets the
// window's events through, and while it is shown it keeps input away from the
// other windows (no second operation starts meanwhile, no nested loop runs).
#include "Output/OutputServices.h"
#include "app/desktop/AppWindows.h"
#include "uikit/WinDefs.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <functional>

class CProgressWnd : public QDialog, public IOutputProgress {
  Q_OBJECT
 public:
  static constexpr UINT IDC_TEXT = 1026, IDC_TEXT2 = 1033, IDC_MAIN_BAR = 1027, IDC_SUB_TEXT = 1031,
                        IDC_SUB_BAR = 1029, IDC_AUTO_CLOSE = 1349, IDC_OPEN_FILE = 1347, IDC_OPEN_FOLDER = 1348;
  // The end marker of the yes/no options: no option is bound.
  static constexpr int kNoOption = 142;

  explicit CProgressWnd(QWidget* parent = nullptr);

  // What Cancel and the open buttons do beyond the window (the application's part).
  std::function<void()> cancelOperation; // stops the server operation that runs
  std::function<void()> hideProgress;    // hides the window (default: hide())

  void Start(const QString& caption, bool showButtons, bool cancelOperation);
  void SetCaption(const QString& caption);
  void SetText(const QString& text);
  void SetTextFormat(UINT formatId, const QString& argument);
  void SetTextFormat(UINT formatId, const QString& argument, int pos);
  void SetText2(const QString& text);
  void SetText2(const QString& text, int pos);
  void SetTexts(const QString& first, const QString& second, int pos);
  void SetProgress(UINT format1, const QString& argument1, UINT format2, const QString& argument2, int pos);
  void SetPos(int pos);
  // Shows the sub-step row when the text is not empty or pos is not 0.
  void SetSubProgress(const QString& text, int pos);
  void SetCancelText(const QString& text);
  void SetAutoCloseOption(int optionId, bool show);
  // The done state of a written file: the display's lines and bars, Open
  // file and Open folder for its file and folder, the button closing.
  void ShowFile(const ProgressFileTexts& display);
  bool IsCancelled(bool pumpAll);
  bool PumpAndCheckCancelled();
  void PumpMessages();
  int SetCancelled(int flag);

  // ----- IOutputProgress -----
  bool IsCancelled() override { return IsCancelled(true); }
  bool CancelPressed() const override { return m_bCancelled != 0; }
  void SetTextAndPosition(const QString& text, int position) override { SetTextFormat(0, text, position); }
  bool ShowsFile() const override { return m_bShowsFile; }
  // The file line is the sub-step row under the file's name and folder.
  void SetFileTextAndPosition(const QString& text, int position) override { SetSubProgress(text, position); }

  int m_bCancelled = 0;
  bool m_bShowButtons = true;
  bool m_bAdjustLayout = true;
  bool m_bCancelOperation = true;
  QString m_strFilePath, m_strFolderPath;
  int m_nAutoCloseOption = kNoOption;
  bool m_bShowsFile = false; // in the file-copy display since ShowFile, until the next Start

  QLabel* Text() const { return m_stcText; }
  QLabel* Text2() const { return m_stcText2; }
  QProgressBar* MainBar() const { return m_prgMain; }
  QProgressBar* SubBar() const { return m_prgSub; }
  QLabel* SubText() const { return m_stcSubText; }
  QCheckBox* AutoClose() const { return m_chkAutoClose; }
  QPushButton* CancelButton() const { return m_btnCancel; }
  QPushButton* OpenFileButton() const { return m_btnOpenFile; }
  QPushButton* OpenFolderButton() const { return m_btnOpenFolder; }

 public slots:
  void reject() override; // Esc, the close box and Cancel

 private:
  void OnCancel();
  void OnOpen(const QString& path);
  void OnAutoClose();
  void SetLowestEdge(int bottom);

  QLabel* m_stcText;
  QLabel* m_stcText2;
  QProgressBar* m_prgMain;
  QLabel* m_stcSubText;
  QProgressBar* m_prgSub;
  QCheckBox* m_chkAutoClose;
  QPushButton* m_btnOpenFile;
  QPushButton* m_btnOpenFolder;
  QPushButton* m_btnCancel;
  QRect m_rcCancel, m_rcSubProgress, m_rcAutoClose;
};

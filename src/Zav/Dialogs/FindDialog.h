#pragma once
// The modeless find dialog of the main frame (find only, no replace): the
// text, whole word, match case and the direction. Each press of "Find Next"
// and the closing are reported through findReplace(); the receiver reads
// the dialog's state as it stands at that moment.
#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CFindDialog : public QDialog {
  Q_OBJECT
 public:
  // The flags of the find events, as they are stored with the find text.
  static constexpr int FR_DOWN = 0x1;
  static constexpr int FR_WHOLEWORD = 0x2;
  static constexpr int FR_MATCHCASE = 0x4;
  static constexpr int FR_FINDNEXT = 0x8;
  static constexpr int FR_DIALOGTERM = 0x40;

  // The dialog starts with the text and flags; owner is the window it
  // searches in (the pane that was active when it opened).
  CFindDialog(const QString& text, int flags, QWidget* owner, QWidget* parent);

  QString GetFindString() const;
  bool SearchDown() const { return Flags() & FR_DOWN; }
  bool MatchCase() const { return Flags() & FR_MATCHCASE; }
  bool MatchWholeWord() const { return Flags() & FR_WHOLEWORD; }
  bool FindNext() const { return m_event & FR_FINDNEXT; }
  bool IsTerminating() const { return m_event & FR_DIALOGTERM; }
  // Direction, word and case, and the event being reported.
  int Flags() const;
  QWidget* CustomData() const { return m_owner; }

 signals:
  void findReplace(CFindDialog* dialog);

 protected:
  void done(int result) override;

 private:
  void Report(int event);

  QLineEdit* m_text = nullptr;
  QCheckBox* m_wholeWord = nullptr;
  QCheckBox* m_matchCase = nullptr;
  QRadioButton* m_up = nullptr;
  QRadioButton* m_down = nullptr;
  QPushButton* m_findNext = nullptr;
  QPointer<QWidget> m_owner;
  int m_event = 0;
  bool m_terminated = false;
};

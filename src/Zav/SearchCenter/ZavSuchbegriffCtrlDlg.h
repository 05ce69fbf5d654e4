#pragma once
// The search-term entry: the one-line and the multi-line edit (one shown at
// a time, by the line count), the button that empties the input, the button
// that drops down the earlier searches with their hit counts, and the
// suggestion box. It reports changes to its parent by messages (sent, wParam
// the entry) and offers the text-input interface of the term tools.
#include "Controls/buttons/Buttons.h"
#include "SearchCenter/SBEdit.h"
#include "SearchCenter/SBSucherfolgComboBox.h"
#include "SearchControls/SearchTermBox.h"
#include "SearchControls/SelectionColors.h"
#include "SearchControls/ZavTextInputCtrl.h"
#include "uikit/AppMessage.h"
#include "uikit/Commands.h"

class CZavSuchbegriffCtrlDlg : public CSearchTermBox, public CZavTextInputCtrl, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  static constexpr UINT kClearButtonId = 1305;
  static constexpr UINT kHistoryButtonId = 1324;
  static constexpr UINT kOneLineEditId = 1280;
  static constexpr UINT kMultiLineEditId = 1328;
  static constexpr int kMaxTextLength = 4000;

  explicit CZavSuchbegriffCtrlDlg(QWidget* parent);
  ~CZavSuchbegriffCtrlDlg() override;

  // The text, made one line; the edit shows the cleaned text too (without a change message).
  QString GetSuchbegriff() override;
  // Empties the input; a text that is not empty goes in with a change message.
  void SetSuchbegriff(const QString& text) override;
  int GetLineCount() const { return m_lineCount; }
  // A new count switches the edits and tells the parent (lParam the former count).
  void SetLineCount(int lines);
  // The height n lines need (n <= 0: the current count).
  int GetHeightForLines(int lines) const;
  bool IsFramed() const { return m_framed; }
  void SetFramed(bool framed) override;
  // True when any colour changed.
  bool SetColors(COLORREF background, COLORREF text, const SelectionColors& selection, COLORREF frame) override;
  void SetEditSel(int start, int end) override;
  void SetEditFocus() override;
  // The edit commands (copy, cut, paste, select all, undo) while the edit has the focus.
  void OnUpdateEditCommand(zui::CmdUI* ui);
  bool OnEditCommand(UINT id);
  // The user confirms: an open suggestion list's selected entry becomes the
  // text; true then (the owner does not search yet).
  bool CommitSuggestion();

  // ----- the earlier searches -----
  int AddPreviousSearch(const QString& label, int hitCount);
  void SelectPreviousSearch(int index);
  int GetSelectedPreviousSearch() const;
  QString GetPreviousSearchText(int index) const;

  // ----- CZavTextInputCtrl -----
  QString GetTermAtCaret(int& start, int& end) override;
  void ReplaceTerm(int start, int end, const QString& text) override;
  void AppendTerm(const QString& text) override;
  QPoint GetCaretScreenPos() override;
  QWidget* GetInputWindow() override { return CurrentEdit(); }

  LRESULT onAppMessage(zui::AppMessage& message) override;

  // ----- parts (the pane, the main frame and tests) -----
  QWidget* CurrentEdit() const override;
  CSBEditExpanded* OneLineEdit() const { return m_oneLine; }
  CSBEditExpandedMultiLine* MultiLineEdit() const { return m_multiLine; }
  CZavButton* ClearButton() const { return m_clear; }
  CZavButton* HistoryButton() const { return m_historyButton; }
  CSBSucherfolgComboBox* HistoryList() const { return m_history; }
  CSBComboBoxExpanded* SuggestionBox() const { return m_suggestions; }
  int OneLineHeight() const { return m_oneLineHeight; }
  int LineHeight() const { return m_lineHeight; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  template <class Work>
  auto WithEdit(Work&& work) const;
  QString EditText() const;
  void SwitchEdits();
  void Layout();
  void UpdateClearButton();
  void UpdateHistoryButton();
  void OnClear();
  void OnHistoryButton();
  void OnTextChanged();
  LRESULT SendToParent(UINT message, LPARAM lParam = 0);

  CSBEditExpanded* m_oneLine;
  CSBEditExpandedMultiLine* m_multiLine;
  CZavButton* m_clear;
  CZavButton* m_historyButton;
  CSBSucherfolgComboBox* m_history;
  CSBComboBoxExpanded* m_suggestions;
  COLORREF m_background;
  COLORREF m_text;
  COLORREF m_frame;
  SelectionColors m_selection;
  int m_lineCount = 1;
  bool m_framed = false;
  int m_oneLineHeight = 0;
  int m_lineHeight = 0;
  bool m_notify = true;
};

#pragma once
// One condition of an expert search: a database field, an operator and a
// value. The input depends on the field's type: from/to edits, from/to value
// lists, an operator with a value, a free text with the fuzzy box, one value
// of a list, several values of a list, or codes in a check tree (embedded,
// or behind a button that opens it as a popup). The row turns conditions
// ("RANGE" bounds and "CHOICE" codes joined by "|") into what its inputs
// show and reads them back; it reports each user change to its parent.
#include "Controls/edits/XPEdit.h"
#include "Controls/edits/ZavComboBox.h"
#include "SearchCenter/Expert/ExpertCondition.h"
#include "SearchCenter/SBEdit.h"
#include "SearchControls/ZavTextInputCtrl.h"
#include "uikit/AppMessage.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include <map>
#include <memory>

class CDlgExpertCheckList;

// Messages to the parent; wParam the row.
constexpr UINT WM_EXPERTROW_FIELDCHANGING = 0xA0C9;
constexpr UINT WM_EXPERTROW_FIELDCHANGED = 0xA0CA;
constexpr UINT WM_EXPERTROW_TEXTCHANGED = 0xA0CB;
constexpr UINT WM_EXPERTROW_RELATEDTERMS = 0xA0CC;
constexpr UINT WM_EXPERTROW_FOCUSRELATED = 0xA0CD;
constexpr UINT WM_EXPERTROW_VALUECHANGED = 0xA267;
constexpr UINT WM_EXPERTROW_RANGECHANGED = 0xA269;
// Commands of the expert pane (WM_COMMAND, wParam the id): the related
// search terms and the synonyms of the word last seen at the caret.
constexpr UINT kIdCaretRelatedTerms = 1091;
constexpr UINT kIdCaretSynonyms = 1092;

class CZavExpertenCtrlDlg : public QWidget, public IExpertRow, public CZavTextInputCtrl, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  explicit CZavExpertenCtrlDlg(QWidget* parent = nullptr);
  ~CZavExpertenCtrlDlg() override;

  void SetColors(COLORREF background, COLORREF text, COLORREF frame);
  int GetMode() const { return m_mode; }
  void SetMode(int mode) { m_mode = mode; }
  // Row kind of the expert pane: 1 a text row, 2 a choice row (the field chooser shows in both).
  void SetRowKind(int kind) { m_rowKind = kind; }
  int GetRowKind() const { return m_rowKind; }
  void SetFieldChooser(bool on);
  bool IsFramed() const { return m_framed; }
  void SetFramed(bool framed);
  void SetConfigureMode(bool on);
  void SetTypeMapping(int from, int to) { m_typeMap[from] = to; }
  void ClearTypeMapping() { m_typeMap.clear(); }
  void SetPlaceholders(const QString& first, const QString& second);
  // What a row without a field shows: kinds for type 8 (a text row) and 9 (a choice row).
  void SetEmptyKinds(int forText, int forChoice);
  // The field's name over its input instead of under it.
  void SetCaptionAbove(bool on);
  bool IsCaptionAbove() const { return m_captionAbove; }
  // The colours of chosen values, with and without the focus.
  void SetSelectionColors(COLORREF text, COLORREF background, COLORREF textNoFocus, COLORREF backgroundNoFocus);
  // The input kind the row shows (its type, an empty row's substitute).
  int DisplayKind() const;
  void SetShowCounts(bool on) { m_showCounts = on; }
  bool HasMultipleValues() const;
  QString GetFieldName() const;
  int FieldType() const { return m_type; }

  // ----- IExpertRow -----
  bool RowExists() const override { return true; }
  void SetFields(const FieldList& fields) override;
  void SetCondition(const ExpertCondition& condition) override;
  ExpertCondition GetCondition() override;
  QString GetFieldCode() override;

  // ----- CZavTextInputCtrl (the text edit of a text field) -----
  QString GetTermAtCaret(int& start, int& end) override;
  void ReplaceTerm(int start, int end, const QString& text) override;
  void AppendTerm(const QString& text) override;
  QPoint GetCaretScreenPos() override;
  QWidget* GetInputWindow() override;

  bool CanEditCommand(UINT id) const;
  bool RunEditCommand(UINT id);

  LRESULT onAppMessage(zui::AppMessage& message) override;

  // The inputs, for the pane and tests.
  QComboBox* FieldChooser() const { return m_chooser; }
  QLineEdit* TextEdit() const { return m_text; }
  QCheckBox* FuzzyBox() const { return m_fuzzy; }
  QLineEdit* FromEdit() const { return m_from; }
  QLineEdit* ToEdit() const { return m_to; }
  CZavComboBox* FromCombo() const { return m_fromCombo; }
  CZavComboBox* ToCombo() const { return m_toCombo; }
  CZavComboBox* ValueCombo() const { return m_valueCombo; }
  QListWidget* ValueList() const { return m_list; }
  CDlgExpertCheckList* CheckTree() const { return m_tree; }
  QPushButton* ChooseButton() const { return m_button; }
  // Opens the popup of the check tree (type 10's button); tests answer it through the hook.
  void OpenCodeChooser();
  static void SetPopupHook(std::function<int(CDlgExpertCheckList&)> hook);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LoadField();
  void ShowValue();
  void Layout();
  void HideInputs();
  void OnChooserPicked(int index);
  void SelectCode(CZavComboBox* combo, const QString& code);
  void SelectValue(QComboBox* combo, const QString& value);
  void TickCodes(const QStringList& codes);
  // The codes of a department choice as the tree ticks them (the "META" codes split off).
  QStringList DepartmentCodes(const QStringList& codes) const;
  QString TreeSummary() const;
  void Send(UINT message, WPARAM wParam);

  ExpertCondition m_condition;
  int m_mode = 1;
  int m_rowKind = 1;
  int m_type = 8;
  bool m_chooserMode = true;
  bool m_framed = false;
  bool m_configure = false;
  bool m_showCounts = false;
  bool m_captionAbove = false;
  int m_emptyTextKind = 4;
  int m_emptyChoiceKind = 6;
  bool m_filling = false;
  QStringList m_unknownCodes; // chosen codes the check tree does not hold
  QString m_fieldOperator; // the operator the field's values carry (types 5 and 7)
  std::map<int, int> m_typeMap;
  QString m_placeholder1, m_placeholder2;
  FieldList m_fields;
  COLORREF m_background = RGB(255, 255, 255);
  COLORREF m_textColor = RGB(0, 0, 0);
  COLORREF m_frameColor = RGB(255, 0, 0);

  QLabel* m_name = nullptr;
  CZavComboBox* m_chooser = nullptr;
  QCheckBox* m_fuzzy = nullptr;
  CSBEditT<CXPEdit>* m_text = nullptr;
  QLabel* m_fromLabel = nullptr;
  QLabel* m_toLabel = nullptr;
  QLineEdit* m_from = nullptr;
  QLineEdit* m_to = nullptr;
  CZavComboBox* m_fromCombo = nullptr;
  CZavComboBox* m_toCombo = nullptr;
  CZavComboBox* m_valueCombo = nullptr;
  QListWidget* m_list = nullptr;
  CDlgExpertCheckList* m_tree = nullptr;
  QPushButton* m_button = nullptr;
  std::unique_ptr<CEditTextInput> m_textInput;
};

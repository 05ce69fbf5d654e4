#pragma once
// The suggestion box of the search-term entry: a hidden control whose only
// visible part is its drop-down list right under the edit. A moment after
// the user stops typing it asks for expansions of the text (at most one
// request at a time, the latest text winning), shows them with the typed
// part plain and the completion bold, and hands a chosen one to the edit,
// which keeps the focus throughout.
#include "SearchCenter/QueryExpansion.h"
#include "uikit/AppMessage.h"
#include "uikit/WinDefs.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class CSBComboBoxExpanded;

// The edit a suggestion box serves.
class ISuggestionEdit {
 public:
  virtual ~ISuggestionEdit() = default;
  virtual QWidget* EditWidget() = 0;
  virtual QString EditText() const = 0;
  // The edit takes the text, the caret goes to its end, the edit the focus.
  virtual void TakeSuggestion(const QString& text) = 0;
  // While silenced, results are thrown away and no request starts.
  virtual bool IsSilenced() const = 0;
  virtual void SetSilenced(bool silenced) = 0;
};

// The drop-down list: a window of its own over everything, which never takes
// the focus. It draws and hit-tests the box's entries.
class CSBListExpanded : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxVisibleRows = 30;

  explicit CSBListExpanded(CSBComboBoxExpanded* box);

  int RowHeight() const;
  int RowAt(QPoint pos) const;
  void EnsureVisible(int row);
  // The width an entry needs: its typed part and its bold completion plus
  // three average character widths.
  int MeasureEntry(const QString& shown, const QString& full, const QString& typed) const;
  // Draws one entry into rect (the typed part plain, the completion bold).
  void DrawEntry(QPainter& painter, const QRect& rect, const QString& shown, const QString& full,
                 const QString& typed, bool selected) const;

  COLORREF m_highlightText;
  COLORREF m_highlightBackground;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  CSBComboBoxExpanded* m_box;
  int m_firstRow = 0;
};

class CSBComboBoxExpanded : public QWidget, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  static constexpr int kControlId = 1326;

  explicit CSBComboBoxExpanded(QWidget* parent);
  ~CSBComboBoxExpanded() override;

  void SetOwnerEdit(ISuggestionEdit* edit);
  ISuggestionEdit* OwnerEdit() const { return m_owner; }
  // Where expansions come from (the application's until told otherwise).
  void SetExpansion(IQueryExpansion* expansion) { m_expansion = expansion; }
  // Whether suggestions are asked for at all (option "Prefs\STermAuto").
  void SetEnabledBySetting(std::function<bool()> enabled) { m_enabledBySetting = std::move(enabled); }
  void SetHighlightColors(COLORREF text, COLORREF background);

  // ----- the list -----
  bool IsListOpen() const;
  void CloseList();
  int GetCount() const { return static_cast<int>(m_suggestions.size()); }
  int GetCurSel() const { return m_selection; }
  void SetCurSel(int index);
  // Up (-1) or Down (+1) in the open list; past the first entry nothing is selected.
  void MoveSelection(int step);
  // The selected entry's full text into the edit; false when the list is
  // closed or nothing is selected.
  bool AcceptSuggestion();
  // The owner confirms: late results are ignored from now on; an entry
  // selected in the open list becomes the text. True when one was taken over.
  bool CommitSuggestion();
  // The typed text, its entries and the list go.
  void Empty();

  // ----- what the edit and the worker trigger -----
  void OnTypingPause();
  // Tells the log that the typed text has its answer, the list open or closed by it.
  void LogAnswered(const QString& text);
  void OnExpansionReady(LPARAM generation, QueryExpansionResult* result);
  LRESULT onAppMessage(zui::AppMessage& message) override;

  // ----- read by the list and by tests -----
  const std::vector<QString>& Suggestions() const { return m_suggestions; }
  const std::vector<QString>& DisplayTexts() const { return m_displayTexts; }
  const QString& ShownFor() const { return m_shownFor; }
  bool IsRequestPending() const { return m_requestTime != 0; }
  const QString& RequestText() const { return m_requestText; }
  CSBListExpanded* List() const { return m_list; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Request(const QString& text);
  void ClearRequest();
  void ShowList();
  void FitListWidth();
  int EditWidth() const;
  bool SuggestionsWanted() const;

  CSBListExpanded* m_list; // a window of its own, deleted with the box
  ISuggestionEdit* m_owner = nullptr;
  QPointer<QWidget> m_ownerWidget;
  IQueryExpansion* m_expansion;
  std::function<bool()> m_enabledBySetting;
  QString m_shownFor;
  std::vector<QString> m_suggestions;
  std::vector<QString> m_displayTexts;
  int m_selection = -1;
  qint64 m_requestTime = 0;
  QString m_requestText;
  LPARAM m_generation = 0; // of the request last started
  QPointer<QWidget> m_watchedWindow;
};

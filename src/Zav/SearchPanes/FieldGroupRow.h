#pragma once
// One field row of the field-group search: the field's name over the values
// the last search found in it with their hit counts, to tick. The ticked
// values stay ticked when the next search brings the field's values again.
// In the compact line above a result the list becomes a drop-down list of
// the same values, one of which may be chosen.
#include <QWidget>

#include <functional>
#include <vector>

class CZavComboBox;
class QLabel;
class QListWidget;

class CFieldGroupRow : public QWidget {
  Q_OBJECT
 public:
  struct Value {
    QString value;
    long count = -1; // -1: the value is the row's condition (the server counts no more)
  };

  explicit CFieldGroupRow(QWidget* parent = nullptr);

  void SetField(const QString& code, const QString& name);
  const QString& GetFieldCode() const { return m_code; }
  // The values of the last search; ticked values stay ticked, and a ticked
  // value the search no longer lists stays as a condition.
  void SetValues(const std::vector<Value>& values);
  QStringList ChosenValues() const;
  void ClearChoice();
  // The first entry of the list: first while nothing is chosen, second
  // (which takes the choice back) once something is.
  void SetPlaceholders(const QString& first, const QString& second);
  QListWidget* List() const { return m_list; }
  // The drop-down list in place of the list (a row with several values chosen stays a list).
  void SetCompact(bool compact);
  bool IsCompact() const { return m_compact; }
  CZavComboBox* Combo() const { return m_combo; }
  std::function<void()> onChanged;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QString m_code;
  QLabel* m_caption;
  QListWidget* m_list;
  CZavComboBox* m_combo;
  void UpdatePlaceholder();
  // The drop-down list shows what the list holds, its choice selected.
  void SyncCombo();
  void OnComboChosen(int index);
  void LayoutParts();
  bool m_compact = false;
  bool m_filling = false;
  QString m_placeholder1, m_placeholder2;
};

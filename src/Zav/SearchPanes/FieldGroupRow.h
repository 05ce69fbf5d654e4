#pragma once
// One field row of the field-group search: the field's name over the values
// the last search found in it with their hit counts, to tick. The ticked
// values stay ticked when the next search brings the field's values again.
#include <QWidget>

#include <functional>
#include <vector>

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
  std::function<void()> onChanged;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QString m_code;
  QLabel* m_caption;
  QListWidget* m_list;
  void UpdatePlaceholder();
  bool m_filling = false;
  QString m_placeholder1, m_placeholder2;
};

#pragma once
// The tip window of the time band: a title and a description (or its lines)
// shown at a point and moved along as the user drags, never activated.
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

class CZavTipWindow : public QWidget {
  Q_OBJECT
 public:
  explicit CZavTipWindow(QWidget* parent = nullptr);

  void SetTipText(const QString& title, const QString& description, bool redraw);
  // Shows the description at a screen point; a description with line feeds
  // is shown line by line.
  void ShowAt(QPoint screenPoint);
  // The size the window takes for its current texts.
  QSize CalcSize() const;

  const QString& GetTitle() const { return m_title; }
  const QString& GetDescription() const { return m_description; }
  const QStringList& GetLines() const { return m_lines; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QStringList ShownLines() const;

  QString m_title;
  QString m_description;
  QStringList m_lines;
  int m_margin = 4;
  int m_lineSpacing = 1;
};

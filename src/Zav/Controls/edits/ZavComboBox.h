#pragma once
// The program's owner-drawn combo box: one item object per entry that can
// carry a picture, a running number and a highlighted kind; every entry is
// drawn here (selection and focus colours, picture and number at the right,
// the number as prefix, text shortened with trailing dots).
#include "uikit/Dc.h"

#include <QComboBox>
#include <QImage>

#include <memory>
#include <optional>
#include <vector>

struct CComboItem {
  std::optional<int> number;
  std::shared_ptr<const QImage> picture;
  QString text;
  QString secondText;
  bool ascending = true;
  int kind = 0; // 1: highlighted background
};

class CZavComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit CZavComboBox(QWidget* parent = nullptr);
  ~CZavComboBox() override;

  int AddItem(const QString& text, bool append = true);
  int AddNumberedItem(const QString& text, int number, bool append = true);
  int AddSortedItem(const QString& text, const QString& secondText, std::shared_ptr<const QImage> picture, int kind);
  int DeleteItem(int index);
  CComboItem* GetItem(int index) const;
  void ResetContent();
  void SetGreyLastItem(bool grey) { m_greyLastItem = grey, update(); }
  // Draws the combo's own frame in color.
  void SetFrameColor(COLORREF color) { m_border = true, m_borderColor = color, update(); }
  int SetCurSel(int index);
  int SelectString(int start, const QString& text);
  bool IsSelectionChanged();

  // The text an entry shows (number prefix included) and its height.
  QString DisplayText(int index) const;
  int MeasureItem(int index) const;
  // Draws one entry into rect.
  void DrawItem(zui::Dc& dc, int index, const zui::Rect& rect, bool selected, bool focus) const;

  bool m_border = false;
  COLORREF m_borderColor;
  COLORREF m_kind1Background = RGB(218, 217, 221);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int Insert(std::unique_ptr<CComboItem> item, int at);

  std::vector<std::unique_ptr<CComboItem>> m_items;
  bool m_greyLastItem = false;
  int m_remembered = static_cast<int>(0x80000000);
};

// Shortens text to width with trailing dots (at most three; the first
// character stays).
QString ShortenWithDots(zui::Dc& dc, const QString& text, int width);

#pragma once
// A tab control that paints with the running style also for tabs at the
// bottom, left or right; without visual styles it paints the classic way, or
// through DrawItem when it is owner-drawn. Selection changes are announced to
// the parent as WM_NOTIFY with TCN_SELCHANGING (a non-zero answer stops the
// change) and TCN_SELCHANGE.
#include "uikit/AppMessage.h"
#include "uikit/Dc.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

// Styles.
constexpr DWORD TCS_BOTTOM = 0x0002;
constexpr DWORD TCS_RIGHT = 0x0002;
constexpr DWORD TCS_HOTTRACK = 0x0040;
constexpr DWORD TCS_VERTICAL = 0x0080;
constexpr DWORD TCS_MULTILINE = 0x0200;
constexpr DWORD TCS_OWNERDRAWFIXED = 0x2000;
// Notifications.
constexpr int TCN_SELCHANGE = -551;
constexpr int TCN_SELCHANGING = -552;

class CXPTabCtrl : public QWidget {
  Q_OBJECT
 public:
  explicit CXPTabCtrl(QWidget* parent = nullptr);
  ~CXPTabCtrl() override;

  // The control's window: style bits, place and control id.
  void Create(DWORD style, const QRect& rect, QWidget* parent, int id);
  DWORD GetStyle() const { return m_style; }
  void ModifyStyle(DWORD remove, DWORD add);
  int GetOrientation() const { return m_orientation; }

  int InsertItem(int index, const QString& text, int image = -1);
  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  QString GetItemText(int index) const;
  int GetCurSel() const { return m_selected; }
  // Selects without notifications (TCM_SETCURSEL); the previous selection or -1.
  int SetCurSel(int index);
  QRect GetItemRect(int index) const;
  int HitTest(QPoint point) const;
  // The area the tabs leave to the pages (TCM_ADJUSTRECT).
  QRect DisplayRect() const;
  void SetImageList(const std::vector<QImage>& images) { m_images = images; Relayout(); }
  void SetPadding(QSize padding) { m_padding = padding; Relayout(); }
  void SetMinTabWidth(int width) { m_minTabWidth = width; Relayout(); }
  void SetBackgroundColor(COLORREF colour) { m_bkColor = colour; update(); }
  void EnableStyledPainting(bool on) { m_styledPainting = on; update(); }
  bool UsesStyledPainting() const;
  bool IsThemeOpened() const { return m_themeOpened; }
  int GetPreviousSelection() const { return m_previous; }

  // Owner-drawn controls: one tab's drawing.
  virtual void DrawItem(zui::Dc& dc, int index, const QRect& rect, bool selected);

 protected:
  // A user's click on a tab: reflected questions first, then the parent.
  void UserSelect(int index);
  // Reflected TCN_SELCHANGING: true stops the change.
  virtual bool OnSelChanging();
  // Reflected TCN_SELCHANGE.
  virtual void OnSelChange();
  LRESULT NotifyParent(int code);

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

  struct Item {
    QString text;
    int image = -1;
    QRect rect;
  };
  std::vector<Item> m_items;
  std::vector<QImage> m_images;
  // Where the mouse is during a click (the cursor's place otherwise).
  QPoint MousePoint() const;

 private:
  void UpdateOrientation();
  void Relayout();
  void PaintStyled(QPainter& painter);
  void PaintClassic(QPainter& painter);
  void DrawContent(QPainter& painter, int index, QRect rect, bool selected);

  DWORD m_style = 0;
  int m_orientation = 1;
  int m_selected = -1;
  int m_previous = -1;
  int m_hot = -1;
  bool m_styledPainting = true;
  bool m_themeOpened = false;
  COLORREF m_bkColor;
  QSize m_padding{6, 3};
  int m_minTabWidth = 0;
  std::optional<QPoint> m_clickPoint;
};

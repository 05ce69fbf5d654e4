#pragma once
// The push buttons of the program's dialogs: COddButton keeps the dialog's
// default-button protocol, CXButtonXP draws themed or classic with an icon or
// three bitmaps, hover and toggle mode, CZavButton adds tooltip, arrow-key
// click and an Enter command, CZavButtonHighlighted a leading bitmap, and
// CTooltipButton is a plain button with a tooltip.
#include "Controls/common/ThemeHelper.h"

#include <QImage>
#include <QPushButton>

// Button types and alignment styles.
constexpr UINT BS_PUSHBUTTON = 0x0;
constexpr UINT BS_DEFPUSHBUTTON = 0x1;
constexpr UINT BS_CHECKBOX = 0x2;
constexpr UINT BS_AUTOCHECKBOX = 0x3;
constexpr UINT BS_RADIOBUTTON = 0x4;
constexpr UINT BS_3STATE = 0x5;
constexpr UINT BS_AUTO3STATE = 0x6;
constexpr UINT BS_GROUPBOX = 0x7;
constexpr UINT BS_AUTORADIOBUTTON = 0x9;
constexpr UINT BS_OWNERDRAW = 0xB;
constexpr UINT BS_TYPEMASK = 0xF;
constexpr UINT BS_LEFT = 0x100;
constexpr UINT BS_RIGHT = 0x200;
constexpr UINT BS_CENTER = 0x300;
constexpr UINT BS_TOP = 0x400;
constexpr UINT BS_BOTTOM = 0x800;
constexpr UINT BS_VCENTER = 0xC00;
// Dialog codes.
constexpr UINT DLGC_WANTARROWS = 0x1;
constexpr UINT DLGC_WANTTAB = 0x2;
constexpr UINT DLGC_WANTALLKEYS = 0x4;
constexpr UINT DLGC_DEFPUSHBUTTON = 0x10;
constexpr UINT DLGC_UNDEFPUSHBUTTON = 0x20;
constexpr UINT DLGC_RADIOBUTTON = 0x40;
constexpr UINT DLGC_WANTCHARS = 0x80;
constexpr UINT DLGC_STATIC = 0x100;
constexpr UINT DLGC_BUTTON = 0x2000;

class COddButton : public QPushButton {
  Q_OBJECT
 public:
  explicit COddButton(QWidget* parent = nullptr) : QPushButton(parent) {}
  // Takes the control's style as a dialog template gives it: a (default)
  // push button can be the dialog's default; the button is then owner-drawn.
  void PreSubclassWindow(UINT style);
  // BM_SETSTYLE: the dialog moves the default look between buttons.
  void SetButtonStyle(UINT style);
  virtual UINT GetDlgCode() const;
  bool IsDefault() const { return m_isDefault; }
  UINT GetButtonType() const { return m_buttonType; }
  UINT GetStyle() const { return m_style; }

 protected:
  bool m_canBeDefault = false;
  bool m_isDefault = false;
  UINT m_buttonType = 15;
  UINT m_style = BS_OWNERDRAW;
};

class CXButtonXP : public COddButton {
  Q_OBJECT
 public:
  explicit CXButtonXP(QWidget* parent = nullptr);

  // Images by resource id (alignment 1 left of the text, 2 right of it), or given.
  void SetIcon(UINT iconId, int alignment = 1);
  void SetBitmap(UINT bitmapId, int alignment = 1);
  void SetDisabledBitmap(UINT bitmapId);
  void SetHotBitmap(UINT bitmapId);
  void SetImage(const QImage& image, int alignment = 1, bool isIcon = false);

  bool IsChecked() const { return m_checked; }
  void SetChecked(bool checked) { m_checked = checked, update(); }
  bool IsHot() const { return m_hot; }
  // The text colour of the enabled button; CLR_NONE keeps the system's.
  void SetTextColor(COLORREF colour) { m_textColor = colour, update(); }
  COLORREF GetTextColor() const { return m_textColor; }
  // Whether the button shows pushed now (a toggle button shows its state).
  bool IsShownPushed() const;

  // Options set before the first drawing.
  bool m_toggle = false;
  bool m_useThemes = true;
  bool m_toolbarLook = false;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

  bool Themed() const { return m_useThemes && CXThemeHelper::IsAppThemed(); }
  // Draws the whole button; the variants override it.
  virtual void DrawItem(zui::Dc& dc, const zui::Rect& rect);
  void DrawImage(zui::Dc& dc, const zui::Rect& rect, zui::Rect& textRect, bool pushed, bool classic);
  void DrawButtonText(zui::Dc& dc, zui::Rect textRect, bool pushed, bool classic);

  bool m_hot = false;
  QImage m_icon;
  QImage m_normalBitmap;
  QImage m_disabledBitmap;
  QImage m_hotBitmap;
  int m_imageAlignment = 1;
  COLORREF m_textColor = CLR_NONE;
  bool m_checked = false;
  bool m_leftDown = false;
  bool m_pressInside = true;
};

class CZavButton : public CXButtonXP {
  Q_OBJECT
 public:
  explicit CZavButton(QWidget* parent = nullptr) : CXButtonXP(parent) {}
  void SetToolTipText(const QString& text);
  void LoadToolTipText(UINT stringId);
  const QString& GetToolTipText() const { return m_tooltipText; }
  void SetArrowClick(bool on) { m_arrowClick = on; }
  void SetEnterCommand(UINT commandId) { m_enterCommand = commandId; }
  UINT GetDlgCode() const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool m_arrowClick = false;
  UINT m_enterCommand = 0;
  QString m_tooltipText;
};

class CZavButtonHighlighted : public CZavButton {
  Q_OBJECT
 public:
  explicit CZavButtonHighlighted(QWidget* parent = nullptr);
  void SetHighlightColor(COLORREF colour) { m_highlightColor = colour; }
  void SetLeadBitmap(UINT bitmapId) { m_leadBitmap = bitmapId, update(); }
  UINT LeadBitmap() const { return m_leadBitmap; } // 0 without one

 protected:
  void DrawItem(zui::Dc& dc, const zui::Rect& rect) override;

 private:
  COLORREF m_highlightColor = CLR_NONE;
  UINT m_leadBitmap = 0;
};

class CTooltipButton : public QPushButton {
  Q_OBJECT
 public:
  explicit CTooltipButton(QWidget* parent = nullptr) : QPushButton(parent) {}
  void SetToolTipText(const QString& text);
};

// The tooltip of a control: on when the text is not empty.
void SetControlToolTip(QWidget* control, const QString& text);

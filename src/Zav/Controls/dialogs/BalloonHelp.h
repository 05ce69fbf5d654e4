#pragma once
// The program's balloon tooltip: a borderless pop-up in the shape of a
// rounded rectangle with a tail whose tip points at an anchor point. It
// shows an optional image, bold title and close button above a word-wrapped
// text, may open a link when clicked, closes on mouse or keyboard activity,
// a time-out or its close button, and follows its anchor window when that
// moves. CBalloonStart is the start page's variant (no margin, side tail,
// narrower text).
#include "uikit/Timers.h"
#include "uikit/WinDefs.h"

#include <QIcon>
#include <QPointer>
#include <QPolygon>
#include <QWidget>

class QPainter;
class QPropertyAnimation;

// Where the balloon goes: the window's place and size, its body (a rounded
// rectangle) and the tail's three points (P1 the tip), all in window
// coordinates except the window rectangle.
struct BalloonShape {
  QRect window;
  QRect body;
  QPoint p0, p1, p2;
  int cornerSize = 0; // width and height of the corner ellipse
};

class CBalloonHelp : public QWidget {
  Q_OBJECT
 public:
  // Options.
  static constexpr DWORD kCloseOnLButtonUp = 0x0001, kCloseOnMButtonUp = 0x0002, kCloseOnRButtonUp = 0x0004,
                         kCloseOnLButtonDown = 0x0008, kCloseOnMButtonDown = 0x0010, kCloseOnRButtonDown = 0x0020,
                         kCloseOnMouseMove = 0x0040, kCloseOnKeyDown = 0x0080, kKeepOpen = 0x0100,
                         kDeleteThisOnClose = 0x0200, kShowCloseButton = 0x0400, kShowInnerShadow = 0x0800,
                         kShowTopmost = 0x1000, kDisableXPShadow = 0x2000, kDisableFadeIn = 0x4000,
                         kDisableFadeOut = 0x8000;
  static constexpr DWORD kMouseOptions = 0x007F;
  static constexpr int kCloseButtonSize = 18;

  CBalloonHelp();
  ~CBalloonHelp() override;

  bool Create(const QString& title, const QString& content, QPoint anchor, DWORD options, QWidget* anchorWindow = nullptr,
              const QString& link = {}, int autoCloseMs = 0, const QIcon& icon = {});
  // A self-deleting balloon with a standard icon.
  static CBalloonHelp* PopUp(const QString& title, const QString& content, QPoint anchor, const QIcon& icon, DWORD options,
                             QWidget* anchorWindow = nullptr, const QString& link = {}, int autoCloseMs = 0);

  void SetHeaderFont(const QFont& font);
  void SetTextFont(const QFont& font);
  void SetImage(const QPixmap& image);
  void SetImageFromIcon(const QIcon& icon, QSize size = {});
  void SetLink(const QString& link) { m_link = link; }
  void SetAutoCloseDelay(int ms);
  void SetMoveTolerance(int pixels) { m_moveTolerance = pixels; }
  void SetAnchor(QPoint anchor, QWidget* window);
  void SetHeaderText(const QString& text);
  void SetBodyText(const QString& text);
  void SetTextColor(COLORREF colour);
  void SetFillColor(COLORREF colour);
  void ShowNoActivate();
  void HideBalloon();

  QPoint GetAnchorScreenPoint() const;
  QRect GetPlacementArea();
  DWORD GetOptions() const { return m_options; }
  QRect GetClientRect() const;
  QRect GetCloseButtonRect() const;
  const BalloonShape& Shape() const { return m_shape; }

  int m_tailHeight = 20;
  int m_margin = 8;
  COLORREF m_bkColor;
  COLORREF m_textColor;
  bool m_drawOutline = true;

 protected:
  virtual int GetAnchorQuadrant();
  virtual void PaintBorder(QPainter& painter);
  virtual void PaintBody(QPainter& painter);
  // The header's size; drawn at the client origin when painter is set.
  virtual QSize PaintHeader(QPainter* painter);
  // The text's size, from top; drawn when painter is set.
  virtual QSize PaintText(QPainter* painter, int top);
  virtual QSize MeasureWindowSize();
  virtual void PlaceAndShape();
  virtual void OnBeforeHide() {}

  void ApplyShape(const BalloonShape& shape);
  // Every placement looks up the anchor's work area again (it may have moved
  // to another screen).
  void ForgetPlacementArea() { m_placementArea = QRect(); }
  const QString& Content() const { return m_content; }
  QFont TextFont() const { return m_textFont; }
  QPixmap m_image;

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void JoinLists();
  void LeaveLists();
  void RequestClose();
  // Fades in from transparent, or out and then finishes hiding; without
  // fading (the option or the system's setting) both happen at once.
  void Fade(bool in);
  void StopFade();
  void FinishHide();

  DWORD m_options = 0;
  int m_autoCloseMs = 0;
  QString m_content;
  QString m_link;
  QPointer<QWidget> m_anchorWindow;
  QPoint m_anchor;
  QFont m_titleFont;
  QFont m_textFont;
  QRect m_placementArea;
  BalloonShape m_shape;
  QPoint m_showPosition;
  bool m_closePressed = false;
  bool m_closeHot = false;
  int m_moveTolerance = 3;
  bool m_created = false;
  bool m_closing = false; // hiding, possibly still fading out
  QPointer<QPropertyAnimation> m_fade;
  bool m_closeRequested = false;
  // Watches the anchor window's moves (apart from the application-wide
  // watch of mouse and keys, so an event is not seen twice).
  class AnchorWatch : public QObject {
   public:
    explicit AnchorWatch(CBalloonHelp* balloon) : m_balloon(balloon) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

   private:
    CBalloonHelp* m_balloon;
  };
  AnchorWatch m_anchorWatch{this};
  zui::TimerSet m_timers;
};

// The start page's balloon: no margin, a tail at the side when there is
// room right of the anchor, text wrapped at a quarter of the screen width.
class CBalloonStart : public CBalloonHelp {
  Q_OBJECT
 public:
  CBalloonStart();

 protected:
  int GetAnchorQuadrant() override;
  QSize PaintText(QPainter* painter, int top) override;
  QSize MeasureWindowSize() override;
  void PlaceAndShape() override;

 private:
  int m_textInset = 0;
};

// The geometry of a balloon of size (W, H) in quadrant q (0 upper right,
// 1 upper left, 2 lower right, 3 lower left of the work area) pointing at
// the anchor, kept inside the area.
BalloonShape ComputeBalloonShape(QSize size, int quadrant, int tail, int margin, QPoint anchor, const QRect& area);
// The start balloon's geometry; textInset receives the text's left inset.
BalloonShape ComputeStartBalloonShape(QSize size, int quadrant, int tail, int margin, QPoint anchor, const QRect& area,
                                      int& textInset);

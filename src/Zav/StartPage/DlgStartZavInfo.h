#pragma once
// The information pane of the start page: the program's logo on a light
// panel and a read-only text with one link to the product information web
// page; a text too long for the pane ends in " ..." at a word boundary.
#include "FrameManager/FrameIds.h"
#include "Panes/ZavDialogBase.h"

#include <QTextEdit>

// The information text: a hand cursor over its one link, which opens it.
class ZavInfoRichEditCtrl : public QTextEdit {
  Q_OBJECT
 public:
  explicit ZavInfoRichEditCtrl(QWidget* parent);
  void SetLink(int start, int end, const QString& address) {
    m_linkStart = start;
    m_linkEnd = end;
    m_linkAddress = address;
  }
  bool m_linkEnabled = true;
  bool IsOnLink(QPoint point) const;
  const QString& LinkAddress() const { return m_linkAddress; }

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int m_linkStart = 0;
  int m_linkEnd = 0;
  QString m_linkAddress;
};

class CDlgStartZavInfo : public CZavDialogBase {
  Q_OBJECT
 public:
  static constexpr int kFrameId = FrameId::kStartZavInfo;
  CDlgStartZavInfo();

  void SetStartPageMode(bool on);
  bool GetStartPageMode() const { return m_startPageMode; }
  bool UpdateAppearance() override;
  ZavInfoRichEditCtrl* Text() const { return m_text; }
  const QString& FullText() const { return m_fullText; }
  zui::Rect PanelRect() const { return m_panel; }
  // The product information web page (a setting of the installation).
  static QString ProductInfoAddress();

 protected:
  bool OnInitDialog() override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ComposeText();
  void ApplyColours();
  void FitText();

  bool m_startPageMode = true;
  ZavInfoRichEditCtrl* m_text = nullptr;
  zui::Rect m_panel;
  int m_linkStart = 0;
  int m_linkEnd = 0;
  QString m_fullText;
};

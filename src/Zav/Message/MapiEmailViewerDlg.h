#pragma once
// The message display's viewer: HTML (a message in its HTML format, an
// attachment's file) shown safely. It runs no script and no plug-in and
// loads nothing a page names (pictures, style sheets, frames): only the
// style sheet the program gives it. A link click is handed on to be opened
// outside, never followed in place. Besides: find, copy, select all, zoom
// and printing.
#include <QStringList>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

class QPrinter;

// The browser behind the viewer: every resource a page asks for is refused
// (and noted), except those the program added to its document.
class CSafeHtmlBrowser : public QTextBrowser {
  Q_OBJECT
 public:
  explicit CSafeHtmlBrowser(QWidget* parent = nullptr);
  QVariant loadResource(int type, const QUrl& name) override;
  const QStringList& RefusedLoads() const { return m_refused; }
  void ForgetRefused() { m_refused.clear(); }

 private:
  QStringList m_refused;
};

class CMapiEmailViewerDlg : public QWidget {
  Q_OBJECT
 public:
  explicit CMapiEmailViewerDlg(QWidget* parent = nullptr);
  ~CMapiEmailViewerDlg() override;

  // Shows an HTML page; styleSheet: the program's style sheet for it.
  void ShowHtml(const QString& html, const QString& styleSheet = {});
  // Shows a local file an attachment was saved to (HTML or text), the file
  // shown before is deleted; false when it cannot be read.
  bool ShowFile(const QString& path);
  void Clear();
  // The refresh of the current document (the display's viewer mode).
  void Refresh(bool restoreFocus);
  // Option "Prefs\HtmlZoomFactor": the page's size in percent (10 to 1000).
  void SetZoomFactor(int percent);
  int ZoomFactor() const { return m_zoom; }
  // Finds text from the selection on; false when there is none (also after wrapping).
  bool Find(const QString& text, QTextDocument::FindFlags flags, bool wrap);
  bool HasSelection() const;
  // Copies the selection, or everything when whole is set or nothing is selected.
  void Copy(bool whole);
  void SelectAll();
  void Print(QPrinter& printer);
  QString PlainText() const;

  void SetMonitoringMode(bool on) { m_monitoring = on; }
  bool IsMonitoringMode() const { return m_monitoring; }
  void SetHtmlPresentation(bool on) { m_htmlPresentation = on; }
  bool IsHtmlPresentation() const { return m_htmlPresentation; }
  void SetViewerFlag(bool on) { m_viewerFlag = on; }

  CSafeHtmlBrowser* Browser() const { return m_browser; }

 signals:
  // A link of the page was clicked.
  void linkActivated(const QUrl& url);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ApplyZoom();

  CSafeHtmlBrowser* m_browser = nullptr;
  QString m_shownFile;
  int m_zoom = 100;
  qreal m_baseSize = 0;
  bool m_monitoring = false;
  bool m_htmlPresentation = false;
  bool m_viewerFlag = false;
};

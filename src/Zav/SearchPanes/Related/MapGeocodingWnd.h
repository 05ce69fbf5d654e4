#pragma once
// The visualisation's map: markers at the places of the shown search's hits
// (at most a hundred) on the map host's page where this process shows web
// pages, else drawn on a plain canvas around them (and always so for a
// copy or a print). The places are read on a worker (the hits may have to
// come from the server) and posted back with the generation of the search
// they belong to.
// Qt first: the meta-object compiler reads the Qt headers before the platform's.
#include <QWidget>

#include "Visualisation/GenericVisualisationWnd.h"
#include "uikit/AppMessage.h"

#include <QPointF>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CDlgGeocodingTrefferlisteMap;
class CZavVisualisationAbstractDlg;

constexpr UINT WM_MAP_MARKERS_DONE = 41463; // wParam: the generation of the request

class CMapGeocodingWnd : public QWidget, public IGenericVisualisationWnd, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  CMapGeocodingWnd(QWidget* parent, CZavVisualisationAbstractDlg* host);
  ~CMapGeocodingWnd() override;

  // Where the places are read; false when no worker took it. The default is the program's search threads.
  void SetRunWorker(std::function<bool(std::function<void()>)> runWorker) { m_runWorker = std::move(runWorker); }

  void SetSearch(IZavSuche* search) override;
  void ResetData() override;
  int GetDataState() override;
  void DrawToDC(zui::Dc* dc, CTripStringFormatter* formatter, const zui::Rect* rect) override;
  // The markers and the hint by value, drawn when a paste asks.
  std::unique_ptr<IVisualisationPicture> TakePicture(QSize size, const QString& title) override;
  LRESULT onAppMessage(zui::AppMessage& message) override;

  // Longitude (x) and latitude (y) of each marker, in the search's order.
  const std::vector<QPointF>& Markers() const { return m_markers; }
  bool IsFetching() const { return m_fetching; }
  // The map page showing the markers; null where no web page can be shown
  // or before the first markers were shown.
  CDlgGeocodingTrefferlisteMap* Page() const { return m_page.get(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Hands the markers to the page (made the first time) while shown.
  void ShowOnPage();

  std::function<bool(std::function<void()>)> m_runWorker;
  std::vector<QPointF> m_markers;
  QStringList m_markerTexts; // the same as the page takes them
  std::unique_ptr<CDlgGeocodingTrefferlisteMap> m_page;
  bool m_noPage = false;      // this process shows no web pages
  bool m_pageWaiting = false; // markers not yet handed to the page
  WPARAM m_generation = 0;
  bool m_fetching = false;
  bool m_failed = false;
};

#pragma once
// The frame factory of the main view: the object of every pane and splitter
// that the search-tab and start-page layouts name by frame id. The tab
// header is one shared object for all layouts; pane kinds whose class is not
// built yet get a plain placeholder pane.
#include "FrameManager/FMFrameInfo.h"

#include <QString>

class CZavDialogFactory : public IFrameFactory {
 public:
  CZavDialogFactory();
  ~CZavDialogFactory() override;
  CZavDialogFactory(const CZavDialogFactory&) = delete;
  CZavDialogFactory& operator=(const CZavDialogFactory&) = delete;

  QWidget* CreateFrame(int frameId) override;
  void DestroyFrame(QWidget* object, int frameId) override;

  // Whether the factory makes an object for the id.
  static bool Knows(int frameId);
  // The class name of the pane kind of a frame id (empty for splitters and unknown ids).
  static QString PaneClassOf(int frameId);

 private:
  bool m_holdsHeader = false;
};

#pragma once
// The nearby documents of the open hit in a pane of their own (frame 922,
// beside the similar documents and the attachments below the message text),
// opened from the text's title where the installation geocodes: the text
// pane hands it every hit it shows, the hit's place shows on the small map
// and the related documents are searched while the pane is open; its list
// opens them as the tab's next step. The pane keeps its height for the kind
// of search.
// The pane base first: the meta-object compiler reads the Qt headers before the platform's.
#include "Panes/ZavDialogBase.h"
#include "FrameManager/FrameIds.h"
#include "FrameManager/ProgramPanes.h"
#include "SearchPanes/Related/HitLocationMap.h"
#include "SearchPanes/SimilarDocumentsDlg.h"

#include <functional>

class CDlgGeocodingTrefferControl;

class CDlgGeocodingTreffer : public CZavDialogBase, public IRelatedTextPane {
  Q_OBJECT
 public:
  static constexpr int kFrameId = FrameId::kGeocodingTreffer;
  static constexpr int kHelpBase = 0x2100;
  // What the window needs of the program, made for the pane when its dialog is created.
  using ServicesOf = std::function<CSimilarDocumentsDlg::Services(CZavDialogBase& pane)>;

  // services: the program's when empty; map: the small map beside the
  // titles, by default one while geocoding is on.
  explicit CDlgGeocodingTreffer(ServicesOf services = {}, HitMapFactory map = ProgramMap());
  ~CDlgGeocodingTreffer() override;

  // The map page of the hit's place while the installation geocodes, none otherwise.
  static HitMapFactory ProgramMap();

  // ----- IRelatedTextPane -----
  void SetTreffer(IUnknown* hit, const QString& plainText) override;

  bool SetDisplayMode(unsigned mode) override;
  // Closed (0) the pane keeps the hit without searching and keeps its
  // height; opened (1) it takes the height back and searches for the hit.
  void OnSetEnabled(int state, int persist) override;
  bool UpdateAppearance() override;
  CDlgGeocodingTrefferControl* Control() const { return m_control; }

 protected:
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void StoreHeight();

  ServicesOf m_services;
  HitMapFactory m_map;
  CDlgGeocodingTrefferControl* m_control = nullptr;
};

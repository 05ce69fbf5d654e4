#pragma once
// The similar documents of the open hit in a pane of their own (frame 923,
// beside the map and the attachments below the message text): the text
// pane hands it every hit it shows, and the documents are searched while
// the pane is open; its list opens them as the tab's next step. The pane
// keeps its height for the kind of search.
// The pane base first: the meta-object compiler reads the Qt headers before the platform's.
#include "Panes/ZavDialogBase.h"
#include "FrameManager/FrameIds.h"
#include "FrameManager/ProgramPanes.h"
#include "SearchPanes/SimilarDocumentsDlg.h"

class CDlgSimilarTrefferControl;

class CDlgSimilarTreffer : public CZavDialogBase, public IRelatedTextPane {
  Q_OBJECT
 public:
  static constexpr int kFrameId = FrameId::kSimilarTreffer;
  static constexpr int kHelpBase = 8704;

  CDlgSimilarTreffer();
  ~CDlgSimilarTreffer() override;

  // ----- IRelatedTextPane -----
  void SetTreffer(IUnknown* hit, const QString& plainText) override;

  bool SetDisplayMode(unsigned mode) override;
  // Closed (0) the pane stops searching and keeps its height; opened (1) it
  // takes the height back and searches for the open hit.
  void OnSetEnabled(int state, int persist) override;
  bool UpdateAppearance() override;
  // The user opened (1) the pane from its splitter's title entry: stacked
  // above open attachments, their splitter makes room for both.
  LRESULT onAppMessage(zui::AppMessage& message) override;
  CDlgSimilarTrefferControl* Control() const { return m_control; }
  // What the similar-documents window needs of the running program.
  CSimilarDocumentsDlg::Services ProgramServices();

 protected:
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void StoreHeight();
  void MakeRoomBesideAttachments();

  CDlgSimilarTrefferControl* m_control = nullptr;
};

#pragma once
// The stand-alone picture-properties pane (frame 921, beside the hits per
// source in the statistics-and-list splitter): the picture-properties bar
// over the search the hit list shows. A filter's result becomes the tab's
// next step; no restriction anywhere steps back to the unfiltered search.
// It shares the last filter with the bar of the extra features, so either
// shows a filter as chosen when the list shows that filter's result.
// The pane base first: the meta-object compiler reads the Qt headers before the platform's.
#include "Panes/ZavDialogBase.h"
#include "FrameManager/ProgramPanes.h"
#include "FrameManager/FrameIds.h"

#include <functional>

class CDlgSimilarImageParameter;
class CFMPaneTitleWnd;
struct CFMTitleButton;
struct IZavSuche;

class CDlgSimilarImageParameterPane : public CZavDialogBase, public IImageParameterPane, public IAvailabilityPane {
  Q_OBJECT
 public:
  static constexpr int kFrameId = FrameId::kImageParameter;
  static constexpr int kHelpBase = 8192;
  static constexpr int kHeight = 120;

  CDlgSimilarImageParameterPane();
  ~CDlgSimilarImageParameterPane() override;

  // ----- IImageParameterPane -----
  void SetSuche(IUnknown* search, IUnknown* sourceSearch) override;
  // Pictures in the list's sources or not: the pane's entry in the list's
  // title turns on or off, and the pane closes when there are none.
  void SetPicturesAvailable(bool available) override { SetTitleEntryEnabled(available); }
  // ----- IAvailabilityPane -----
  // Offered only while its title entry is on: a search without pictures has nothing to filter.
  bool IsAvailable() override { return IsTitleEntryEnabled(); }

  // The entry "Bild-Eigenschaften" in the title of the statistics-and-list
  // splitter (189). Turning it off also takes its open mark and closes the pane.
  void SetTitleEntryEnabled(bool enabled);
  bool IsTitleEntryEnabled();
  // The pane opened (1) or closed (0); persist: the state is the user's
  // choice and is kept for the kind of search.
  void OnSetEnabled(int state, int persist) override;

  bool UpdateAppearance() override;
  CDlgSimilarImageParameter* Bar() const { return m_bar; }
  // Where a filter's result goes; the document's next step of the tab by default.
  void SetResultShow(std::function<void(IZavSuche*)> show) { m_showResult = std::move(show); }

 protected:
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The title entry of this pane and the title window showing it; null without either.
  CFMTitleButton* TitleEntry(CFMPaneTitleWnd** shownIn = nullptr);
  void StoreHeight();

  QWidget* m_scroll = nullptr;
  CDlgSimilarImageParameter* m_bar = nullptr;
  std::function<void(IZavSuche*)> m_showResult;
};

#pragma once
// The external search pane (frame 1022): a strip beside the hit list that
// offers to repeat the list's search in the server's external providers,
// up to three as buttons and the rest in a combo box. A provider chosen
// runs the follow-up search through the search center and shows its result
// as a new step of the tab.
// The pane base first: the meta-object compiler reads the Qt headers before the platform's.
#include "Panes/ZavDialogBase.h"
#include "Controls/buttons/Buttons.h"
#include "FrameManager/ProgramPanes.h"
#include "FrameManager/FrameIds.h"
#include "SearchPanes/ExternSearchRules.h"
#include "middleware/interfaces/IZavQuelle.h"

#include <array>
#include <vector>

class QComboBox;
class QLabel;

// A provider button: the index of the provider it stands for (-1: none).
class CExternSearchButton : public CZavButton {
  Q_OBJECT
 public:
  using CZavButton::CZavButton;
  int m_provider = -1;
};

class CDlgExternSearch : public CZavDialogBase, public IAvailabilityPane, public IExternSearchPane {
  Q_OBJECT
 public:
  static constexpr int kFrameId = FrameId::kExternSearch;
  static constexpr int kHeight = 50;
  static constexpr UINT kComboCommand = 32000;

  CDlgExternSearch();
  ~CDlgExternSearch() override;

  // Whether the view opens the pane: there is something to offer and the
  // user left it open for the search center's kind.
  bool ShouldShow();
  // The search term of the hit list's search, empty without one.
  QString GetSearchTerm();
  // Runs the list's search in provider i.
  void StartExternSearch(int provider);

  const std::vector<CComPtr<IZavQuelle>>& Providers() const { return m_providers; }
  QLabel* Label() const { return m_label; }
  QComboBox* Combo() const { return m_combo; }
  CExternSearchButton* Button(int i) const { return m_buttons[static_cast<std::size_t>(i)]; }
  bool IsHiddenAll() const { return m_hidden; }

  // ----- IAvailabilityPane, IExternSearchPane -----
  bool IsAvailable() override { return ShouldShow(); }
  void UpdateLabel(IUnknown* search) override;

  bool UpdateAppearance() override;
  void OnSetEnabled(int state, int remember) override;
  bool OnCommandEx(UINT id) override;

 protected:
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ReadProviders();
  void SortProviders();
  void Arrange(int width);
  void FillControls(const externsearch::Arrangement& arrangement);
  void PositionControls();
  void OnComboCommand();
  int SearchCenterMode();

  std::vector<CComPtr<IZavQuelle>> m_providers;
  QLabel* m_label = nullptr;
  QComboBox* m_combo = nullptr;
  std::array<CExternSearchButton*, externsearch::kButtons> m_buttons{};
  bool m_hidden = false;
  QString m_labelTerm;
};

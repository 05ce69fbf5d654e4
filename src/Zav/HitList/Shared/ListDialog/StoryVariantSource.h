#pragma once
// The hit list as the options pane's source of story variants: the list's
// selected or pinned hits are taken on the UI thread, the ones with more than
// one edition are found on a worker (each asks its server), and the edition
// control edits the choice in the pane.
#include "FrameSupport/StoryVariants.h"
#include "HitList/Shared/ListDialog/MutationSelection.h"
#include "HitList/Shared/ListDialog/SelectedTreffer.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class CZavTrefferListeDlg;

// The gathered pairs {hit, chosen edition}, with the rows the control shows
// for them, read where they were gathered.
class CTrefferStoryVariants : public CStoryVariants {
 public:
  CTrefferStoryVariants(TLChoiceList hits, std::vector<TLEditionRow> shown)
      : list(std::move(hits)), rows(std::move(shown)) {}
  std::size_t Count() const override { return list.size(); }
  TLChoiceList list;
  std::vector<TLEditionRow> rows;
};

// The hits of a choice list that exist in more than one edition; a hit
// whose server fails is left out. Runs on a worker.
TLChoiceList HitsWithEditions(const TLChoiceList& hits);

// The edition control in the pane, over a copy it hands back on SaveSelection;
// it shows the gathered rows and asks no hit itself.
class CStoryVariantCtrl : public QWidget, public IStoryVariantControl {
  Q_OBJECT
 public:
  CStoryVariantCtrl(std::shared_ptr<CTrefferStoryVariants> variants, QWidget* parent);
  QWidget* Widget() override { return this; }
  void SetVariants(std::shared_ptr<CStoryVariants> variants) override;
  void SetModeItems(bool twoOnly) override;
  int GetModeIndex() const override;
  void SelectMode(int index) override;
  void EnableControls(bool enable) override;
  void SaveSelection() override;
  CDlgMutationSelectCtrl& Control() const { return *m_control; }

 private:
  std::shared_ptr<CTrefferStoryVariants> m_variants;
  TLChoiceList m_list; // the control edits this one
  CDlgMutationSelectCtrl* m_control;
};

class CHitListStoryVariantSource : public IStoryVariantSource {
 public:
  // hitsOf: the list's hits of a scope (1 selected, 2 pinned), read on the UI thread.
  using HitsOf = std::function<TLChoiceList(int scope)>;
  using Runner = std::function<bool(std::function<void()>)>;
  CHitListStoryVariantSource(HitsOf hitsOf, Runner runner);
  Gathering Gatherer(int titlesSelection) override;
  bool RunOnWorker(std::function<void()> work) override;
  IStoryVariantControl* CreateControl(std::shared_ptr<CStoryVariants> variants, QWidget* parent) override;

 private:
  HitsOf m_hitsOf;
  Runner m_runner;
};

// The source over a hit-list dialog; a dialog gone meanwhile offers no hits.
std::shared_ptr<IStoryVariantSource> MakeStoryVariantSource(CZavTrefferListeDlg& list,
                                                            CHitListStoryVariantSource::Runner runner);

/*
 * Carries a hit list's editions from the list to the options pane and back. Gatherer takes the
 * hits at once and returns a function that does the slow reading later; its result goes to
 * CreateControl or SetVariants, which show the rows. Edits stay in the control's own list until
 * SaveSelection writes them into the shared variants.
 */
#include "HitList/Shared/ListDialog/StoryVariantSource.h"

#include "HitList/Shared/ListDialog/MutationSelection.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"

#include <QPointer>

#include <QVBoxLayout>

TLChoiceList HitsWithEditions(const TLChoiceList& hits) {
  TLChoiceList withEditions;
  for (const TLEditionChoice& choice : hits) {
    // Starts at 1, so a count the call leaves unset does not pass as several editions.
    LONG count = 1;
    if (choice.hit && SUCCEEDED(choice.hit->get_m_NrOfMutations(&count)) && count > 1) withEditions.push_back(choice);
  }
  return withEditions;
}

// The edition control keeps a reference to m_list, so m_list must stay declared before m_control.
// Null variants give an empty table.
CStoryVariantCtrl::CStoryVariantCtrl(std::shared_ptr<CTrefferStoryVariants> variants, QWidget* parent)
    : QWidget(parent),
      m_variants(std::move(variants)),
      m_list(m_variants ? m_variants->list : TLChoiceList{}),
      m_control(new CDlgMutationSelectCtrl(m_list, m_variants ? m_variants->rows : std::vector<TLEditionRow>{}, true,
                                           this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_control);
}

// Variants of another type, or null, leave the present ones showing. Otherwise choices not yet
// saved are lost.
void CStoryVariantCtrl::SetVariants(std::shared_ptr<CStoryVariants> variants) {
  auto typed = std::dynamic_pointer_cast<CTrefferStoryVariants>(std::move(variants));
  if (!typed) return;
  m_variants = std::move(typed);
  // Assigned in place because the control refers to this very list; it must be replaced before
  // Fill, which expects one row per entry.
  m_list = m_variants->list;
  m_control->Fill(m_variants->rows);
}

void CStoryVariantCtrl::SetModeItems(bool twoOnly) { m_control->SetModeItems(twoOnly); }
int CStoryVariantCtrl::GetModeIndex() const { return m_control->GetModeIndex(); }
void CStoryVariantCtrl::SelectMode(int index) { m_control->SelectMode(index); }
void CStoryVariantCtrl::EnableControls(bool enable) {
  setEnabled(enable);
  m_control->EnableControls(enable);
}

void CStoryVariantCtrl::SaveSelection() {
  m_control->SaveSelection();
  if (m_variants) m_variants->list = m_list;
}

CHitListStoryVariantSource::CHitListStoryVariantSource(HitsOf hitsOf, Runner runner)
    : m_hitsOf(std::move(hitsOf)), m_runner(std::move(runner)) {}

// The hits are captured by value, so the returned function touches neither this source nor the
// list. Without a hit reader the function returned is empty and must be tested before a call.
IStoryVariantSource::Gathering CHitListStoryVariantSource::Gatherer(int titlesSelection) {
  if (!m_hitsOf) return {};
  TLChoiceList hits = m_hitsOf(titlesSelection);
  return [hits = std::move(hits)]() -> std::shared_ptr<CStoryVariants> {
    TLChoiceList withEditions = HitsWithEditions(hits);
    std::vector<TLEditionRow> rows = ReadEditionRows(withEditions);
    return std::make_shared<CTrefferStoryVariants>(std::move(withEditions), std::move(rows));
  };
}

// Without a runner the work is not run and the answer is false.
bool CHitListStoryVariantSource::RunOnWorker(std::function<void()> work) {
  return m_runner && m_runner(std::move(work));
}

// The new control belongs to the parent; variants of another type give null.
IStoryVariantControl* CHitListStoryVariantSource::CreateControl(std::shared_ptr<CStoryVariants> variants,
                                                                QWidget* parent) {
  auto typed = std::dynamic_pointer_cast<CTrefferStoryVariants>(std::move(variants));
  if (!typed) return nullptr;
  return new CStoryVariantCtrl(std::move(typed), parent);
}

std::shared_ptr<IStoryVariantSource> MakeStoryVariantSource(CZavTrefferListeDlg& list,
                                                            CHitListStoryVariantSource::Runner runner) {
  // QPointer turns null when the dialog is destroyed, so the source may outlive it.
  QPointer<CZavTrefferListeDlg> dialog(&list);
  return std::make_shared<CHitListStoryVariantSource>(
      [dialog](int scope) { return dialog ? dialog->ScopeHits(scope) : TLChoiceList{}; }, std::move(runner));
}

/*
 * Connects the hit-list dialog to the stored user settings and registers the maker that hands such
 * dialogs to other hosts. Layouts are read and written under the pair of list type and display
 * mode, so both calls must use the same pair to find each other's value.
 */
#include "HitList/Shared/ListDialog/HostedListDialog.h"

#include "HitList/Control/HitListSettings.h"
#include "HitList/Shared/ListColors.h"
#include "HitList/Shared/ListDialog/ListAppearance.h"
#include "HitList/Control/TLControlBase.h"

int CHostedTrefferListeDlg::SelectedRowTreffer() {
  CTLControlBase* active = Active();
  // No active list and no current row both give -1; otherwise the row is translated, as callers
  // expect a hit and not a row.
  if (!active || active->GetCurSel() < 0) return -1;
  return TrefferFromRow(active->GetCurSel());
}

void CHostedTrefferListeDlg::RestoreColumnLayout(const QString& columnSet, const QString& shownByDefault,
                                                 int listType, int displayMode) {
  const QString stored = HitListSettings().GetListLayout(listType, static_cast<DWORD>(displayMode));
  // An empty stored layout counts as none stored, and the caller's default takes its place.
  SetColumnLayout(columnSet, stored.isEmpty() ? shownByDefault : stored);
}

void CHostedTrefferListeDlg::StoreColumnLayout(int listType, int displayMode) {
  HitListSettings().PutListLayout(listType, static_cast<DWORD>(displayMode), GetColumnLayout());
}

void CHostedTrefferListeDlg::ApplyListOptions(int listType, int displayMode) {
  IHitListSettings& settings = HitListSettings();
  ApplyListAppearance(*this, settings, listType, displayMode);
  ApplyListBehaviour(*this, settings);
}

// Sets the colours alone and leaves the view, line count and order as they are.
void CHostedTrefferListeDlg::ApplyListColors() { SetListColors(ListColorsFromSettings(HitListSettings())); }

CHitListDialogs::CHitListDialogs() { SetListDialogs(this); }

CHitListDialogs::~CHitListDialogs() {
  // Another maker may have been installed since; it must stay, so only the own registration is
  // withdrawn.
  if (ListDialogs() == this) SetListDialogs(nullptr);
}

std::unique_ptr<IListDialog> CHitListDialogs::MakeListDialog(QWidget* parent) {
  return std::make_unique<CHostedTrefferListeDlg>(parent);
}

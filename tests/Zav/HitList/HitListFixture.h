#pragma once
// The stand-ins of the hit-list tests: a hit with a title, key and source
// name, and an owner dialog that serves hits by index (only those marked
// loaded, as a search answers without waiting) and records what the list
// tells it.
#include "HitList/Control/TLControl.h"
#include "HitList/Control/TLOwner.h"
#include "HitList/Control/TLPaintManager.h"
#include "HitList/Control/TLTip.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "support/TrefferStub.h"

#include <QString>

#include <set>
#include <vector>

namespace hitlisttest {

class CFakeTreffer : public CComObjectRootEx<CComMultiThreadModel>, public CTrefferStub {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavTreffer>>;
  static CComPtr<IZavTreffer> Make(const QString& title);

  HRESULT get_m_Titel(BSTR* out) override { return Text(title, out); }
  HRESULT get_m_MeldungsKey(BSTR* out) override { return Text(key, out); }
  HRESULT get_m_Suchvorlage(IZavSuchvorlage** out) override { return None(out); }
  HRESULT get_m_Time(IZavSuchzeit** out) override { return None(out); }
  HRESULT get_m_Quelle(IZavQuelle** out) override { return None(out); }
  HRESULT DoSucheKette(BSTR, KettenTyp, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_UniKey(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_NrOfMutationNames(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_MutationName(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_EMailLotusNotesUrl(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Text(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_ExtAttachments(LONG* out) override { return Number(0, out); }
  HRESULT get_m_NrOfAttachments(LONG* out) override { return Number(0, out); }
  HRESULT get_m_Attachment(LONG, IZavAnhang**) override { return E_FAIL; }
  HRESULT IsImageChainPossible(LONG*) override { return E_NOTIMPL; }
  HRESULT DoSucheBilderKette(LONG, IZavSuche**) override { return E_NOTIMPL; }
  HRESULT get_m_NevoNote(BSTR* out) override { return Text(note, out); }
  HRESULT get_m_Gelesen(LONG* out) override { return FAILED(readResult) && !read ? readResult : Number(read ? 1 : 0, out); }
  // A hit its list has let go of cannot ask the list for its editions.
  HRESULT get_m_NrOfMutations(LONG* out) override { return letGo ? E_FAIL : Number(1, out); }

  QString title;
  HRESULT readResult = E_NOTIMPL; // E_FAIL: a hit whose search was let go
  QString key;
  QString note;
  bool read = false;
  bool letGo = false;

 private:
  static HRESULT Text(const QString& value, BSTR* out) {
    *out = zav::com::AllocBstr(value.toStdU16String());
    return S_OK;
  }
  template <class T>
  static HRESULT None(T** out) {
    *out = nullptr;
    return S_OK;
  }
  static HRESULT Number(LONG value, LONG* out) {
    *out = value;
    return S_OK;
  }
};

class CFakeOwner : public ITLOwner {
 public:
  // count hits titled "Meldung <index>"; those in loaded are served at once.
  void MakeHits(int count);
  void LoadAll() {
    for (std::size_t i = 0; i < hits.size(); ++i) loaded.insert(static_cast<int>(i));
  }

  CTLPaintManager& GetPaintManager() override { return paintManager ? *paintManager : TLPaintManager(0); }
  bool GetHighlightNewHits() const override { return highlightNew; }
  bool GetShowReadTicks() const override { return showReadTicks; }
  int GetRechercheType() override { return rechercheType; }
  int GetDisplayMode() const override { return 1; }
  bool IsCellTipAllowed(const QString&) const override { return true; }
  bool IsLinkedTipAllowed(const QString&) const override { return true; }
  CComPtr<IZavTreffer> GetTrefferFromSearch(int hitIndex) override {
    if (!loaded.count(hitIndex) || hitIndex >= static_cast<int>(hits.size())) return nullptr;
    return hits[static_cast<std::size_t>(hitIndex)];
  }
  void NotifyTrefferSelected(int hitIndex) override { requested.push_back(hitIndex); }
  void NotifyTrefferAction(int hitIndex, int, int) override { actions.push_back(hitIndex); }
  bool ConfirmActivation(int hitIndex) override {
    activations.push_back(hitIndex);
    return true;
  }
  void NotifyDoubleClick() override { ++doubleClicks; }
  void NotifySelectionChanged(int a, int, int) override { selectionChanges.push_back(a); }
  void OnCurrentTrefferRemoved(int) override { ++currentRemoved; }
  void OnListFocus() override {}
  void OnEscape() override {}
  int OnRowClick(int, int, QPoint) override { return 0; }
  bool ShowContextMenu(QPoint) override { return false; }
  void ShowTrefferProperties(int hitIndex) override { properties.push_back(hitIndex); }
  void StartChainSearch(int hitIndex) override { chains.push_back(hitIndex); }
  void ShowEditionsMenu(int, QPoint) override {}
  void OpenAttachment(int, int, int) override {}
  void PrepareTip(CTLTip& tip, CTLTrefferItem*) override {
    tip.SetCopyFormatting(false);
    tip.SetHideAfter(0);
  }
  bool IsColumnSortable(const QString&) override { return false; }
  int ColumnSort(const QString&, int) override { return 0; }
  void NotifyHeaderChange(int flag) override { headerChanges.push_back(flag); }
  void ZoomListFont(bool, bool) override {}

  std::vector<CComPtr<IZavTreffer>> hits;
  std::set<int> loaded;
  std::vector<int> requested, actions, activations, selectionChanges, properties, headerChanges, chains;
  int doubleClicks = 0;
  int currentRemoved = 0;
  int rechercheType = 0;
  bool highlightNew = true;
  bool showReadTicks = true;
  CTLPaintManager* paintManager = nullptr; // the program's first one
};

// The column set of a plain news list, as the pane gives it.
void UseNewsColumns(CTLControl& list);
// The fixed columns of the list without header.
void UseBlockColumns(CTLControl& list);

} // namespace hitlisttest

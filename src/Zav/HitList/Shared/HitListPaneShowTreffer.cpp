// The list pane hands the hit a row shows to the tab's full-text pane. The
// pane is reached through its interface only; the hit and its text are
// fetched off the user-interface thread, so a row whose hit has not arrived
// or an edition the server still has to send never holds the list up.
#include "HitList/Shared/HitListPane.h"

#include "FrameManager/AppServices.h"
#include "HitList/Shared/HitListMessages.h"
#include "HitList/Control/HitListSettings.h"
#include "middleware/interfaces/IZavTreffer.h"

#include <QUrl>

namespace {

constexpr int kMessageFormatOption = 37;

CString Url(IZavTreffer* hit) {
  CComBSTR url;
  if (!hit || FAILED(hit->get_m_URL(&url))) return {};
  return url.ToString();
}

// A hit that stands for a web page opens in the browser; any other address
// (a local file, a program's scheme) is shown as the hit's text instead.
bool IsWebAddress(const QString& url) {
  const QString scheme = QUrl(url).scheme().toLower();
  return scheme == u"http" || scheme == u"https" || scheme == u"ftp";
}

// The hit of an index and edition as the search gives it; null when it has none.
HitRef FetchTreffer(IZavSuche* suche, int index, int version) {
  CComPtr<IZavTreffer> hit;
  if (FAILED(suche->get_m_Treffer(index, version, &hit)) || !hit) return {};
  return HitRef(hit.get());
}

} // namespace

LRESULT CHitListPane::ShowTreffer(int index, int version, bool show) {
  CComPtr<IZavSuche> suche = GetSuche();
  if (!suche || !m_dialog->IsValidTrefferIndex(index) || version < 0) return 0;
  CComPtr<IZavTreffer> loaded = version == 0 ? m_source->LoadedHit(index) : nullptr;
  if (!show) {
    // An output run loads the hit it gathers before it goes on.
    HitRef hit = loaded ? HitRef(loaded.get()) : FetchTreffer(suche, index, version);
    CComPtr<IZavTreffer> treffer;
    if (!hit || FAILED(hit->QueryInterface(iid_of<IZavTreffer>(), reinterpret_cast<void**>(&treffer))) || !treffer)
      return 0;
    treffer->put_m_MeldungsFormat(static_cast<MeldungsFormat>(HitListSettings().GetOption(kMessageFormatOption)));
    return 1;
  }
  const QString url = QString::fromStdU16String(Url(loaded).str());
  if (!url.isEmpty() && IsWebAddress(url)) {
    AppServices().OpenUrl(url);
  } else if (auto* text = PaneAs<ITextPane>(FrameSet().GetDlgText<CFMDialogBase>())) {
    if (loaded) {
      text->ShowTrefferFetched([hit = HitRef(loaded.get())] { return hit; });
    } else {
      text->ShowTrefferFetched([suche, index, version] { return FetchTreffer(suche, index, version); });
    }
  }
  if (m_dialog->GetCurTrefferIndex() != index) m_dialog->SelectTreffer(index, true);
  // The shown hit's row stays marked when the keyboard leaves the list.
  m_dialog->SetCurTreffer(index, false);
  return 1;
}

void CHitListPane::ClearTextPane() {
  m_dialog->ResetCurSel();
  if (auto* text = PaneAs<ITextPane>(FrameSet().GetDlgText<CFMDialogBase>()))
    text->SetTreffer(nullptr, true, 0, false, false);
}

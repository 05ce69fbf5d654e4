#include "Export/MeldungskeyScan.h"

#include "Export/BstrText.h"
#include "middleware/interfaces/IZavNevoConnection.h"
#include "middleware/interfaces/IZavRechercheNevo.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavSuchzeit.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "platform/com/ComError.h"

#include <memory>

KeyScanResult ScanMeldungskeys(IKeySource& source, std::optional<KeyMinute> from, std::optional<KeyMinute> to,
                               const std::atomic<bool>& cancel, const std::function<void(KeyScanProgress)>& progress) {
  KeyScanResult result;
  const auto cancelled = [&] { return result.cancelled = cancel.load(std::memory_order_relaxed); };
  const int searches = source.SearchCount();
  for (int s = 0; s < searches; ++s) {
    if (cancelled()) return result;
    const int hits = source.HitCount(s);
    int shown = -1;
    for (int h = 0; h < hits; ++h) {
      if (cancelled()) return result;
      const int percent = static_cast<int>(100LL * h / hits);
      if (progress && percent != shown) progress({s + 1, searches, shown = percent});
      const int variants = source.VariantCount(s, h);
      for (int v = 0; v < variants; ++v) {
        if (cancelled()) return result;
        const KeyVariant variant = source.Variant(s, h, v);
        if (!variant.time) continue;
        const KeyMinute at = variant.time->Minute();
        if ((from && at < *from) || (to && at > *to)) continue;
        result.lines.push_back(MeldungskeyLine(variant.key, variant.number, *variant.time));
      }
    }
  }
  return result;
}

namespace {

using zav::com::Check;
using exporttext::Text;

class CNevoKeySource : public IKeySource {
 public:
  explicit CNevoKeySource(IZavNevoConnection* connection) : m_connection(connection) {}

  int SearchCount() override {
    LONG count = 0;
    Check(m_connection->get_m_NrOfRechercheNevo(&count));
    m_searches.assign(static_cast<std::size_t>(std::max<LONG>(count, 0)), nullptr);
    return static_cast<int>(m_searches.size());
  }
  int HitCount(int search) override {
    IZavSuche* suche = Suche(search);
    LONG count = 0;
    if (suche) Check(suche->get_m_NrOfTreffer(&count));
    return static_cast<int>(count);
  }
  int VariantCount(int search, int hit) override {
    LONG count = 0;
    Check(Suche(search)->get_m_NrOfMutations(hit, &count));
    return static_cast<int>(count);
  }
  KeyVariant Variant(int search, int hit, int variant) override {
    CComPtr<IZavTreffer> treffer;
    Check(Suche(search)->get_m_Treffer(hit, variant, &treffer));
    KeyVariant out;
    if (!treffer) return out;
    CComBSTR key, number;
    Check(treffer->get_m_MeldungsKey(&key));
    Check(treffer->get_m_Meldungsnummer(&number));
    out.key = Text(key);
    out.number = Text(number);
    CComPtr<IZavSuchzeit> time;
    if (SUCCEEDED(treffer->get_m_Time(&time)) && time) {
      LONG y = 0, mo = 0, d = 0, h = 0, mi = 0;
      time->get_m_Jahr(&y);
      time->get_m_Monat(&mo);
      time->get_m_Tag(&d);
      time->get_m_Stunde(&h);
      time->get_m_Minute(&mi);
      out.time = KeyTime{static_cast<int>(y), static_cast<int>(mo), static_cast<int>(d), static_cast<int>(h),
                         static_cast<int>(mi)};
    }
    return out;
  }

 private:
  IZavSuche* Suche(int search) {
    CComPtr<IZavSuche>& slot = m_searches[static_cast<std::size_t>(search)];
    if (!slot) {
      CComPtr<IZavRechercheNevo> recherche;
      Check(m_connection->get_m_RechercheNevo(search, &recherche));
      if (recherche) Check(recherche->get_m_Suche(&slot));
    }
    return slot;
  }

  IZavNevoConnection* m_connection;
  std::vector<CComPtr<IZavSuche>> m_searches;
};

} // namespace

std::unique_ptr<IKeySource> NevoKeySource(IZavNevoConnection* connection) {
  return connection ? std::make_unique<CNevoKeySource>(connection) : nullptr;
}

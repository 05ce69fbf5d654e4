/*
 * Reads a link's query in narrowing steps: an address that does not parse, or that has no
 * ZAV_PRODUKT, comes back as an ordinary link; after that, the presence of ZAV_QUELLE decides
 * between a product's search tab and a display search.
 */
#include "StartPage/StartPageLink.h"

#include "FrameSupport/UrlQuery.h"

namespace {

int TabTypeOf(const QString& product) {
  if (product == QLatin1String("AGENTUR")) return 0;
  if (product == QLatin1String("CROSSRE")) return 1;
  if (product == QLatin1String("TERMINE")) return 2;
  return 7;
}

CString LinkText(const QString& text) { return CString(text.toStdU16String()); }

} // namespace

StartPageLink ReadStartPageLink(const QString& address) {
  StartPageLink link;
  UrlQueryMap query;
  if (!ParseUrlQuery(address, query)) return link;
  const auto product = query.find(QStringLiteral("ZAV_PRODUKT"));
  if (product == query.end()) return link;
  link.tabType = TabTypeOf(product->second);
  const auto sources = query.find(QStringLiteral("ZAV_QUELLE"));
  if (sources == query.end()) {
    // An unknown product has no tab to open, so without a source the link stays ordinary. With a
    // source it still becomes a display search, with tab type 7.
    if (link.tabType != 7) link.kind = StartPageLink::Kind::ProductTab;
    return link;
  }
  link.kind = StartPageLink::Kind::DisplaySearch;
  CDisplaySearchRequest& request = link.request;
  request.Set(CDisplaySearchRequest::Quelle, LinkText(sources->second));
  request.Set(CDisplaySearchRequest::Produkt, LinkText(product->second));
  request.Set(CDisplaySearchRequest::SuchvorlageArt, u"PARAMETERSV");
  const std::pair<const char*, CDisplaySearchRequest::Field> optional[] = {
      {"ZAV_SUCHZEITVON", CDisplaySearchRequest::SuchzeitVon},
      {"ZAV_SUCHZEITBIS", CDisplaySearchRequest::SuchzeitBis},
      {"ZAV_SUCHBEGRIFF", CDisplaySearchRequest::Suchbegriff},
      {"ZAV_SCHLUESSEL", CDisplaySearchRequest::Schluessel}};
  // A parameter missing from the link leaves its field unset; one present but empty is still
  // passed to Set.
  for (const auto& [name, field] : optional)
    if (const auto value = query.find(QString::fromLatin1(name)); value != query.end())
      request.Set(field, LinkText(value->second));
  return link;
}

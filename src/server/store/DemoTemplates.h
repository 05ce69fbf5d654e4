#pragma once
// The demo user's search templates: one for every way a template can alert
// (program alarm, e-mail, e-mail full text, SMS, push, digest and their
// combinations), one without alerts and a group of two, in the agency and
// the cross product, so the template boxes show every picture.
#include "server/store/TemplateStore.h"
#include "server/store/ValueListCatalogue.h"

#include <set>
#include <string>
#include <vector>

namespace zav::server {

// The demo user's e-mail address, in the domain kept for examples: its
// account's address (so that its first sign-in need not ask for one) and
// where its templates' e-mail alerts go.
inline constexpr char kDemoEmailAddress[] = "demo@example.com";

// The sources the demo templates name: the agency templates the agencies,
// the cross templates the agencies, newspapers and companies. A new user's
// search tab starts with its default template's sources ticked, and its
// searches and their descriptions name what is searched.
struct DemoTemplateSources {
  std::vector<std::string> agencies, newspapers, companies;
};

// Every source of the catalogue an ordinary search reaches: not hidden, and
// none of those left out (the external providers, whose messages only the
// external search finds).
DemoTemplateSources SearchedSources(const CatalogueContent& catalogue, const std::set<std::string>& leftOut);

// Adds them for the user (an entry of the same name and owner is replaced);
// the number of templates the user then has. Without sources the templates
// name none, and the server searches every source for them.
std::size_t SeedDemoTemplates(CTemplateStore& store, const std::string& user,
                              const DemoTemplateSources& sources = {});

} // namespace zav::server

#pragma once
// The demo user's search templates: one for every way a template can alert
// (program alarm, e-mail, e-mail full text, SMS, push, digest and their
// combinations), one without alerts and a group of two, in the agency and
// the cross product, so the template boxes show every picture.
#include "server/store/TemplateStore.h"

#include <string>

namespace zav::server {

// The demo user's e-mail address, in the domain kept for examples: its
// account's address (so that its first sign-in need not ask for one) and
// where its templates' e-mail alerts go.
inline constexpr char kDemoEmailAddress[] = "demo@example.com";

// Adds them for the user (an entry of the same name and owner is replaced);
// the number of templates the user then has.
std::size_t SeedDemoTemplates(CTemplateStore& store, const std::string& user);

} // namespace zav::server

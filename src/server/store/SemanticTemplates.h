#pragma once
// The semantic descriptions of texts: cross templates of the service user,
// kept under a user key no signed-in user can have and read by every user's
// semantic searches by name.
#include "server/store/TemplateStore.h"

namespace zav::server {

// The owner the clients name for the semantic descriptions.
inline constexpr const char* kSemanticOwner = "davazodavevaro";
// The store's user key of the descriptions.
inline constexpr const char* kSemanticUserKey = "";

// A new store starts with a few descriptions.
void SeedSemanticTemplates(CTemplateStore& store);

} // namespace zav::server

#pragma once
// The mails of a folder as e-mail hits of the store, private to their owner,
// each once: a mail whose Message-ID one of the owner's hits already carries
// is not added again, so a
// server started anew over the same folder adds only the new mails.
#include <cstdint>
#include <string>
#include <vector>

#include "server/mail/MailFolder.h"
#include "server/store/NewsStore.h"

namespace zav::server {

// How many hits were added.
std::int64_t ImportMailHits(CNewsStore& store, const std::vector<FolderMail>& mails, const std::string& owner);

} // namespace zav::server

/*
 * Adds to the store those mails whose Message-ID no hit of the owner carries yet. The stored IDs
 * are collected first, then the same set also filters the new mails, and what remains is inserted
 * in one call.
 */
#include "server/mail/MailImport.h"

#include <algorithm>
#include <set>
#include <string>

namespace zav::server {

namespace {

// The Message-IDs the owner's e-mail hits in the store carry already.
std::set<std::string> StoredMessageIds(CNewsStore& store, const std::string& owner) {
  StoreQuery query;
  // Limited to the owner's section, so the same mail in another user's folder does not count as
  // known.
  query.match = std::string("source:") + kMailHitSource + " AND section:" + MailOwnerSection(owner);
  const std::vector<std::int64_t> numbers = store.Search(query);
  std::set<std::string> ids;
  // Bounds how many documents are loaded at once: 1200 numbers are fetched as 500, 500 and 200.
  constexpr std::size_t kChunk = 500;
  for (std::size_t at = 0; at < numbers.size(); at += kChunk) {
    const std::vector<std::int64_t> chunk(numbers.begin() + static_cast<std::ptrdiff_t>(at),
                                          numbers.begin() + static_cast<std::ptrdiff_t>(std::min(numbers.size(), at + kChunk)));
    for (const NewsDocument& d : store.GetMany(chunk))
      for (const std::string& field : d.attributes)
        if (field.starts_with("EMAILID=")) ids.insert(field.substr(8));
  }
  return ids;
}

} // namespace

std::int64_t ImportMailHits(CNewsStore& store, const std::vector<FolderMail>& mails, const std::string& owner) {
  std::set<std::string> known = StoredMessageIds(store, owner);
  std::vector<NewsDocument> added;
  // insert() reports whether the ID was new, so of two files with the same Message-ID only the
  // first in the vector becomes a hit.
  for (const FolderMail& mail : mails)
    if (known.insert(mail.messageId).second) added.push_back(MailHit(mail, owner));
  if (!added.empty()) store.Insert(added);
  return static_cast<std::int64_t>(added.size());
}

} // namespace zav::server

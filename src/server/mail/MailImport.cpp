#include "server/mail/MailImport.h"

#include <algorithm>
#include <set>
#include <string>

namespace zav::server {

namespace {

// The Message-IDs the store's e-mail hits carry already.
std::set<std::string> StoredMessageIds(CNewsStore& store) {
  StoreQuery query;
  query.match = std::string("source:") + kMailHitSource;
  const std::vector<std::int64_t> numbers = store.Search(query);
  std::set<std::string> ids;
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

std::int64_t ImportMailHits(CNewsStore& store, const std::vector<FolderMail>& mails) {
  std::set<std::string> known = StoredMessageIds(store);
  std::vector<NewsDocument> added;
  for (const FolderMail& mail : mails)
    if (known.insert(mail.messageId).second) added.push_back(MailHit(mail));
  if (!added.empty()) store.Insert(added);
  return static_cast<std::int64_t>(added.size());
}

} // namespace zav::server

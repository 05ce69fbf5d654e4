#pragma once
// What the program reads of an IMAP server's untagged answers, from bytes
// the server chose: the UIDs a UID SEARCH found and whether a UID FETCH of
// the flags names \Seen.
#include <QByteArray>

#include <vector>

// The positive UIDs of every "* SEARCH" line, in the order given.
std::vector<qint64> SearchReplyUids(const QByteArray& reply);
// Whether the reply's FLAGS list holds \Seen (in any case).
bool FetchReplySeen(const QByteArray& reply);

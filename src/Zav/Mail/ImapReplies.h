#pragma once
// What the program reads of an IMAP server's untagged answers, from bytes
// the server chose: the UIDs a UID SEARCH found and whether a UID FETCH of
// the flags names \Seen.
#include <QByteArray>
#include <QStringList>

#include <vector>

// The positive UIDs of every "* SEARCH" line, in the order given.
std::vector<qint64> SearchReplyUids(const QByteArray& reply);
// Whether the reply's FLAGS list holds \Seen (in any case).
bool FetchReplySeen(const QByteArray& reply);

// A mail's UID and the header fields a UID FETCH of
// BODY.PEEK[HEADER.FIELDS (...)] gave for it.
struct FetchedHeader {
  qint64 uid = 0;
  QByteArray header;
};
// The FETCH responses of a reply as the server sent it, literals and all
// (a literal is taken by its length, so nothing inside it is read as a
// response); a response without UID or header is left out.
std::vector<FetchedHeader> HeaderFetchReply(const QByteArray& raw);
// The same for a UID FETCH of BODY.PEEK[]: each mail's whole bytes (in header).
std::vector<FetchedHeader> WholeMailFetchReply(const QByteArray& raw);
// The value of the header block's Message-ID field (unfolded, trimmed);
// empty without one.
QByteArray MessageIdOfHeader(const QByteArray& header);
// The names of a LIST reply's mailboxes that can be selected, in the order
// given, decoded from IMAP's modified UTF-7.
QStringList ListReplyNames(const QByteArray& reply);
// A mailbox name as IMAP spells it (modified UTF-7), and back.
QByteArray EncodeMailboxName(const QString& name);
QString DecodeMailboxName(const QByteArray& name);

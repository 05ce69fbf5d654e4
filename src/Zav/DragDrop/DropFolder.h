#pragma once
// The drop folder: "ZAV/" in the user's private temporary folder (mode 0700,
// checked to be the user's own directory and no link). Each drag writes its
// files into a fresh sub-folder of it, so the names of one drag are short
// and readable, and a later drag never overwrites a file that a target of an
// earlier one may still read. Nothing a drop writes lies outside it.
#include <QByteArray>
#include <QString>

#include <cstddef>

// The drop folder ending in "/"; empty when it cannot be made.
QString DropFolderRoot();
// A new, empty folder for one drag below root, ending in "/"; empty on
// failure. The folders of earlier drags older than kDragFolderMaxAgeSeconds
// are removed first: their targets have long taken (or opened) the files.
QString NewDragFolder(const QString& root);
constexpr long kDragFolderMaxAgeSeconds = 6 * 3600;
// Removes the drag folders below root ("d" and six letters or digits, our
// own directories, never through a link) not changed for maxAgeSeconds,
// with what they hold; the number removed.
int RemoveStaleDragFolders(const QString& root, long maxAgeSeconds);
// Opens a drop file for writing (created or truncated, mode 0600, never
// through a link); -1 when the path is not inside a drop folder or cannot be opened.
int OpenDropFile(const QString& path);
bool WriteDropFile(const QString& path, const QByteArray& bytes);
bool WriteAll(int fd, const void* data, std::size_t size);

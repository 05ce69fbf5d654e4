#pragma once
// What the full-screen view hands on: the drag of the shown attachment,
// the step to the previous or next attachment, and the picture's upload by
// FTP with its meta-information file. The rules are pure; the upload runs
// on a worker with the bytes it was given, never touching the hit.
#include "DragDrop/DDOptions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

// How a drag of the attachment with these formats is offered: with the
// attachment as its item, or none (and then no picture to give).
struct VollbildDrag {
  bool withItem = false;
  CDDOptions options;
};
VollbildDrag VollbildDragSetup(const QStringList& formats);

// The attachment that "previous" (next false) or "next" shows within the
// hit's count attachments; -1 when there is none that way.
int VollbildStepTarget(int shown, int count, bool next);

// The user's FTP options and the meta-information file's format.
struct VollbildFtpSettings {
  QString server;    // "name", "name:port", optionally behind ftp:// or ftps://
  QString user;
  QString password;
  QString directory;
  bool withMetaInfo = false;            // [USERTYPE] METAINFOFORMAT is set
  QString metaExtension = u"xml"_qs;    // [USERTYPE] METAINFOEXTENSION
};

// One upload: the picture as base + ".jpg" (binary) and, when metaInfo is
// not empty, base + "." + the extension (ASCII) before it.
struct VollbildFtpJob {
  VollbildFtpSettings settings;
  QString baseName; // already safe as a file name
  QByteArray picture;
  QByteArray metaInfo;
  // Set when the view goes: the upload ends soon after, its result unread.
  std::shared_ptr<const std::atomic_bool> cancel;
};
struct VollbildFtpResult {
  bool uploaded = false;
  bool metaInfoFailed = false;
  QString metaInfoError; // at most 1,024 characters
  QString error;
};
// Runs the upload (blocking: a worker calls it).
VollbildFtpResult RunVollbildFtpUpload(const VollbildFtpJob& job);
// The meta-information text as the receivers read it: UTF-16 code units, low byte first, no mark.
QByteArray MetaInfoBytes(const QString& text);

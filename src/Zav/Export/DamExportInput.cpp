/*
 * Holds the dialog's decisions apart from its widgets: configuration text becomes receivers,
 * stored text becomes rows to select, and the user's input becomes failed checks or request
 * parameters. The receiver name links the steps, as the list shows and stores names, and
 * DamExportParams looks up the value for each name at the end. The functions keep no state between
 * calls.
 */
#include "Export/DamExportInput.h"

#include "Export/DAMExport.h"

#include <QXmlStreamReader>

#include <algorithm>

bool ParseDamReceivers(const QString& xml, std::vector<std::pair<QString, QString>>& receivers) {
  receivers.clear();
  QXmlStreamReader reader(xml);
  int depth = 0, receiversDepth = -1;
  bool done = false;
  while (!reader.atEnd()) {
    const auto token = reader.readNext();
    if (token == QXmlStreamReader::StartElement) {
      ++depth;
      // Reading goes on after the first Receivers element has closed, so that a malformed
      // remainder is still noticed.
      if (done) continue;
      if (receiversDepth < 0 && reader.name() == u"Receivers") receiversDepth = depth;
      else if (receiversDepth > 0 && depth == receiversDepth + 1 && reader.name() == u"Receiver") {
        const auto attributes = reader.attributes();
        receivers.emplace_back(attributes.value(u"Name"_qs).toString(), attributes.value(u"Value"_qs).toString());
      }
    } else if (token == QXmlStreamReader::EndElement) {
      if (depth == receiversDepth) done = true; // only the first Receivers element counts
      --depth;
    }
  }
  if (reader.hasError()) {
    // Pairs read before the error are dropped, so a caller gets the whole list or nothing. Empty
    // text is an error as well, whereas well-formed XML without Receivers succeeds with an empty
    // list.
    receivers.clear();
    return false;
  }
  return true;
}

DamReceiverList MakeDamReceiverList(const std::vector<std::pair<QString, QString>>& receivers) {
  DamReceiverList list;
  for (const auto& [name, value] : receivers) {
    list.names << name;
    list.values[name] = value;
  }
  // The comparison is case-sensitive, so "Z" comes before "a".
  std::sort(list.names.begin(), list.names.end());
  return list;
}

std::vector<int> RestoredDamSelection(const QStringList& names, const QString& stored) {
  std::vector<int> rows;
  if (stored.isEmpty() || names.isEmpty()) return rows;
  for (const QString& name : stored.split(u"; "_qs)) {
    if (name.isEmpty()) continue;
    const int count = static_cast<int>(names.size());
    for (int step = 1; step <= count; ++step) {
      // With three rows the order is 1, 2, 0; with a single row it is 0 at once.
      const int row = step % count;
      if (names[row].startsWith(name, Qt::CaseInsensitive)) {
        // Two stored names may lead to the same row, which is then returned once.
        if (std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
        break;
      }
    }
  }
  return rows;
}

std::vector<unsigned> DamExportChecks(int selectedReceivers, const QString& comment, const QString& usageRemark) {
  std::vector<unsigned> failed;
  if (selectedReceivers <= 0) failed.push_back(kDamNoReceiver);
  if (comment.isEmpty()) failed.push_back(kDamNoComment);
  if (usageRemark.isEmpty()) failed.push_back(kDamNoUsage);
  return failed;
}

std::vector<std::pair<QString, QString>> DamExportParams(const QStringList& selectedNames,
                                                         const std::map<QString, QString>& values,
                                                         const QString& comment, const QString& usageRemark,
                                                         const QString& receiverInformation,
                                                         const DamPictureChoice& picture) {
  std::vector<std::pair<QString, QString>> params;
  int number = 0;
  for (const QString& name : selectedNames) {
    const auto it = values.find(name);
    // A name without a value keeps its number and is sent empty, so the numbering has no gaps.
    params.emplace_back(u"Receiver"_qs + QString::number(++number), it == values.end() ? QString() : it->second);
  }
  params.emplace_back(u"Comment"_qs, comment);
  params.emplace_back(u"UsageRemarks"_qs, usageRemark);
  params.emplace_back(u"ReceiverInformation"_qs, receiverInformation);
  if (!picture.exportPicture) return params;
  // Without this entry CDAMExport also holds back the hit's own PicPath.
  if (!picture.picPath.isEmpty()) params.emplace_back(u"PicPath"_qs, picture.picPath);
  const char* cropNames[] = {"centerleftpic1", "centertoppic1", "centerrightpic1", "centerbottompic1"};
  // The names stand in the order of crop: left, top, right, bottom.
  for (int i = 0; i < 4; ++i) params.emplace_back(QString::fromLatin1(cropNames[i]), CDAMExport::Number(picture.crop[i]));
  if (picture.width != -1) params.emplace_back(u"resolutionxpic1"_qs, QString::number(picture.width));
  if (picture.height != -1) params.emplace_back(u"resolutionypic1"_qs, QString::number(picture.height));
  return params;
}

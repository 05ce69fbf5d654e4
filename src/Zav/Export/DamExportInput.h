#pragma once
// What the asset-management dialog works out from its input: the receivers
// of the configuration, the last receivers selected again, the checks of
// an export and the request's parameters in their order.
#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

// The receivers configuration parsed: names in document order with their
// values. False when the text is not well-formed XML.
bool ParseDamReceivers(const QString& xml, std::vector<std::pair<QString, QString>>& receivers);

// The list as the dialog shows it: names sorted (a name given twice is
// listed twice), and each name's value, the later one winning.
struct DamReceiverList {
  QStringList names;
  std::map<QString, QString> values;
};
DamReceiverList MakeDamReceiverList(const std::vector<std::pair<QString, QString>>& receivers);

// The rows to select for the stored "; "-joined names: each the first row
// that begins with it, ignoring case, searched from the second row on and
// wrapping to the first; a name that begins none selects nothing.
std::vector<int> RestoredDamSelection(const QStringList& names, const QString& stored);

// The ids of the messages the checks give, in order (receivers, comment, usage remark).
inline constexpr unsigned kDamNoReceiver = 273, kDamNoComment = 274, kDamNoUsage = 275;
std::vector<unsigned> DamExportChecks(int selectedReceivers, const QString& comment, const QString& usageRemark);

struct DamPictureChoice {
  bool exportPicture = false;
  QString picPath;             // the first attachment's full-picture value; empty: none
  float crop[4] = {0, 0, 100, 100}; // left, top, right, bottom in percent
  int width = -1, height = -1; // -1: not chosen
};

// Receiver1…n (the values of the selected names, in list order), Comment,
// UsageRemarks, ReceiverInformation, then the picture's parameters when it is exported.
std::vector<std::pair<QString, QString>> DamExportParams(const QStringList& selectedNames,
                                                         const std::map<QString, QString>& values,
                                                         const QString& comment, const QString& usageRemark,
                                                         const QString& receiverInformation,
                                                         const DamPictureChoice& picture);

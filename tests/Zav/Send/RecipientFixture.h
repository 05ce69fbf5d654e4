#pragma once
// A small recipient directory: two users of this system, an editorial
// editor, a monitoring station's user, a user known only by address, two
// stations and an editorial folder tree with a read-only branch.
#include "Send/RecipientDirectory.h"

namespace sendtest {

class CFixtureSource : public IRecipientSource {
 public:
  std::vector<RecipientRecord> Users() override {
    RecipientRecord anna{u"amueller"_qs, u"Anna Müller"_qs, u"Anna"_qs, u"Müller"_qs, u"anna@x.de"_qs, u"AM"_qs, {}, {}, 0, 1};
    RecipientRecord bernd{u"bbauer"_qs, u"Bernd Bauer"_qs, u"Bernd"_qs, u"Bauer"_qs, {}, u"BB"_qs, {}, {}, 0, 3};
    RecipientRecord zora{u"zred"_qs, u"Zora Red"_qs, u"Zora"_qs, u"Red"_qs, {}, {}, {}, {}, 0, 2};
    RecipientRecord station{u"station1"_qs, u"Station Eins"_qs, {}, {}, {}, {}, u"ST1"_qs, u"Frühdienst"_qs, 1, 1};
    RecipientRecord address{{}, {}, {}, {}, u"alt@x.de"_qs, u"AX"_qs, {}, {}, 0, 1};
    return {anna, bernd, zora, station, address};
  }
  std::vector<StationRecord> Stations() override {
    return {{u"station1"_qs, u"ST1"_qs, u"Frühdienst"_qs}, {u"station2"_qs, u"ST2"_qs, u"Spätdienst"_qs}};
  }
  std::vector<std::pair<QString, QString>> RegionalRecipients() override { return regional; }
  std::optional<ZorbFolderRecord> ZorbFolders() override {
    ZorbFolderRecord inland{u"Politik/Inland"_qs, u"PI"_qs, false, {}};
    ZorbFolderRecord politik{u"Politik"_qs, u"P"_qs, true, {inland}};
    return ZorbFolderRecord{u"ROOT"_qs, u"R"_qs, false, {politik}};
  }
  std::vector<std::pair<QString, QString>> regional;
};

} // namespace sendtest

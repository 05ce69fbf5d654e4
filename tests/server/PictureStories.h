#pragma once
// Stories of known shape for the picture-chain tests, added to a store: an
// AFP story ("Gletscherbahn eroeffnet") of three messages of which the middle
// one has a photo, an AFP story ("Gletscherbahn Fahrplan") of two messages
// without pictures, and a DPA message with a graphic. AFP is the server's
// picture-chain source, DPA is not.
#include "server/store/CorpusGenerator.h"
#include "server/store/NewsStore.h"

#include <ctime>
#include <string>
#include <vector>

namespace zavtest {

struct PictureStories {
  static constexpr std::int64_t kOpened = 910001, kOpenedPhoto = 910002, kOpenedLast = 910003;
  static constexpr std::int64_t kTimetable = 910011, kTimetableLast = 910012, kGraphic = 910021;

  static void AddTo(zav::server::CNewsStore& store) {
    const std::int64_t now = std::time(nullptr);
    auto message = [&](std::int64_t number, const char* source, const char* title, std::int64_t age,
                       const char* picture) {
      zav::server::NewsDocument d;
      d.number = number;
      d.timestamp = now - age;
      d.source = source;
      d.section = "VER";
      d.language = "de";
      d.title = title;
      d.text = std::string(title) + ": Meldung " + std::to_string(number);
      if (picture) d.pictures.push_back({picture, "Bild zu " + std::to_string(number), zav::server::SamplePicturePng()});
      return d;
    };
    std::vector<zav::server::NewsDocument> docs{
        message(kOpened, "AFP", "Gletscherbahn eroeffnet", 3000, nullptr),
        message(kOpenedPhoto, "AFP", "Gletscherbahn eroeffnet", 2000, "image/png"),
        message(kOpenedLast, "AFP", "Gletscherbahn eroeffnet", 1000, nullptr),
        message(kTimetable, "AFP", "Gletscherbahn Fahrplan", 2500, nullptr),
        message(kTimetableLast, "AFP", "Gletscherbahn Fahrplan", 1500, nullptr),
        message(kGraphic, "DPA", "Gletscherbahn Bilanz", 500, "image/gif"),
    };
    store.Insert(docs);
  }
};

} // namespace zavtest

// The recipient auto-completion over 20,000 recipients: one keystroke (the
// search the field runs when its typing pause ends) to the updated drop-down
// list painted, for a word with many matches, one with few and one that
// matches nothing (the whole set is searched).
#include "OffscreenBenchMain.h"
#include "Controls/edits/EditAutocomplete.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <stdlib.h>

#include <memory>
#include <vector>

namespace {

constexpr int kRecipients = 20000;

std::vector<CRecipientUserData> MakeRecipients() {
  static const char* kFirst[] = {"Anna", "Bernd", "Claudia", "Dieter", "Eva", "Frank", "Gisela", "Hans", "Ines", "Jan"};
  static const char* kLast[] = {"Meier", "Schulz", "Keller", "Wagner", "Becker", "Hoffmann", "Koch", "Richter", "Klein", "Wolf"};
  std::vector<CRecipientUserData> out(kRecipients);
  for (int i = 0; i < kRecipients; ++i) {
    CRecipientUserData& r = out[i];
    r.m_vorname = QLatin1String(kFirst[i % 10]);
    r.m_nachname = QStringLiteral("%1%2").arg(QLatin1String(kLast[(i / 10) % 10])).arg(i);
    r.m_displayBenutzername = r.m_vorname + QLatin1Char(' ') + r.m_nachname;
    r.m_benutzername = QStringLiteral("user%1").arg(i);
    r.m_email = QStringLiteral("%1.%2@redaktion.example").arg(r.m_vorname.toLower(), r.m_nachname.toLower());
    r.m_userShortcut = QStringLiteral("U%1").arg(i, 5, 10, QLatin1Char('0'));
    r.m_kind = i % 50 == 0 ? CRecipientUserData::kKindStation : CRecipientUserData::kKindRecipient;
    r.m_kuerzel = QStringLiteral("ST%1").arg(i);
  }
  return out;
}

void Keystroke(benchmark::State& state, const char* word) {
  const std::vector<CRecipientUserData> recipients = MakeRecipients();
  QWidget dialog;
  dialog.resize(600, 500);
  auto* edit = new CEditAutocomplete(&dialog); // owned by the dialog
  edit->setGeometry(10, 10, 400, 24);
  edit->CreateDropDown(&dialog, 200, false, &recipients, 220);
  dialog.show();
  QApplication::processEvents();
  QImage canvas(400, 240, QImage::Format_RGB32);
  const QString typed = QString::fromLatin1(word);
  edit->Search(typed); // the first search builds the lower-cased match texts
  for (auto _ : state) {
    edit->Search(typed);
    edit->DropDown()->render(&canvas);
    benchmark::DoNotOptimize(edit->DropDown()->topLevelItemCount());
  }
  state.counters["rows"] = edit->DropDown()->topLevelItemCount();
}

void BM_KeystrokeManyMatches(benchmark::State& state) { Keystroke(state, "ann"); }
void BM_KeystrokeFewMatches(benchmark::State& state) { Keystroke(state, "wolf1999"); }
void BM_KeystrokeNoMatch(benchmark::State& state) { Keystroke(state, "zzq"); }
BENCHMARK(BM_KeystrokeManyMatches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeFewMatches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeNoMatch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }

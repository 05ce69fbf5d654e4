// The message keys of a period: the period's ends and their refusals, the
// March example with both ends included, duplicates, variants without a
// time, cancel during the scan, and the file written or its failure told.
#include "Export/MeldungskeyLines.h"
#include "Export/MeldungskeyScan.h"
#include "Export/SaveMeldungskeyDlg.h"
#include "support/UiTest.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Both ends of a period go through ParseKeyPeriodEnd, which has three outcomes: blank text is an
// open end (not refused, no minute), a real date and time gives its minute, and anything else is
// refused. An accepted text is twelve digits, year, month, day, hour and minute, and its number is
// those digits unchanged. Later times therefore have larger numbers, and ends can be compared as
// integers.
TEST(MeldungskeyPeriod, EndsAndTheirRefusals) {
  struct Case {
    const char* text;
    bool refused;
    // Empty for blank and for refused text alike, so only the flag above tells an open end from a
    // wrong one.
    std::optional<KeyMinute> minute;
  };
  const Case cases[] = {
      {"", false, std::nullopt},
      {"  ", false, std::nullopt},
      {"202403010000", false, 202403010000},
      {"202403312359", false, 202403312359},
      {"202402290000", false, 202402290000}, // a leap day
      {"202302290000", true, {}},
      {"202413010000", true, {}},
      {"202403012400", true, {}},
      {"202403010060", true, {}},
      {"20240301", true, {}},
      {"2024030100000", true, {}},
      {"2024-3-01 00:", true, {}},
      {"２０２４０３０１００００", true, {}}, // digits of another script
  };
  for (const Case& c : cases) {
    // The literals are read as UTF-8, which the row with wide digits needs: those characters count
    // as digits in Unicode, yet must be refused.
    const KeyPeriodEnd end = ParseKeyPeriodEnd(QString::fromUtf8(c.text));
    EXPECT_EQ(end.refused, c.refused) << c.text;
    EXPECT_EQ(end.minute, c.minute) << c.text;
  }
}

TEST(MeldungskeyLines, ControlCharactersBlankAndLinesSortOnce) {
  // Tab, CR, LF and the control character each become one space, so "DPA\t1\r\n" turns into "DPA
  // 1" with two spaces behind it. Left in place, a tab would look like a column separator and a
  // line break would split the record. Month, day, hour and minute are padded to two digits.
  EXPECT_EQ(MeldungskeyLine(u"DPA\t1\r\n"_qs, u"7\x01"_qs, {2024, 3, 5, 9, 7}), "DPA 1  \t7 \t20240305_0907");
  // Lines are sorted, equal ones are merged, and CRLF follows the last line too.
  EXPECT_EQ(MeldungskeyFile({"b\t2\tx", "a\t1\tx", "b\t2\tx"}), QByteArray("a\t1\tx\r\nb\t2\tx\r\n"));
  // No lines give zero bytes, not a lone line break.
  EXPECT_EQ(MeldungskeyFile({}), QByteArray());
}

// Searches of hits of variants, each a key and a time (or none).
class CTableSource : public IKeySource {
 public:
  using Variants = std::vector<KeyVariant>;
  // Indexed by search, hit and variant without a range check, so callers must stay below the
  // counts reported here.
  std::vector<std::vector<Variants>> searches;
  // Optional hook, run on whichever thread reads the variant. Tests use it to count reads, to
  // cancel or to hold the scan.
  std::function<void()> onVariant;

  int SearchCount() override { return static_cast<int>(searches.size()); }
  int HitCount(int s) override { return static_cast<int>(searches[s].size()); }
  int VariantCount(int s, int h) override { return static_cast<int>(searches[s][h].size()); }
  KeyVariant Variant(int s, int h, int v) override {
    // The hook runs before the value is returned, so a cancel set in it still lets this variant be
    // delivered.
    if (onVariant) onVariant();
    return searches[s][h][v];
  }
};

KeyVariant At(const char* key, int y, int mo, int d, int h, int mi) {
  return {QString::fromLatin1(key), u"1"_qs, KeyTime{y, mo, d, h, mi}};
}

// A lies one minute before March and D one minute after it, B on the first minute and C on the
// last, so an end that was off by a single minute would show. E has no time. That makes five hits
// in two searches, with B holding two equal variants.
CTableSource MarchSource() {
  CTableSource source;
  source.searches = {
      {{At("A", 2024, 2, 29, 23, 59)}, {At("B", 2024, 3, 1, 0, 0), At("B", 2024, 3, 1, 0, 0)}},
      {{At("C", 2024, 3, 31, 23, 59)}, {At("D", 2024, 4, 1, 0, 0)}, {KeyVariant{u"E"_qs, u"1"_qs, std::nullopt}}},
  };
  return source;
}

TEST(MeldungskeyScan, TheMarchExampleBothEndsIncluded) {
  CTableSource source = MarchSource();
  std::atomic<bool> cancel{false};
  std::vector<KeyScanProgress> steps;
  // The ends equal the times of B and C exactly; an exclusive comparison at either end would lose
  // one of them.
  const KeyScanResult r =
      ScanMeldungskeys(source, 202403010000, 202403312359, cancel, [&](KeyScanProgress p) { steps.push_back(p); });
  EXPECT_FALSE(r.cancelled);
  EXPECT_EQ(MeldungskeyFile(r.lines), QByteArray("B\t1\t20240301_0000\r\nC\t1\t20240331_2359\r\n"))
      << "two equal variants give one line; a variant without a time none";
  // Five steps match the five hits.
  ASSERT_EQ(steps.size(), 5u);
  // Searches are numbered from 1 here. The fourth step belongs to D, the second of three hits in
  // the second search; one hit of three is done, hence 33. The percentage counts within the
  // current search, not over all five hits.
  EXPECT_EQ(steps[3].search, 2);
  EXPECT_EQ(steps[3].searches, 2);
  EXPECT_EQ(steps[3].percent, 33);
  // Open ends bound nothing.
  EXPECT_EQ(ScanMeldungskeys(source, std::nullopt, std::nullopt, cancel, {}).lines.size(), 5u);
}

TEST(MeldungskeyScan, ACancelStopsBetweenTwoVariants) {
  CTableSource source = MarchSource();
  std::atomic<bool> cancel{false};
  int read = 0;
  source.onVariant = [&] {
    // The second read is the first of B's two variants. With the flag looked at only between hits,
    // B's other variant would be read as well and the count would be 3.
    if (++read == 2) cancel = true;
  };
  const KeyScanResult r = ScanMeldungskeys(source, std::nullopt, std::nullopt, cancel, {});
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(read, 2);
}

// Runs the dialog's work on threads of its own, joined at the end.
struct OwnThreads {
  std::vector<std::thread> threads;
  // The returned function keeps a pointer to this object, so the object must stay in place and
  // outlive the dialog that holds the runner.
  CSaveMeldungskeyDlg::Runner Runner() {
    return [this](std::function<void()> work) {
      threads.emplace_back(std::move(work));
      return true;
    };
  }
  ~OwnThreads() {
    // Destroying a std::thread that has not been joined ends the program, so each one is waited
    // for here.
    for (std::thread& t : threads) t.join();
  }
};

class SaveMeldungskeyDlgTest : public ::testing::Test {
 protected:
  QString Target() const { return QDir(QString::fromStdString(home.Root().string())).filePath(u"keys.txt"_qs); }
  // Declared before the threads and so destroyed after them: the folder is released only once no
  // worker can still write into it.
  zavtest::TempHome home;
  OwnThreads threads;
};

TEST_F(SaveMeldungskeyDlgTest, RefusedTimesNameTheirFieldAndWriteNothing) {
  CSaveMeldungskeyDlg dialog([] { return std::make_unique<CTableSource>(MarchSource()); }, nullptr, threads.Runner());
  EXPECT_FALSE(dialog.SaveButton()->isEnabled()) << "no file, no save";
  dialog.FileEdit()->setText(Target());
  EXPECT_TRUE(dialog.SaveButton()->isEnabled());
  dialog.FromEdit()->setText(u"202403010000"_qs);
  // 30 February has the right form but is no date. The other end is valid, so the message has to
  // name this field.
  dialog.ToEdit()->setText(u"202402300000"_qs);
  zuitest::ScriptedMessageBoxes boxes;
  // The box opens inside click(), so its answer must be queued first.
  boxes.answer(IDOK);
  dialog.SaveButton()->click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.contains(zui::loadString(9722).remove(u':')));
  EXPECT_FALSE(dialog.Scanning());
  // The times are checked before any work is handed to the runner.
  EXPECT_TRUE(threads.threads.empty());
  EXPECT_FALSE(QFile::exists(Target()));
}

TEST_F(SaveMeldungskeyDlgTest, WritesTheSortedKeysOfThePeriod) {
  CSaveMeldungskeyDlg dialog([] { return std::make_unique<CTableSource>(MarchSource()); }, nullptr, threads.Runner());
  dialog.FileEdit()->setText(Target());
  dialog.FromEdit()->setText(u"202403010000"_qs);
  dialog.ToEdit()->setText(u"202403312359"_qs);
  dialog.SaveButton()->click();
  // The scan runs on another thread, so the event loop has to be pumped until its end reaches the
  // dialog.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return dialog.result() == QDialog::Accepted; }));
  QFile file(Target());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("B\t1\t20240301_0000\r\nC\t1\t20240331_2359\r\n"));
}

TEST_F(SaveMeldungskeyDlgTest, CancelDuringTheScanWritesNoFile) {
  std::mutex mutex;
  std::condition_variable changed;
  bool started = false;
  auto source = [&] {
    auto table = std::make_unique<CTableSource>(MarchSource());
    table->onVariant = [&] {
      std::unique_lock lock(mutex);
      // Set under the mutex and never reset, so the wait below succeeds even if the scan gets here
      // first.
      started = true;
      changed.notify_all();
    };
    return std::unique_ptr<IKeySource>(std::move(table));
  };
  // The scan waits in its first variant until the test has pressed Cancel.
  std::atomic<bool> pressed{false};
  CSaveMeldungskeyDlg dialog(
      [&] {
        auto inner = source();
        auto* table = static_cast<CTableSource*>(inner.get());
        // Copied before the member is overwritten, because the new hook calls the old one and then
        // waits.
        auto report = table->onVariant;
        table->onVariant = [report, &pressed] {
          report();
          while (!pressed) std::this_thread::yield();
        };
        return inner;
      },
      nullptr, threads.Runner());
  dialog.FileEdit()->setText(Target());
  dialog.SaveButton()->click();
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return started; }));
  }
  EXPECT_TRUE(dialog.Scanning());
  EXPECT_FALSE(dialog.SaveButton()->isEnabled());
  // Cancel comes before the release. The other way round, the scan could run to its end and write
  // the file.
  dialog.CancelButton()->click();
  pressed = true;
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !dialog.Scanning(); }));
  EXPECT_EQ(dialog.result(), QDialog::Accepted) << "the path is kept and the dialog ends";
  EXPECT_FALSE(QFile::exists(Target()));
}

TEST_F(SaveMeldungskeyDlgTest, NoStationAndAFailedWrite) {
  {
    CSaveMeldungskeyDlg dialog([] { return std::unique_ptr<IKeySource>(); }, nullptr, threads.Runner());
    dialog.FileEdit()->setText(Target());
    dialog.SaveButton()->click();
    ASSERT_TRUE(zuitest::pumpUntil([&] { return dialog.result() == QDialog::Accepted; }));
    EXPECT_FALSE(QFile::exists(Target())) << "without a station only the path is kept";
  }
  CSaveMeldungskeyDlg dialog([] { return std::make_unique<CTableSource>(MarchSource()); }, nullptr, threads.Runner());
  // The target's parent folders do not exist, so the write fails after a complete scan. The dialog
  // still ends as accepted, with one box giving the reason.
  dialog.FileEdit()->setText(Target() + u"/no/such/folder/keys.txt"_qs);
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  dialog.SaveButton()->click();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return dialog.result() == QDialog::Accepted; }));
  ASSERT_EQ(boxes.shown().size(), 1u);
  // Which of the two texts appears depends on the error the system reports for such a path.
  EXPECT_TRUE(boxes.shown()[0].text.contains(u"No such file or directory"_qs) ||
              boxes.shown()[0].text.contains(u"Not a directory"_qs))
      << boxes.shown()[0].text.toStdString();
}

} // namespace

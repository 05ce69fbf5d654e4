// The batch job file: lines checked one by one against a small catalogue,
// jobs appended, results written, and the bytes of the files.
#include "Batch/BatchFile.h"
#include "Batch/BatchFileText.h"
#include "Batch/BatchHitCount.h"
#include "Batch/BatchLineCheck.h"
#include "uikit/Strings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zav::batch;

namespace {

// Two agency sources with ressorts of every kind; the cross session cannot
// be opened; the time object refuses the keyword "KAPUTT".
class FakeCatalog : public IBatchCatalog {
public:
  // Positions matter here, because jobs refer to sources and entries by index. Under kKindAgentur
  // dpa is 0 and afp is 1, while under kKindTermin afp is 0. Only dpa fills all four entry lists,
  // so a ressort such as "pol" can exist in the catalogue and still be absent from a job that
  // names only afp.
  FakeCatalog() {
    BatchSource dpa{"dpa", "Deutsche Presse", {{"pol", "Politik"}, {"spo", "Sport"}}, {{"WIR", "Wirtschaft"}},
                    {{"srv", "Service"}}, {{"mut1", "Mutation Eins"}}};
    BatchSource afp{"afp", "Agence", {{"kul", "Kultur"}}, {}, {}, {}};
    m_sources[kKindAgentur] = {dpa, afp};
    m_sources[kKindTermin] = {afp};
  }
  // A null pointer means the session cannot be opened, which differs from a kind with an empty
  // list. The counter goes up before that decision, so refused kinds are counted too. The pointer
  // leads into this object and is valid only as long as the catalogue lives.
  const std::vector<BatchSource>* Sources(int kind) override {
    ++opened[kind];
    return kind == kKindCross ? nullptr : &m_sources[kind];
  }
  // The comparison is case-sensitive, yet the line with "kaputt" is refused: the parser
  // upper-cases keywords before it asks the catalogue. Absolute times carry an empty keyword and
  // pass.
  bool AcceptsTime(const BatchTime& time) override { return time.keyword != QLatin1String("KAPUTT"); }
  int opened[kBatchKinds] = {};

private:
  std::vector<BatchSource> m_sources[kBatchKinds];
};

QString Latin1(const char* text) { return QString::fromLatin1(text); }
QString Utf8(const char* text) { return QString::fromUtf8(text); }

struct LineCase {
  const char* line;
  const char* error;  // UTF-8; "" for a valid job
};

// Columns are checked from left to right and the first failure decides the message. Each bad row
// is therefore valid up to the column it tests, and may stop there: "J1\tX\tx" has no time or
// source columns but reports only its kind.
TEST(BatchLineCheckTest, ColumnsGiveTheFirstFailingCheck) {
  // The first three rows fix what is tolerated: kinds as a letter or a word in either case, blanks
  // around the stem flag, an empty stem flag, a source given by its long name, and an empty or
  // absent ressort column. Short source names stay case-sensitive, so "DPA" is not found. A source
  // column of only quotes and semicolons counts as naming no source.
  const LineCase cases[] = {
      {"J1\tA\twahl\tJ\tHEUTE\tHEUTE\tdpa\tpol", ""},
      {"J1\tagenturen\twahl\t ja \theute\theute\tDeutsche Presse\t", ""},
      {"J1\tt\tx\t\tHEUTE\tHEUTE\tafp", ""},
      {"\tA\tx", "Kein Name gefunden"},
      {"J1\tX\tx", "Keine gültige Suchart gefunden"},
      {"J1\tZeitungen PLUS\tx", "Recherche (Zeitungen Plus) kann nicht geöffnet werden"},
      {"J1\tA\tx\tvielleicht", "Wortstamm nicht korrekt spezifiziert"},
      {"J1\tA\tx\tN\t0.1.2024,10:00", "Zeitfehler (Tag nicht gültig) [Von-Zeit] "},
      {"J1\tA\tx\tN\t1.13.2024,10:00", "Zeitfehler (Monat nicht gültig) [Von-Zeit] "},
      {"J1\tA\tx\tN\t1.1.0,10:00", "Zeitfehler (Jahr nicht gültig) [Von-Zeit] "},
      {"J1\tA\tx\tN\tHEUTE\t1.1.2024,24:00", "Zeitfehler (Stunde nicht gültig) [Bis-Zeit] "},
      {"J1\tA\tx\tN\tHEUTE\t1.1.2024,23:60", "Zeitfehler (minute nicht gültig) [Bis-Zeit] "},
      {"J1\tA\tx\tN\tkaputt\tHEUTE", "Zeitfehler (Com exception) [Von-Zeit] "},
      {"J1\tA\tx\tN\tHEUTE\tHEUTE\t\";;\"", "Quellenfehler, keine Quelle angegeben"},
      {"J1\tA\tx\tN\tHEUTE\tHEUTE\tDPA", "Quelle DPA nicht vorhanden"},
      {"J1\tA\tx\tN\tHEUTE\tHEUTE\tafp\tpol", "Ressort/Mutation 'pol' nicht vorhanden"},
  };
  for (const LineCase& c : cases) {
    FakeCatalog catalog;
    const BatchLineOutcome out = CheckBatchLine(Utf8(c.line), &catalog, false);
    EXPECT_EQ(out.error, Utf8(c.error)) << c.line;
  }
}

TEST(BatchLineCheckTest, ValidJobHoldsItsColumns) {
  FakeCatalog catalog;
  // The job is of kind T, so "afp" is looked up in the kKindTermin list and gets index 0; under
  // kKindAgentur it would be 1. The quotes around it are dropped before the lookup.
  const BatchLineOutcome out = CheckBatchLine(
      Latin1("Inland\tT\tbund*\tY\t2.3.2024,7:05\theute\t\"afp\"\tkul"),
      &catalog, false);
  ASSERT_TRUE(out.error.isEmpty()) << out.error.toStdString();
  const BatchJob& job = out.job;
  EXPECT_EQ(job.kind, kKindTermin);
  EXPECT_EQ(job.term, Latin1("bund*"));
  EXPECT_TRUE(job.stem);
  // The fields are the absolute flag, day, month, year, hour, minute and keyword, so 2.3.2024 is
  // the second of March.
  EXPECT_EQ(job.von, (BatchTime{true, 2, 3, 2024, 7, 5, {}}));
  EXPECT_EQ(job.bis.keyword, Latin1("HEUTE"));
  EXPECT_FALSE(job.bis.absolute);
  EXPECT_EQ(job.sources, (std::vector<int>{0}));
  EXPECT_EQ(job.ressorts, (std::vector<BatchEntryRef>{{0, 0}}));
  // The job keeps its line exactly as read, with the lower-case "heute" and the quotes, although
  // the parsed fields are normalised.
  EXPECT_EQ(job.line, Latin1("Inland\tT\tbund*\tY\t2.3.2024,7:05\theute\t\"afp\"\tkul"));
}

TEST(BatchLineCheckTest, EntriesAreLookedUpInTheJobsSourcesByKind) {
  FakeCatalog catalog;
  // Sources keep the order of the line, so "afp;dpa" gives {1, 0}. The first number of an entry
  // reference is the source's index in the catalogue, not its place in the job: Sport is {0, 1},
  // the second ressort of dpa, and kul is {1, 0}, the first of afp. "Wirtschaft" and
  // "METARESSORT_WIR" name the same entry, and the duplicate is kept.
  const BatchLineOutcome out = CheckBatchLine(
      Latin1("J\tA\tx\tN\tHEUTE\tHEUTE\tafp;dpa\tWirtschaft;METARESSORT_WIR;Sport;srv;Mutation Eins;kul"), &catalog,
      false);
  ASSERT_TRUE(out.error.isEmpty()) << out.error.toStdString();
  const BatchJob& job = out.job;
  EXPECT_EQ(job.sources, (std::vector<int>{1, 0}));
  EXPECT_EQ(job.metaRessorts, (std::vector<BatchEntryRef>{{0, 0}, {0, 0}}));
  EXPECT_EQ(job.ressorts, (std::vector<BatchEntryRef>{{0, 1}, {1, 0}}));
  EXPECT_EQ(job.serviceRessorts, (std::vector<BatchEntryRef>{{0, 0}}));
  EXPECT_EQ(job.mutations, (std::vector<BatchEntryRef>{{0, 0}}));
}

// An absolute time needs a dot, a comma and a colon. "31.12.2024" has only dots and so becomes a
// keyword without an error. Runs of separators count as one: "1..2.,2024,,10::7" yields 1, 2,
// 2024, 10 and 7.
TEST(BatchLineCheckTest, TimeColumnsWithoutAllThreeSeparatorsAreKeywords) {
  QString error;
  EXPECT_EQ(ParseBatchTime(Latin1("31.12.2024"), &error).keyword, Latin1("31.12.2024"));
  EXPECT_EQ(ParseBatchTime(Latin1("heute"), &error).keyword, Latin1("HEUTE"));
  EXPECT_EQ(ParseBatchTime(Latin1("1..2.,2024,,10::7"), &error), (BatchTime{true, 1, 2, 2024, 10, 7, {}}));
  EXPECT_TRUE(error.isEmpty());
}

// A header is recognised by its first column alone, in any case and whatever follows. A name with
// nothing behind it, even after one tab, is skipped as well. Two tabs are not skipped, although
// each of their columns is empty.
TEST(BatchLineCheckTest, HeaderAndNameOnlyLinesAreSkipped) {
  for (const char* line : {"Name:\tSuchart:", "NAME:\tx\ty", "name:", "", "Nur ein Name", "Name mit Tab\t"})
    EXPECT_TRUE(IsSkippedBatchLine(Latin1(line))) << line;
  for (const char* line : {"\tA", "J\tA", "\t\t"}) EXPECT_FALSE(IsSkippedBatchLine(Latin1(line))) << line;
}

// Each test gets its own fixture object and so its own temporary directory, which is removed
// afterwards; file names can repeat between tests.
class BatchFileTest : public ::testing::Test {
protected:
  QString Path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
  // The file is opened without text mode, so line endings reach the disk exactly as given. Leaving
  // the function closes it, which flushes the bytes before the code under test opens the path. A
  // failed ASSERT here ends only this helper, not the calling test.
  void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // A file that cannot be opened and an empty file both give an empty array.
  QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QTemporaryDir m_dir;
};

TEST_F(BatchFileTest, ReadSkipsHeadersAndBlankLinesButCountsThem) {
  const QString path = Path("jobs.txt");
  WriteBytes(path, "Name:\tSuchart:\r\n\r\nEins\tA\tx\tN\tHEUTE\tHEUTE\tdpa\r\nname:\tegal\r\n"
                   "Zwei\tA\tx\tN\tHEUTE\tHEUTE\tfoo\tpol\r\n\tA\r\nDrei\tT\ty\tN\tHEUTE\tHEUTE\tafp\tkul");
  FakeCatalog catalog;
  CBatchFile file;
  // One bad line makes Read return false, but the valid jobs before and after it are kept.
  EXPECT_FALSE(file.Read(path, catalog));
  ASSERT_EQ(file.Jobs().size(), 2u);
  EXPECT_EQ(file.Jobs()[0].name, Latin1("Eins"));
  EXPECT_EQ(file.Jobs()[1].name, Latin1("Drei"));
  // The message starts with the job's name if it has one, and quotes the line with its tabs turned
  // into blanks. Zwei reports only its source, because that column is checked before the ressort.
  EXPECT_EQ(file.Errors(), (QStringList{Latin1("Zwei: Fehler in Zeile 5 - Quelle foo nicht vorhanden "
                                               "[Zwei A x N HEUTE HEUTE foo pol]"),
                                        Latin1("Fehler in Zeile 6 - Kein Name gefunden [ A]")}));
  // Each session is asked for once per line of its kind; the holder behind
  // the catalogue keeps it.
  EXPECT_EQ(catalog.opened[kKindCross], 0);

  // A failed read also clears the jobs and errors of the previous one, so nothing stale remains in
  // a reused object.
  EXPECT_FALSE(file.Read(Path("missing.txt"), catalog));
  EXPECT_TRUE(file.Jobs().empty());
  EXPECT_TRUE(file.Errors().empty());
}

TEST_F(BatchFileTest, FilesAreLatin1UnlessTheyStartWithAByteOrderMark) {
  FakeCatalog catalog;
  CBatchFile file;
  const QString latin = Path("latin.txt");
  WriteBytes(latin, "M\xfcller\tA\tS\xfc\xdf\tN\tHEUTE\tHEUTE\tdpa\n");
  ASSERT_TRUE(file.Read(latin, catalog));
  EXPECT_EQ(file.Jobs().at(0).name, Utf8("Müller"));
  EXPECT_EQ(file.Jobs().at(0).term, Utf8("Süß"));

  const QString utf8 = Path("utf8.txt");
  WriteBytes(utf8, "\xEF\xBB\xBFM\xC3\xBCller\tA\t\xE2\x82\xAC uro\tN\tHEUTE\tHEUTE\tdpa\n");
  ASSERT_TRUE(file.Read(utf8, catalog));
  EXPECT_EQ(file.Jobs().at(0).name, Utf8("Müller"));
  EXPECT_EQ(file.Jobs().at(0).term, Utf8("€ uro"));
  // Results of a UTF-8 file keep its form, so the euro sign survives.
  file.Jobs()[0].result = Latin1("7");
  QString text;
  // The object remembers the form of the file it last read and writes the results in it. The
  // returned text has plain line feeds and no byte order mark; only the file gets the mark and CR
  // LF.
  ASSERT_TRUE(file.WriteResults(Path("out.txt"), text));
  EXPECT_EQ(ReadBytes(Path("out.txt")), QByteArray("\xEF\xBB\xBF") + text.toUtf8().replace("\n", "\r\n"));
}

TEST_F(BatchFileTest, ResultFileGivesEveryValidJobItsResultInColumnNine) {
  const QString path = Path("jobs.txt");
  // The lines differ in how many columns they fill: Sieben has seven, Leer ends in an empty
  // eighth, Voll has all eight. Each is padded so that the result lands in column nine, giving two
  // tabs after "dpa" for the first two and one after "pol" for Voll. Falsch has no valid kind and
  // is left out of the results.
  WriteBytes(path, "Sieben\tA\tx\tN\tHEUTE\tHEUTE\tdpa\nLeer\tA\tx\tN\tHEUTE\tHEUTE\tdpa\t\n"
                   "Falsch\tX\nVoll\tA\tx\tN\tHEUTE\tHEUTE\tdpa\tpol\n");
  FakeCatalog catalog;
  CBatchFile file;
  // The return value is ignored on purpose: the line Falsch makes it false.
  file.Read(path, catalog);
  ASSERT_EQ(file.Jobs().size(), 3u);
  file.Jobs()[0].result = Latin1("12");
  file.Jobs()[1].result = Latin1("Suchvorlage konnte nicht erstellt werden.");
  file.Jobs()[2].result = Latin1("0");
  QString text;
  ASSERT_TRUE(file.WriteResults(Path("out.txt"), text));
  const QString expected = BatchHeaderLine() + Latin1("\tErgebnis:\n") +
                           Latin1("Sieben\tA\tx\tN\tHEUTE\tHEUTE\tdpa\t\t12\n") +
                           Latin1("Leer\tA\tx\tN\tHEUTE\tHEUTE\tdpa\t\tSuchvorlage konnte nicht erstellt werden.\n") +
                           Latin1("Voll\tA\tx\tN\tHEUTE\tHEUTE\tdpa\tpol\t0\n");
  EXPECT_EQ(text, expected);
  EXPECT_EQ(ReadBytes(Path("out.txt")), QString(expected).replace(Latin1("\n"), Latin1("\r\n")).toLatin1());
  // A missing directory is not created; the write fails.
  EXPECT_FALSE(file.WriteResults(Path("no/such/dir/out.txt"), text));
}

// The end time stays unset, which the append tests rely on: an unset time is written as "error".
BatchTemplate SampleTemplate() {
  BatchTemplate t;
  t.typ = 'A';
  t.term = Utf8("Straße");
  t.stemming = true;
  t.von = BatchTime{true, 1, 2, 2024, 0, 5, {}};
  t.sources = QStringList{Latin1("dpa"), Latin1("afp")};
  t.ressorts = QStringList{Latin1("pol")};
  t.metaRessorts = QStringList{Latin1("WIR")};
  t.serviceRessorts = QStringList{Latin1("srv")};
  t.mutations = QStringList{Latin1("mut1")};
  return t;
}

TEST_F(BatchFileTest, AppendingWritesAHeaderToANewFileAndAFreeName) {
  const QString path = Path("jobs.txt");
  CBatchFile file;
  ASSERT_TRUE(file.AppendJob(path, Latin1("Inland"), SampleTemplate()));
  BatchTemplate other = SampleTemplate();
  // An unknown kind is written as "error" too, so this job has that word in both its second and
  // fifth columns.
  other.typ = '?';
  other.von.reset();
  other.bis = BatchTime{false, 0, 0, 0, 0, 0, Latin1("HEUTE")};
  // Names are compared without regard to case, so "INLAND" collides with "Inland" and gets a
  // number, keeping its own spelling: INLAND1.
  ASSERT_TRUE(file.AppendJob(path, Latin1("INLAND"), other));
  // Times are written without leading zeros, 0:5 for five past midnight. The last column joins all
  // four entry lists with semicolons, and only meta ressorts get a prefix, which lets the reader
  // tell them apart.
  EXPECT_EQ(ReadBytes(path), (BatchHeaderLine() + Utf8("\r\n"
                                                       "Inland\tA\tStraße\tJ\t1.2.2024,0:5\terror\tdpa;afp\t"
                                                       "pol;METARESSORT_WIR;srv;mut1\r\n"
                                                       "INLAND1\terror\tStraße\tJ\terror\tHEUTE\tdpa;afp\t"
                                                       "pol;METARESSORT_WIR;srv;mut1\r\n"))
                                 .toLatin1());
  // What was appended reads back as written.
  FakeCatalog catalog;
  ASSERT_FALSE(file.Read(path, catalog));  // the kind "error" is no kind
  // The first line survives although its end time is "error": without separators that is a
  // keyword, and the fake catalogue refuses only "KAPUTT".
  ASSERT_EQ(file.Jobs().size(), 1u);
  EXPECT_EQ(file.Jobs()[0].term, Utf8("Straße"));
  EXPECT_EQ(file.Jobs()[0].von, (BatchTime{true, 1, 2, 2024, 0, 5, {}}));
}

TEST_F(BatchFileTest, AppendingTakesTheFirstFreeNumberedName) {
  const QString path = Path("jobs.txt");
  // INLAND and Inland1 are both taken when case is ignored, so the new job becomes Inland2. The
  // missing line break is added first, or the new job would run into the last line; the existing
  // line feeds are not converted.
  WriteBytes(path, "INLAND\tA\nInland1\tA");  // last line without a line break
  CBatchFile file;
  ASSERT_TRUE(file.AppendJob(path, Latin1("Inland"), SampleTemplate()));
  EXPECT_TRUE(ReadBytes(path).startsWith("INLAND\tA\nInland1\tA\r\nInland2\tA\t"));

  const QString empty = Path("empty.txt");
  // An existing empty file is not treated like a new one: it gets no header, and the appended text
  // starts with a line break.
  WriteBytes(empty, "");
  ASSERT_TRUE(file.AppendJob(empty, Latin1("X"), SampleTemplate()));
  EXPECT_TRUE(ReadBytes(empty).startsWith("\r\nX\tA\t"));
}

TEST_F(BatchFileTest, AppendingGivesUpWhenNoNumberedNameIsFree) {
  const QString path = Path("full.txt");
  QByteArray bytes = "N\tA\n";
  // Together with the plain "N" this occupies N1 to N9998. N9999 is still unused, yet the append
  // is refused, so the numbering ends at 9998.
  for (int i = 1; i < 9999; ++i) bytes += "N" + QByteArray::number(i) + "\tA\n";
  WriteBytes(path, bytes);
  CBatchFile file;
  QString error;
  zui::setLanguage(zui::Language::English);
  EXPECT_FALSE(file.AppendJob(path, Latin1("n"), SampleTemplate(), &error));
  // The interface language is global, so it is set back for the tests that expect German messages.
  // The checks between the two calls are EXPECTs, which do not leave the test early.
  zui::setLanguage(zui::Language::German);
  EXPECT_EQ(error, Latin1("The file has no free name left for \"n\"."));
  EXPECT_EQ(ReadBytes(path), bytes);
  // The limit applies to one base name; the same file still takes a job whose name is free as it
  // stands.
  EXPECT_TRUE(file.AppendJob(path, Latin1("N9999x"), SampleTemplate()));
}

TEST_F(BatchFileTest, AppendingRefusesWhatTheFileCannotHold) {
  // All refused cases share this file, and its bytes are compared once at the end, so a single
  // partial write by one of them would show.
  const QString path = Path("jobs.txt");
  WriteBytes(path, "Alt\tA\r\n");
  // The file has no byte order mark and is therefore Latin-1, which has no euro sign. The ß in the
  // sample template does exist there and is no obstacle.
  BatchTemplate euro = SampleTemplate();
  euro.term = Utf8("Preis in €");
  BatchTemplate tab = SampleTemplate();
  tab.term = Latin1("a\tb");
  const QString badName = Latin1("The name must not contain a tab or a line break.");
  const QString unwritable = Latin1("The search template contains characters that cannot be written to the file.");
  const struct {
    QString name;
    BatchTemplate tmpl;
    QString english; // the reason in the interface's language
  } refused[] = {{Latin1("A\tB"), SampleTemplate(), badName},
                 {Latin1("A\nB"), SampleTemplate(), badName},
                 {Latin1("A\rB"), SampleTemplate(), badName},
                 {QString(), SampleTemplate(), Latin1("Enter a name.")},
                 {Utf8("Ω"), SampleTemplate(), unwritable},
                 {Latin1("Euro"), euro, unwritable},
                 {Latin1("Tab"), tab,
                  Latin1("The search template contains a tab or a line break and cannot be saved.")}};
  CBatchFile file;
  zui::setLanguage(zui::Language::English);
  for (const auto& c : refused) {
    QString error;
    EXPECT_FALSE(file.AppendJob(path, c.name, c.tmpl, &error)) << c.name.toStdString();
    EXPECT_EQ(error, c.english) << c.name.toStdString();
  }
  zui::setLanguage(zui::Language::German);
  QString german;
  EXPECT_FALSE(file.AppendJob(path, QString(), SampleTemplate(), &german));
  EXPECT_EQ(german, Latin1("Bitte geben Sie einen Namen an."));
  EXPECT_EQ(ReadBytes(path), QByteArray("Alt\tA\r\n"));

  // A UTF-8 file takes the euro sign in its own form.
  const QString utf8 = Path("utf8.txt");
  // The literal is split because the A of "Alt" is a hex digit and would otherwise be read as part
  // of the escape \xBF.
  WriteBytes(utf8, "\xEF\xBB\xBF" "Alt\tA\r\n");
  // No Read came before this on the object, so the append takes the encoding from the target file
  // itself.
  ASSERT_TRUE(file.AppendJob(utf8, Latin1("Euro"), euro));
  EXPECT_TRUE(ReadBytes(utf8).contains("Preis in \xE2\x82\xAC"));
}

// Reading, appending and writing take only regular files, without waiting
// on one: a FIFO with no writer or reader would hold the program.
TEST_F(BatchFileTest, OnlyARegularFileOfBoundedSizeIsReadAppendedOrWritten) {
  const QString fifo = Path("fifo");
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  FakeCatalog catalog;
  CBatchFile file;
  EXPECT_FALSE(file.Read(fifo, catalog));
  EXPECT_EQ(file.ReadError(), Utf8("Die Suchvorlagendatei ist keine gewöhnliche Datei."));
  QString error;
  EXPECT_FALSE(file.AppendJob(fifo, Latin1("Neu"), SampleTemplate(), &error));
  EXPECT_EQ(error, Utf8("Die Suchvorlagendatei ist keine gewöhnliche Datei."));
  QString text;
  EXPECT_FALSE(file.WriteResults(fifo, text)) << "no reader: refused at once";

  const QString big = Path("big.txt");
  // One byte over the limit must be refused, while the file of exactly the limit further down must
  // be read.
  WriteBytes(big, QByteArray(int(kMaxBatchFileBytes) + 1, 'x'));
  EXPECT_FALSE(file.Read(big, catalog));
  EXPECT_TRUE(file.ReadError().startsWith(Utf8("Die Suchvorlagendatei ist zu groß")));
  // A file refused as a whole leaves the list of line errors empty; its reason is found only in
  // ReadError.
  EXPECT_TRUE(file.Jobs().empty() && file.Errors().isEmpty());
  const QString limit = Path("limit.txt");
  // Only line feeds, so each line is blank and skipped: the read succeeds without jobs. It also
  // has to clear the size error left by the read before.
  WriteBytes(limit, QByteArray(int(kMaxBatchFileBytes), '\n'));
  EXPECT_TRUE(file.Read(limit, catalog)) << "a file of the limit is read";
  EXPECT_TRUE(file.ReadError().isEmpty());

  EXPECT_FALSE(file.Read(Path("fehlt.txt"), catalog));
  EXPECT_EQ(file.ReadError(), Latin1("Die Suchvorlagendatei ist nicht vorhanden."));
  // The preceding Read did not create the file; only appending does.
  EXPECT_TRUE(file.AppendJob(Path("fehlt.txt"), Latin1("Neu"), SampleTemplate())) << "a missing file is made";
}

// A carriage return is dropped at the end of the last line even without a line feed, and two line
// feeds in a row keep the empty line between them, which line numbers depend on. Columns count
// from zero. With the third argument the rest of the line is returned, tabs included, and a column
// past the end gives an empty string.
TEST(BatchFileTextTest, LinesEndAtLineFeedWithoutTheirCarriageReturn) {
  EXPECT_EQ(SplitBatchLines(Latin1("a\r\nb\n\nc\r")), (QStringList{Latin1("a"), Latin1("b"), QString(), Latin1("c")}));
  EXPECT_EQ(BatchColumn(Latin1("a\tb\tc\td"), 1), Latin1("b"));
  EXPECT_EQ(BatchColumn(Latin1("a\tb\tc\td"), 1, true), Latin1("b\tc\td"));
  EXPECT_EQ(BatchColumn(Latin1("a"), 3), QString());
}

// The number must belong to the wording about hits: in "17/4 Die Suche ergab 31.000 Treffer" the
// leading digits are passed over. Dots are thousands separators, so 45.678 is 45678. Texts without
// such a report give -1, and a number too large for an int is capped at 2147483647.
TEST(BatchHitCountTest, OnlyTheHitLimitReportGivesACount) {
  const struct {
    const char* text;
    int count;
  } cases[] = {
      {"Die Suche ergab 45.678 Treffer, gezeigt werden 30.000.", 45678},
      {"Es wurden 123456 Treffer gefunden", 123456},
      {"17/4 Die Suche ergab 31.000 Treffer", 31000},
      {"Fehler 500: Server 2024 nicht erreichbar", -1},
      {"Der Suchbegriff hat mehr als 4.000 Zeichen.", -1},
      {"Keine Ziffern", -1},
      {"", -1},
      {"Die Suche ergab 99999999999 Treffer", 2147483647},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtractHitCount(Utf8(c.text)), c.count) << c.text;

  // The text matters only when the count stands at 30000: then 45.678 replaces it. If the text
  // reports no hits the 30000 stays, and 29999 is returned unchanged even beside a larger reported
  // number.
  EXPECT_EQ(BatchHitCount(30000, Latin1("Die Suche ergab 45.678 Treffer")), 45678);
  EXPECT_EQ(BatchHitCount(30000, Latin1("Zeitlimit 90000 ms")), 30000);
  EXPECT_EQ(BatchHitCount(29999, Latin1("Die Suche ergab 45.678 Treffer")), 29999);
}

} // namespace

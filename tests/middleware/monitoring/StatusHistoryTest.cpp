// The status history object from the server's list: its entries in order,
// the time as an absolute local time, and the answers outside its entries.
#include "middleware/results/NevoStatusHistory.h"
#include "middleware/connection/ComValues.h"
#include "platform/CrtTime.h"

#include <gtest/gtest.h>

namespace {

CString Text(const CComBSTR& text) { return CString(std::u16string(text.view())); }

TEST(StatusHistoryTest, EntriesKeepTheListsOrderAndTheirTimeInLocalTime) {
  // The nodes are linked by hand, so the tail has to exist before the head can point at it. The
  // braces zero each node: second.pNext stays null and ends the list, and texts left unset are
  // null pointers.
  zav::wire::_CNevoStatusHistory second{};
  second.Time = 0;
  // The struct's text fields are not const, hence the casts; the literals behind them must never
  // be written to or freed.
  second.Statustext = const_cast<char16_t*>(u"VERSENDET_NEVO NEVO2");
  second.Benutzername = const_cast<char16_t*>(u"demo (NEVO1)");
  zav::wire::_CNevoStatusHistory first{};
  // The head carries the later time, 90000 against 0, so entries sorted by ascending time instead
  // of following pNext would fail the checks below.
  first.Time = 86400 + 3600;
  first.Statustext = const_cast<char16_t*>(u"EMPFANGEN_NEVO");
  first.Note = const_cast<char16_t*>(u"zur Info");
  first.pNext = &second;
  CComPtr<CComObject<CNevoStatusHistory>> history;
  ASSERT_EQ(zav::com::MakeObject(history), S_OK);
  history->Load(&first);
  LONG count = 0;
  ASSERT_EQ(history->get_m_NrOfElements(&count), S_OK);
  ASSERT_EQ(count, 2);
  CComPtr<IZavNevoStatusHistoryElement> entry;
  ASSERT_EQ(history->get_m_StatusHistoryElement(0, &entry), S_OK);
  CComBSTR status, note, user;
  entry->get_m_Statustext(&status);
  entry->get_m_Note(&note);
  EXPECT_EQ(Text(status), u"EMPFANGEN_NEVO");
  EXPECT_EQ(Text(note), u"zur Info");
  CComPtr<IZavNevoStatusHistoryElement> last;
  ASSERT_EQ(history->get_m_StatusHistoryElement(1, &last), S_OK);
  last->get_m_Benutzername(&user);
  EXPECT_EQ(Text(user), u"demo (NEVO1)");
  // Time 0 is the start of 1970 in UTC, as this machine's local time.
  std::tm local{};
  // The expected values depend on the machine's zone: five hours west of UTC, time 0 is 19:00 on
  // 31 December 1969, so tm_year 69 gives 1969 and the hour is 19.
  ASSERT_TRUE(zav::LocalTime64(0, local));
  CComPtr<IZavSuchzeit> time;
  ASSERT_EQ(last->get_m_Time(&time), S_OK);
  ASSERT_TRUE(time);
  // Hour 0 is a valid result, so -1 marks a value that was not written.
  LONG year = 0, hour = -1;
  time->get_m_Jahr(&year);
  time->get_m_Stunde(&hour);
  EXPECT_EQ(year, local.tm_year + 1900);
  EXPECT_EQ(hour, local.tm_hour);
  LONG absolute = 0;
  time->get_m_Absolut(&absolute);
  EXPECT_EQ(absolute, 1);

  CComPtr<IZavNevoStatusHistoryElement> none;
  // With two entries the valid indexes are 0 and 1, so 2 is the first one past the end.
  EXPECT_EQ(history->get_m_StatusHistoryElement(2, &none), E_POINTER);
  EXPECT_EQ(history->get_m_StatusHistoryElement(-1, &none), E_POINTER);
  EXPECT_FALSE(none);
}

TEST(StatusHistoryTest, AnEmptyListGivesNoEntries) {
  CComPtr<CComObject<CNevoStatusHistory>> history;
  ASSERT_EQ(zav::com::MakeObject(history), S_OK);
  // A null head stands for the empty list; count starts at -1 so that the 0 must come from the
  // call.
  history->Load(nullptr);
  LONG count = -1;
  history->get_m_NrOfElements(&count);
  EXPECT_EQ(count, 0);
  CComPtr<IZavNevoStatusHistoryElement> entry;
  EXPECT_EQ(history->get_m_StatusHistoryElement(0, &entry), E_POINTER);
}

} // namespace

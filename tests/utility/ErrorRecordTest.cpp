#include "utility/ErrorRecord.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string Text(const CErrorRecord& record) { return record.m_szText; }

TEST(ErrorRecord, FreshRecordIsEmptyAndUnnamed) {
  CErrorRecord record;
  EXPECT_EQ(std::u16string(record.m_pszClassName), u"Unknown class");
  EXPECT_EQ(record.m_bTimeout, 0);
  EXPECT_EQ(Text(record), u"");
}

TEST(ErrorRecord, SettersWordTheirTextsAndReturnZero) {
  CErrorRecord record;
  EXPECT_EQ(record.SetClassName(u"CXmlParser"), 1);
  EXPECT_EQ(record.SetNotInitialized(), 0);
  EXPECT_EQ(Text(record), u"Object of type CXmlParser is not initialized");
  EXPECT_EQ(record.SetIllegalParameter(u"POOL"), 0);
  EXPECT_EQ(Text(record), u"Illegal Parameter POOL");
  EXPECT_EQ(record.SetIllegalParameter(u""), 0);
  EXPECT_EQ(Text(record), u"Unknown illegal parameter");
  EXPECT_EQ(record.SetIllegalParameter(nullptr), 0);
  EXPECT_EQ(Text(record), u"Unknown illegal parameter");
  EXPECT_EQ(record.SetPoolExhausted(), 0);
  EXPECT_EQ(Text(record), u"Internal memory pool is exhausted");
  EXPECT_EQ(record.SetError(u""), 0);
  EXPECT_EQ(Text(record), u"Unknown error text!");
  EXPECT_EQ(record.SetError(nullptr), 0);
  EXPECT_EQ(Text(record), u"Unknown error text!");
  EXPECT_EQ(record.SetError(u"Unexpected </%s> [Line %d]", u"a", 7), 0);
  EXPECT_EQ(Text(record), u"Unexpected </a> [Line 7]");
}

TEST(ErrorRecord, SetClassNameWithoutNameChangesNothing) {
  CErrorRecord record;
  record.SetClassName(u"CXmlParser");
  record.m_bTimeout = 1;
  record.SetPoolExhausted();
  EXPECT_EQ(record.SetClassName(u""), 0);
  EXPECT_EQ(record.SetClassName(nullptr), 0);
  EXPECT_EQ(std::u16string(record.m_pszClassName), u"CXmlParser");
  EXPECT_EQ(record.m_bTimeout, 1);
  EXPECT_EQ(Text(record), u"Internal memory pool is exhausted");
  EXPECT_EQ(record.SetClassName(u"Other"), 1);
  EXPECT_EQ(record.m_bTimeout, 0);
  EXPECT_EQ(Text(record), u"");
}

TEST(ErrorRecord, CallerValuesAreTextNotFormat) {
  CErrorRecord record;
  record.SetIllegalParameter(u"%s%d%n%%");
  EXPECT_EQ(Text(record), u"Illegal Parameter %s%d%n%%");
  record.SetError(u"Unexpected </%s>", u"%s%p");
  EXPECT_EQ(Text(record), u"Unexpected </%s%p>");
}

TEST(ErrorRecord, TextsAreCutToTheirBounds) {
  CErrorRecord record;
  const std::u16string longText(400, u'x');
  record.SetError(u"%s", longText);
  EXPECT_EQ(Text(record), longText.substr(0, 255));
  record.SetIllegalParameter(longText.c_str());
  EXPECT_EQ(Text(record).size(), 99u);
  EXPECT_EQ(Text(record), (u"Illegal Parameter " + longText).substr(0, 99));
}

} // namespace

// Every procedure of the table, with random arguments: the generic writer and
// the typed Trace_r_X agree, every line is well formed, and no secret of the
// table's roles reaches it.
#include "middleware/trace/ProcedureTraces.h"
#include "middleware/trace/TraceCall.h"
#include "middleware/trace/TraceSecrets.h"

#include "TraceLogFixture.h"
#include "TraceTestText.h"
#include "support/WireTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace zav::trace;
using zav::rpc::ParamDirection;
using zav::rpc::ParamKind;
using zav::rpc::ParamPassing;
using zav::rpc::ParamRole;
using zav::rpc::ProcedureId;
using zav::rpc::ProcedureInfo;
using zav::wire::WireTypeId;

namespace {

// One slot per argument, holding a number's bits or a pointer.
struct Arguments {
  std::vector<std::uint64_t> slots;
  // Points into slots, which must keep its buffer: resizing slots, or copying the struct and
  // dropping the original, would leave these dangling. Moving it, as on return from
  // RandomArguments, keeps the buffer.
  std::vector<const void*> addresses;

  explicit Arguments(std::size_t count) : slots(count, 0), addresses(count) {
    for (std::size_t i = 0; i < count; ++i) addresses[i] = &slots[i];
  }
  template <typename T>
  void Set(std::size_t i, T value) {
    // Copies into the first bytes of the slot, so T may have at most eight. ArgumentAt must read
    // back a type that fits what was stored.
    std::memcpy(&slots[i], &value, sizeof value);
  }
};

template <typename T>
T ArgumentAt(const void* address) {
  // Copying the bytes avoids reading a slot through a pointer of another type.
  T value;
  std::memcpy(&value, address, sizeof value);
  return value;
}

Arguments RandomArguments(const ProcedureInfo& p, zav::wire::test::RandomValues& random, std::mt19937& rng) {
  Arguments args(p.paramCount);
  for (std::uint32_t i = 0; i < p.paramCount; ++i) {
    const auto& param = p.params[i];
    switch (param.kind) {
      case ParamKind::Text:
        args.Set(i, static_cast<zav::wire::_CTextList*>(random.Record(WireTypeId::_CTextList))->Text);
        break;
      case ParamKind::Wire:
        if (param.passing == ParamPassing::ByValue) {
          args.Set(i, static_cast<const void*>(random.Record(param.type)));
        } else {
          // About one pointer in four is null, so the writers also meet absent records; records
          // passed by value take the other branch and get no such null.
          args.Set(i, rng() % 4 == 0 ? nullptr : static_cast<const void*>(random.Value(param.type)));
        }
        break;
      // Every other kind gets 32 random bits; a narrower type reads only part of them.
      default: args.Set(i, static_cast<std::uint32_t>(rng())); break;
    }
  }
  return args;
}

// The values at the top level of a line: separators outside brackets and quotes.
std::size_t TopLevelValues(const std::string& inner) {
  // No text means no values; otherwise there is one more value than separators. For 1, (2, 3), "a,
  // b" the count is 3, as the commas in brackets and in quotes are passed over.
  if (inner.empty()) return 0;
  std::size_t count = 1;
  int depth = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < inner.size(); ++i) {
    const char c = inner[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(' || c == '[') ++depth;
    if (c == ')' || c == ']') --depth;
    EXPECT_GE(depth, 0);
    if (depth == 0 && c == ',' && i + 1 < inner.size() && inner[i + 1] == ' ') ++count;
  }
  EXPECT_EQ(depth, 0);
  EXPECT_FALSE(quoted);
  return count;
}

using TypedWriter = void (*)(CFuncPtr* log, const std::vector<const void*>& values);

// The tuple must lose its brackets before its four parts can serve as separate macro arguments,
// hence the second macro. That one reads the slot as the input type of the parameter's kind.
#define ZAV_TEST_ARGUMENT(index, tuple) ZAV_PP_CALL(ZAV_TEST_ARGUMENT_, (index, ZAV_PP_EXPAND tuple))
#define ZAV_TEST_ARGUMENT_(index, Direction, Kind, Passing, Role) \
  ArgumentAt<::zav::rpc::ProcKindOf<::zav::rpc::procedure_kind::Kind>::In>(values[index])

// The procedure list is expanded into one entry each. The lambdas capture nothing, so they convert
// to plain function pointers.
const std::pair<ProcedureId, TypedWriter> kTypedWriters[] = {
#define PROCEDURE(Iface, Number, Name, Called, ...)                                   \
  {ProcedureId::Iface##_##Name, [](CFuncPtr* log, const std::vector<const void*>& values) { \
     Trace_##Name(nullptr, log, 0, 2, ZAV_PP_FOR_EACH(ZAV_TEST_ARGUMENT, __VA_ARGS__));       \
   }},
#include "middleware/rpc/procedures/procedures.def"
#undef PROCEDURE
};

}  // namespace

TEST(AllProcedureTraces, EveryProcedureWritesAWellFormedLineForRandomArguments) {
  ASSERT_EQ(std::size(kTypedWriters), zav::rpc::kProcedureCount);
  CMemPool pool;
  pool.Create(1 << 16);
  // Fixed seeds give the same arguments on every run, so a failure can be repeated.
  zav::wire::test::RandomValues random(pool, 15);
  std::mt19937 rng(15);
  std::size_t compared = 0;
  for (int round = 0; round < 4; ++round) {
    for (const auto& [id, writer] : kTypedWriters) {
      const ProcedureInfo& p = zav::rpc::Procedure(id);
      const Arguments args = RandomArguments(p, random, rng);
      // A new log for each call, so that what is read back is this one line.
      auto log = tracetest::MemoryLog();
      writer(log.get(), args.addresses);
      const std::string written = tracetest::Logged(*log);
      const std::string expected = tracetest::Utf8(ComposeTraceLine(p, args.addresses));
      // The memory log holds the line in the ANSI code page; compare the ASCII ones exactly.
      if (std::all_of(expected.begin(), expected.end(), [](char c) { return (c & 0x80) == 0; })) {
        EXPECT_EQ(written, expected) << p.name;
        ++compared;
      } else {
        EXPECT_FALSE(written.empty()) << p.name;
      }
      // Every line begins with 25 blanks, the name and an opening bracket; the values counted
      // below are what lies between this head and the final bracket.
      const std::string head = std::string(25, ' ') + p.name + "(";
      ASSERT_EQ(expected.compare(0, head.size(), head), 0) << expected;
      ASSERT_EQ(expected.back(), ')') << p.name;
      EXPECT_EQ(TopLevelValues(expected.substr(head.size(), expected.size() - head.size() - 1)), p.paramCount)
          << expected;
    }
  }
  // Over four rounds, more lines than there are procedures must have been compared exactly;
  // otherwise the test could pass mostly on the weaker check for non-empty output.
  EXPECT_GT(compared, zav::rpc::kProcedureCount);
}

TEST(AllProcedureTraces, TheAppKeyAndTheSessionIdNeverReachALine) {
  int withAppName = 0;
  for (std::size_t i = 0; i < zav::rpc::kProcedureCount; ++i) {
    const ProcedureInfo& p = zav::rpc::Procedure(static_cast<ProcedureId>(i));
    // Slots start at zero, so parameters that are neither a text nor a session id stay null or 0
    // and add no digits that could be mistaken for a secret.
    Arguments args(p.paramCount);
    int texts = 0;
    bool firstTextIsAppName = false;
    int keys = 0;
    for (std::uint32_t k = 0; k < p.paramCount; ++k) {
      const auto& param = p.params[k];
      if (param.kind == ParamKind::Text) {
        ++texts;
        if (texts == 1) firstTextIsAppName = param.role == ParamRole::AppName;
        // Wherever the first text is the app name, the second one is the key.
        EXPECT_EQ(param.role == ParamRole::AppKey, texts == 2 && firstTextIsAppName) << p.name;
        keys += param.role == ParamRole::AppKey;
        // The key contains the digits used as session id, so a leaked key would fail both searches
        // below.
        args.Set(k, param.role == ParamRole::AppKey ? u"KEY-0123456789" : u"RAROVOVED");
      } else if (param.role == ParamRole::SessionId) {
        args.Set(k, std::uint32_t{123456789});
      }
    }
    withAppName += firstTextIsAppName;
    const std::string line = tracetest::Utf8(ComposeTraceLine(p, args.addresses));
    EXPECT_EQ(line.find("KEY-0123456789"), std::string::npos) << line;
    EXPECT_EQ(line.find("123456789"), std::string::npos) << line;
    std::size_t masks = 0;
    for (std::size_t at = line.find("\"********\""); at != std::string::npos; at = line.find("\"********\"", at + 1))
      ++masks;
    // One mask for each key and none beyond that, so masking an ordinary text by mistake fails as
    // well.
    EXPECT_EQ(masks, static_cast<std::size_t>(keys)) << line;
  }
  // The Login procedures after the name/value ones and every Globals procedure.
  EXPECT_EQ(withAppName, 11 + 11);
}

// The procedure table against the facts the interfaces state about themselves.
#include "middleware/rpc/procedures/ProcedureTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace zav::rpc;
using zav::wire::WireTypeId;

// The list that the loops over all interfaces share; an interface added to the table is checked by
// them only once it is listed here.
constexpr RpcInterface kInterfaces[] = {RpcInterface::Login, RpcInterface::Globals, RpcInterface::Reche};

TEST(ProcedureTable, CountsAndContiguousNumbers) {
  EXPECT_EQ(Procedures(RpcInterface::Login).size(), 17u);
  EXPECT_EQ(Procedures(RpcInterface::Globals).size(), 11u);
  EXPECT_EQ(Procedures(RpcInterface::Reche).size(), 194u);
  // The total is the sum of the three interfaces: 17 + 11 + 194 = 222.
  EXPECT_EQ(kProcedureCount, 222u);
  for (RpcInterface iface : kInterfaces) {
    // Numbering restarts at 1 for each interface and has no gaps, so a number means something only
    // together with its interface.
    WORD expected = 1;
    for (const ProcedureInfo& p : Procedures(iface)) {
      EXPECT_EQ(p.iface, iface) << p.name;
      EXPECT_EQ(p.number, expected++) << p.name;
      // Comparing addresses proves that both lookups return the table's own entry, not merely one
      // with equal fields.
      EXPECT_EQ(FindProcedure(iface, p.number), &p);
      EXPECT_EQ(FindProcedure(iface, p.name), &p);
    }
    // The typed zero picks the lookup by number. Since numbers run from 1 to the count, 0 and
    // count + 1 (18 for Login) are the nearest values outside the range.
    EXPECT_EQ(FindProcedure(iface, DWORD{0}), nullptr);
    EXPECT_EQ(FindProcedure(iface, static_cast<DWORD>(Procedures(iface).size() + 1)), nullptr);
  }
  // Numbers follow the interface's own order, not the alphabet.
  EXPECT_EQ(FindProcedure(RpcInterface::Login, "r_DoLogin")->number, 2);
  EXPECT_EQ(FindProcedure(RpcInterface::Login, "r_CheckIpLogin")->number, 3);
  EXPECT_EQ(Procedure(ProcedureId::Reche_r_GetTreffer).number, 7);
  EXPECT_EQ(Procedure(ProcedureId::Reche_r_NevoCopyTreffer).number, 194);
  EXPECT_EQ(Procedure(ProcedureId::Globals_r_GetTopBegriffe).number, 11);
}

TEST(ProcedureTable, InsBeforeOutsAndTheErrorStatusLast) {
  for (RpcInterface iface : kInterfaces)
    for (const ProcedureInfo& p : Procedures(iface)) {
      // Must stop the test here: with a count of 0, paramCount - 1 below would wrap around and
      // index far outside the parameters.
      ASSERT_GE(p.paramCount, 1u) << p.name;
      bool seenOut = false;
      for (std::uint32_t i = 0; i < p.paramCount; ++i) {
        const ProcedureParam& a = p.params[i];
        // Once an output has been seen, a later input fails, which enforces the order with a
        // single flag.
        if (a.direction == ParamDirection::Out) seenOut = true;
        else EXPECT_FALSE(seenOut) << p.name << " argument " << i;
        const bool isStatus = a.kind == ParamKind::Wire && a.type == WireTypeId::_CErrorStatus;
        // The comparison works in both directions: the last argument must be the error status, and
        // no earlier one may be.
        EXPECT_EQ(isStatus, i + 1 == p.paramCount) << p.name << " argument " << i;
        // Records that have no pointer form can only travel inline.
        if (a.kind == ParamKind::Wire && zav::wire::WireType(a.type).access == zav::wire::WireAccess::ByValue) {
          EXPECT_EQ(a.passing, ParamPassing::ByValue) << p.name << " argument " << i;
        }
        // Together with the check above, this rules out a record without a pointer form as an
        // output, since it would have to be passed both ways.
        if (a.direction == ParamDirection::Out && a.kind == ParamKind::Wire) {
          EXPECT_EQ(a.passing, ParamPassing::ByPointer) << p.name << " argument " << i;
        }
      }
      const ProcedureParam& last = p.params[p.paramCount - 1];
      EXPECT_EQ(last.direction, ParamDirection::Out) << p.name;
    }
}

TEST(ProcedureTable, SessionIdFirstInEveryRecheProcedureButSetEvent) {
  for (const ProcedureInfo& p : Procedures(RpcInterface::Reche)) {
    const ProcedureParam& first = p.params[0];
    // Compared as std::string so that the text counts and not the pointer. This procedure begins
    // with two texts, so the session checks below are skipped for it.
    if (std::string(p.name) == "r_SetEvent") {
      EXPECT_EQ(first.kind, ParamKind::Text);
      EXPECT_EQ(p.params[1].kind, ParamKind::Text);
      continue;
    }
    EXPECT_EQ(first.kind, ParamKind::U32) << p.name;
    EXPECT_EQ(first.direction, ParamDirection::In) << p.name;
    EXPECT_EQ(first.role, ParamRole::SessionId) << p.name;
    // The session id may appear only once, so code that looks for the role finds a single
    // argument.
    for (std::uint32_t i = 1; i < p.paramCount; ++i) EXPECT_NE(p.params[i].role, ParamRole::SessionId) << p.name;
  }
  for (RpcInterface iface : {RpcInterface::Login, RpcInterface::Globals})
    for (const ProcedureInfo& p : Procedures(iface))
      for (const ProcedureParam& a : p.Params()) EXPECT_NE(a.role, ParamRole::SessionId) << p.name;
  // The keyword tree is the one search-aid procedure whose second argument is 32-bit.
  EXPECT_EQ(Procedure(ProcedureId::Reche_r_GetKeywordTree).params[1].kind, ParamKind::U32);
}

TEST(ProcedureTable, FixedSizeConstants) {
  struct Case {
    ProcedureId id;
    std::uint32_t fixed;
  };
  // The fixed size leaves out the message header, which takes 52 bytes: r_DoLogoutRe has 52 + 4 =
  // 56 bytes in all, and r_AccountBalance 52 + 10 = 62. A procedure without fixed-width arguments
  // has 0.
  const Case cases[] = {
      {ProcedureId::Reche_r_GetTreffer, 22},      // 4 + 2 + 4 + 4 + 1 + 1 + 4 + 2
      {ProcedureId::Reche_r_DoLogoutRe, 4},       // 56 bytes in all
      {ProcedureId::Reche_r_AccountBalance, 10},  // 62 bytes in all
      {ProcedureId::Reche_r_SetEvent, 0},
      {ProcedureId::Reche_r_CreateRechercheImageFilter, 16},
      {ProcedureId::Globals_r_GetWertelisteAgentur, 4},
      {ProcedureId::Globals_r_GetRelZeit, 4},
      {ProcedureId::Globals_r_GetBinaryResource, 1},
      {ProcedureId::Globals_r_GetVerfuegbarkeit, 0},
      {ProcedureId::Globals_r_GetTextResource, 0},
      {ProcedureId::Globals_r_GetTopBegriffe, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Procedure(c.id).fixedSize, c.fixed) << Procedure(c.id).name;
  // No Login procedure has a fixed part, so the whole interface is checked in one loop.
  for (const ProcedureInfo& p : Procedures(RpcInterface::Login)) EXPECT_EQ(p.fixedSize, 0u) << p.name;
}

TEST(ProcedureTable, UncalledProceduresAndRoles) {
  // Indexed by the numeric value of the interface, so the enumerators must stay 0 to 2 in the
  // order Login, Globals, Reche; another value would write outside the array or mix up the counts.
  std::size_t uncalled[3] = {};
  for (RpcInterface iface : kInterfaces)
    for (const ProcedureInfo& p : Procedures(iface)) uncalled[static_cast<int>(iface)] += p.called ? 0 : 1;
  EXPECT_EQ(uncalled[0], 9u);  // 3 and 7 to 14
  EXPECT_EQ(uncalled[1], 1u);  // r_GetWertelisteQIV
  // Leaves 194 - 68 = 126 Reche procedures that are called.
  EXPECT_EQ(uncalled[2], 68u);
  // Totals alone would still match if two flags were swapped, so a few procedures are pinned by
  // name.
  EXPECT_FALSE(Procedure(ProcedureId::Login_r_CheckIpLogin).called);
  EXPECT_TRUE(Procedure(ProcedureId::Login_r_DoLogin).called);
  EXPECT_FALSE(Procedure(ProcedureId::Globals_r_GetWertelisteQIV).called);
  EXPECT_TRUE(Procedure(ProcedureId::Reche_r_GetTreffer).called);
  EXPECT_FALSE(Procedure(ProcedureId::Reche_r_SetEvent).called);

  // Every Globals call opens with the application name and key; the key is what a
  // trace must never show.
  for (const ProcedureInfo& p : Procedures(RpcInterface::Globals)) {
    EXPECT_EQ(p.params[0].role, ParamRole::AppName) << p.name;
    EXPECT_EQ(p.params[1].role, ParamRole::AppKey) << p.name;
  }
  // This Login procedure carries the key in second place, as the Globals calls do, so hiding keys
  // must go by role and not by interface.
  const ProcedureInfo& options = Procedure(ProcedureId::Login_r_GetOptions);
  EXPECT_EQ(options.params[1].role, ParamRole::AppKey);
  EXPECT_EQ(Procedure(ProcedureId::Login_r_DoLogin).params[0].role, ParamRole::None);  // inside the list
  EXPECT_EQ(Procedure(ProcedureId::Reche_r_GetTreffer).params[1].role, ParamRole::SearchId);
}

}  // namespace

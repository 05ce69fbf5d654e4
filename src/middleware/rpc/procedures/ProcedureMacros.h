#pragma once
// Preprocessor helpers that turn one PROCEDURE row of procedures.def into code:
// a parameter list with typed, numbered parameters (p0, p1, …), the addresses of
// those parameters, or the rows of the procedure's parameter table.
//
// A row's parameters are tuples (Direction, Kind, Passing, Role); up to 24.

#define ZAV_PP_CAT(a, b) ZAV_PP_CAT_(a, b)
#define ZAV_PP_CAT_(a, b) a##b
#define ZAV_PP_EXPAND(...) __VA_ARGS__
#define ZAV_PP_CALL(macro, arguments) macro arguments

// Calls M(index, tuple) for every tuple, the results separated by commas.
#define ZAV_PP_FOR_EACH(M, ...) ZAV_PP_CAT(ZAV_PP_EACH_, ZAV_PP_NARGS(__VA_ARGS__))(M, __VA_ARGS__)

#define ZAV_PP_NARGS(...) ZAV_PP_NARGS_(__VA_ARGS__, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1)
#define ZAV_PP_NARGS_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, _20, _21, _22, _23, _24, N, ...) N
#define ZAV_PP_EACH_1(M, a0) M(0, a0)
#define ZAV_PP_EACH_2(M, a0, a1) M(0, a0), M(1, a1)
#define ZAV_PP_EACH_3(M, a0, a1, a2) M(0, a0), M(1, a1), M(2, a2)
#define ZAV_PP_EACH_4(M, a0, a1, a2, a3) M(0, a0), M(1, a1), M(2, a2), M(3, a3)
#define ZAV_PP_EACH_5(M, a0, a1, a2, a3, a4) M(0, a0), M(1, a1), M(2, a2), M(3, a3), M(4, a4)
#define ZAV_PP_EACH_6(M, a0, a1, a2, a3, a4, a5) M(0, a0), M(1, a1), M(2, a2), M(3, a3), M(4, a4), M(5, a5)
#define ZAV_PP_EACH_7(M, a0, a1, a2, a3, a4, a5, a6) M(0, a0), M(1, a1), M(2, a2), M(3, a3), M(4, a4), M(5, a5), M(6, a6)
#define ZAV_PP_EACH_8(M, a0, a1, a2, a3, a4, a5, a6, a7) M(0, a0), M(1, a1), M(2, a2), M(3, a3), M(4, a4), M(5, a5), M(6, a6), M(7, a7)
#define ZAV_PP_EACH_9(M, a0, a1, a2, a3, a4, a5, a6, a7, a8) M(0, a0), M(1, a1), M(2, a2), M(3, a3), M(4, a4), M(5, a5), M(6, a6), M(7, a7), M(8, a8)
#define ZAV_PP_EACH_10(M, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9) M(0, a0), M(1, a1), M(2, a2), M(3, a3), M(4, a4), M(5, a5), M(6, a6), M(7, a7), M(8, a8), M(9, a9)
#define ZAV_PP_EACH_11(M, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10) M(0, a0), M(1, a1), M(2, a2), M(3, a3), M(4, a4), M(5, a5), M(6, a6), M(7, a7), M(8, a8), M(9, a9), M(10, a10)
#define ZAV_PP_EACH_12(M, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11) M(0, a0), M(1, a1), M(2, a2), M(3, a3), M(4, a4), M(5, a5), M(6, a6), M(7, a7), M(8, a8), M(9, a9), M(10, a10), M(11, a11)
#define ZAV_PP_EACH_13(M, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12) M(0, a0), M(1, a1), M(2, a2), M(3, a3), M(4, a4), M(5, a5), M(6, a6), M(7, a7), M(8, a8), M(9, a9), M(10, a10), M(11, a11), M(12, a12)
#define ZAV_PP_EACH_14(M, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13) M(0, a0), M(1, a1), M(2, a2), M(3, a3), M(4, a4), M(5, a5), M(6, a6), M(7, a7), M(8, a8), M(9, a9), M(10, a10), M(11, a11), M(12, a12), M(13, a13)
#define ZAV_PP_EACH_15(M, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14) M(0, a0), M(1, a1), M(2, a2), M(3, a3), M(4, a4), M(5, a5), M(6, a6), M(7, a7), M(8, a8), M(9, a9), M(10, a10), M(11, a11), M(12, a12), M(13, a13), M(14, a14)
#define ZAV_PP_EACH_16(M, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15) M(0, a0), M(1, a1), M(2, a2), M(3, a3), M(4, a4), M(5, a5), M(6, a6), M(7, a7), M(8, a8), M(9, a9), M(10, a10), M(11, a11), M(12, a12), M(13, a13), M(14, a14), M(15, a15)
#define ZAV_PP_EACH_17(M, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16) M(0, a0), M(1, a1), M(2, a2), M(3, a3), M(4, a4), M(5, a5), M(6, a6), M(7, a7), M(8, a8), M(9, a9), M(10, a10), M(11, a11), M(12, a12), M(13, a13), M(14, a14), M(15, a15), M(16, a16)
#define ZAV_PP_EACH_18(M, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17) M(0, a0), M(1, a1), M(2, a2), M(3, a3), M(4, a4), M(5, a5), M(6, a6), M(7, a7), M(8, a8), M(9, a9), M(10, a10), M(11, a11), M(12, a12), M(13, a13), M(14, a14), M(15, a15), M(16, a16), M(17, a17)
#define ZAV_PP_EACH_19(M, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18) M(0, a0), M(1, a1), M(2, a2), M(3, a3), M(4, a4), M(5, a5), M(6, a6), M(7, a7), M(8, a8), M(9, a9), M(10, a10), M(11, a11), M(12, a12), M(13, a13), M(14, a14), M(15, a15), M(16, a16), M(17, a17), M(18, a18)
#define ZAV_PP_EACH_20(M, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19) M(0, a0), M(1, a1), M(2, a2), M(3, a3), M(4, a4), M(5, a5), M(6, a6), M(7, a7), M(8, a8), M(9, a9), M(10, a10), M(11, a11), M(12, a12), M(13, a13), M(14, a14), M(15, a15), M(16, a16), M(17, a17), M(18, a18), M(19, a19)
#define ZAV_PP_EACH_21(M, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20) M(0, a0), M(1, a1), M(2, a2), M(3, a3), M(4, a4), M(5, a5), M(6, a6), M(7, a7), M(8, a8), M(9, a9), M(10, a10), M(11, a11), M(12, a12), M(13, a13), M(14, a14), M(15, a15), M(16, a16), M(17, a17), M(18, a18), M(19, a19), M(20, a20)
#define ZAV_PP_EACH_22(M, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21) M(0, a0), M(1, a1), M(2, a2), M(3, a3), M(4, a4), M(5, a5), M(6, a6), M(7, a7), M(8, a8), M(9, a9), M(10, a10), M(11, a11), M(12, a12), M(13, a13), M(14, a14), M(15, a15), M(16, a16), M(17, a17), M(18, a18), M(19, a19), M(20, a20), M(21, a21)
#define ZAV_PP_EACH_23(M, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22) M(0, a0), M(1, a1), M(2, a2), M(3, a3), M(4, a4), M(5, a5), M(6, a6), M(7, a7), M(8, a8), M(9, a9), M(10, a10), M(11, a11), M(12, a12), M(13, a13), M(14, a14), M(15, a15), M(16, a16), M(17, a17), M(18, a18), M(19, a19), M(20, a20), M(21, a21), M(22, a22)
#define ZAV_PP_EACH_24(M, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23) M(0, a0), M(1, a1), M(2, a2), M(3, a3), M(4, a4), M(5, a5), M(6, a6), M(7, a7), M(8, a8), M(9, a9), M(10, a10), M(11, a11), M(12, a12), M(13, a13), M(14, a14), M(15, a15), M(16, a16), M(17, a17), M(18, a18), M(19, a19), M(20, a20), M(21, a21), M(22, a22), M(23, a23)

// "ProcArg<In, U32, ByValue> p0, ProcArg<…> p1, …"
#define ZAV_PROC_PARAMETER(index, tuple) ZAV_PP_CALL(ZAV_PROC_PARAMETER_, (index, ZAV_PP_EXPAND tuple))
#define ZAV_PROC_PARAMETER_(index, Direction, Kind, Passing, Role)                                 \
  ::zav::rpc::ProcArg<::zav::rpc::ParamDirection::Direction, ::zav::rpc::procedure_kind::Kind,     \
                      ::zav::rpc::ParamPassing::Passing> p##index
#define ZAV_PROC_SIGNATURE(...) ZAV_PP_FOR_EACH(ZAV_PROC_PARAMETER, __VA_ARGS__)

// "&p0, &p1, …": what the generic call frame and the server's handlers walk.
#define ZAV_PROC_ADDRESS(index, tuple) static_cast<const void*>(&p##index)
#define ZAV_PROC_ADDRESSES(...) ZAV_PP_FOR_EACH(ZAV_PROC_ADDRESS, __VA_ARGS__)

// "{In, U32, …, ByValue, SessionId}, …": the procedure's parameter table.
#define ZAV_PROC_PARAM_INFO(index, tuple) ZAV_PP_CALL(ZAV_PROC_PARAM_INFO_, (ZAV_PP_EXPAND tuple))
#define ZAV_PROC_PARAM_INFO_(Direction, Kind, Passing, Role)                                       \
  ::zav::rpc::ProcedureParam {                                                                    \
    ::zav::rpc::ParamDirection::Direction, ::zav::rpc::ProcKindOf<::zav::rpc::procedure_kind::Kind>::kind, \
        ::zav::rpc::ProcKindOf<::zav::rpc::procedure_kind::Kind>::type, ::zav::rpc::ParamPassing::Passing, \
        ::zav::rpc::ParamRole::Role                                                               \
  }
#define ZAV_PROC_PARAM_INFOS(...) ZAV_PP_FOR_EACH(ZAV_PROC_PARAM_INFO, __VA_ARGS__)

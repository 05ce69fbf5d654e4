#pragma once
// The classic names of the wrapper family, as aliases of the generic templates:
// for a list type _CFoo the list template _TFoo<E>, the wrapper _CFoo, its
// element _CFooElement (template name _TFooElement<…>) and the extended names
// CXFoo and CXFooElement; for a record _CFoo, its template name _TFoo<…> and CXFoo. They live in zavnet, beside (never mixed with) the
// wire records of the same names in zav::wire.
//
// The list comes from wire_types.def through the build (WrapperNameList.inc);
// the extended classes that add operations of their own are left out there and
// declared in ExtendedWrappers.h.
#include "middleware/wrappers/WireFamily.h"

namespace zavnet {

#define ZAV_WRAPPER_NAMES(Wire, Short, Form, Own) ZAV_WRAPPER_NAMES_##Form(Wire, Short) ZAV_WRAPPER_CX_##Own(Wire, Short, Form)
// A record's template name takes its nested classes (_TSuchzeit<_CDateTime,
// _CDateTime>), an element's likewise; both name the one generic class.
#define ZAV_WRAPPER_NAMES_Record(Wire, Short) \
  using Wire = WireRecord<wire::Wire>;        \
  template <class...>                         \
  using _T##Short = Wire;
#define ZAV_WRAPPER_NAMES_List(Wire, Short)                                 \
  template <class E>                                                        \
  using _T##Short = typename WrapperSelect<wire::Wire>::template With<E>;   \
  using Wire##Element = WireElement<wire::Wire>;                            \
  template <class...>                                                       \
  using _T##Short##Element = Wire##Element;                                 \
  using Wire = WrapperFor<wire::Wire>;
#define ZAV_WRAPPER_NAMES_Tree(Wire, Short) ZAV_WRAPPER_NAMES_List(Wire, Short)
#define ZAV_WRAPPER_CX_0(Wire, Short, Form) using CX##Short = Wire; ZAV_WRAPPER_CX_ELEMENT_##Form(Wire, Short)
#define ZAV_WRAPPER_CX_1(Wire, Short, Form)
#define ZAV_WRAPPER_CX_ELEMENT_Record(Wire, Short)
#define ZAV_WRAPPER_CX_ELEMENT_List(Wire, Short) using CX##Short##Element = Wire##Element;
#define ZAV_WRAPPER_CX_ELEMENT_Tree(Wire, Short) ZAV_WRAPPER_CX_ELEMENT_List(Wire, Short)
#include "WrapperNameList.inc"
#undef ZAV_WRAPPER_NAMES
#undef ZAV_WRAPPER_NAMES_Record
#undef ZAV_WRAPPER_NAMES_List
#undef ZAV_WRAPPER_NAMES_Tree
#undef ZAV_WRAPPER_CX_0
#undef ZAV_WRAPPER_CX_1
#undef ZAV_WRAPPER_CX_ELEMENT_Record
#undef ZAV_WRAPPER_CX_ELEMENT_List
#undef ZAV_WRAPPER_CX_ELEMENT_Tree

}  // namespace zavnet

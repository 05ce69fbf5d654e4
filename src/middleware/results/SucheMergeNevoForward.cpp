// The members of the merged monitoring list that its messages answer as they stand.
#include "middleware/results/SucheMergeNevo.h"

#define ZAV_MERGED_MEMBER(Method, Params, Args)      \
  HRESULT CSucheMergeNevo::Method Params {           \
    CSucheNevo* nevo = GetNevoSuche();               \
    return nevo ? nevo->Method Args : E_POINTER;     \
  }
#include "middleware/results/SucheMergeNevoMembers.inc"
#undef ZAV_MERGED_MEMBER

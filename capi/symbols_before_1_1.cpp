// Builds before 1.1 exported every function under TARN_1, three of them since moved to the node of
// the release that brought them (TARN_1.1). A program linked against such a build asks for
// name@TARN_1: these aliases keep answering it, while programs linked now record TARN_1.1 and so
// refuse to start with a library too old for them. Only the shared library carries them; a
// static link has no version nodes.
#include "tarn/tarn.h"

#define TARN_ALSO_AT_TARN_1(name)                                                                   \
  extern "C" __attribute__((visibility("default"), alias(#name))) decltype(name) name##_at_tarn_1; \
  __asm__(".symver " #name "_at_tarn_1, " #name "@TARN_1")

TARN_ALSO_AT_TARN_1(tarn_set_eci);
TARN_ALSO_AT_TARN_1(tarn_set_message_unicode);
TARN_ALSO_AT_TARN_1(tarn_set_gs1);

/* tarn.h is a C header: it compiles as C99 with pedantic warnings as errors. */
#include <tarn/tarn.h>

int tarn_header_compiles_as_c(void) { return TARN_OK + (int)sizeof(tarn_format); }

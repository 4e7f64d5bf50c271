/* tarn.h is a C header: it compiles as C99 with pedantic warnings as errors. */
#include <tarn/tarn.h>

int tarn_header_compiles_as_c(void) { return TARN_OK + (int)sizeof(tarn_format); }

/* The listing and the status texts as a C caller uses them. */
const char* tarn_header_first_property(tarn_control* control) {
  tarn_property info;
  size_t count = 0;
  if (tarn_property_count(control, &count) != TARN_OK || count == 0) return tarn_status_text(TARN_NOTHING_DONE);
  return tarn_property_info(control, 0, &info) == TARN_OK ? info.name : tarn_status_text(TARN_E_INVALIDARG);
}

/* Unicode text and ECI designators, the calls a binding over the library makes. */
tarn_status tarn_header_unicode(tarn_control* control, const char* utf8, int32_t designator) {
  const tarn_status status = tarn_set_message_unicode(control, utf8);
  return status != TARN_OK ? status : tarn_set_eci(control, designator);
}

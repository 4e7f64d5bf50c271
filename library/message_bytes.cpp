#include "library/message_bytes.h"

#include <cstdint>
#include <string>

namespace tarn::library {

Status PutMessageBytes(Control& control, std::string_view bytes) {
  const std::string_view message = bytes.substr(0, bytes.find('\0'));
  if (static_cast<int64_t>(message.size()) > control.Rules().Limits.DataBytes) return kNothingDone;
  control.MutableState().Data = std::string(message);
  control.MutableState().Message = std::string(message);
  return kOk;
}

}  // namespace tarn::library

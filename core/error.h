#pragma once
// One refusal as every layer carries it: a status code, which each face maps to its own form (an
// HRESULT on the COM interfaces, a tarn_status in the C library, an exit status in the tool, an
// exception in Python), and a sentence that says why in words.
#include <optional>
#include <string>
#include <utility>

#include "core/status.h"

namespace tarn {

struct Error {
  Status Code = kOk;
  std::string Sentence;

  // True for a refusal; a default Error is success.
  explicit operator bool() const { return Code != kOk; }
};

// A value, or the Error that stands in its place.
template <typename T>
class Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: a value converts, as a return does
  Result(Error error) : error_(std::move(error)) {}  // NOLINT: so does a refusal

  explicit operator bool() const { return value_.has_value(); }
  const T& operator*() const& { return *value_; }
  T& operator*() & { return *value_; }
  T&& operator*() && { return std::move(*value_); }
  const T* operator->() const { return &*value_; }
  const Error& error() const { return error_; }

 private:
  std::optional<T> value_;
  Error error_;
};

}  // namespace tarn

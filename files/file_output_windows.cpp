// WriteFileReplacing on Windows: the caller's UTF-16 path goes to the wide file API unchanged, and
// the temporary file is created exclusively by the system (the C library's "x" mode is not in
// every runtime the libraries meet).
#include "files/file_output.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace tarn {
namespace {

// Attempts at a free temporary name before giving up (names left by crashed writers are skipped).
constexpr int kTemporaryNameAttempts = 100;

Status StatusFromError(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION: return kAccessDenied;
    default: return kWriteFault;
  }
}

// A file that did not exist before, so another writer's temporary file is never reused.
HANDLE CreateTemporary(const std::wstring& path, std::wstring& name, DWORD& error) {
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    name = path + L".tmp" + std::to_wstring(attempt);
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return INVALID_HANDLE_VALUE;
  }
  return INVALID_HANDLE_VALUE;
}

Status Failed(DWORD error, std::error_code* reason) {
  if (reason != nullptr) *reason = std::error_code(static_cast<int>(error), std::system_category());
  return StatusFromError(error);
}

bool WriteAll(HANDLE file, std::initializer_list<std::span<const uint8_t>> pieces) {
  for (std::span<const uint8_t> piece : pieces) {
    size_t done = 0;
    while (done < piece.size()) {
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(piece.size() - done, 1u << 30));
      DWORD written = 0;
      if (!WriteFile(file, piece.data() + done, chunk, &written, nullptr) || written == 0) return false;
      done += written;
    }
  }
  return true;
}

}  // namespace

Status WriteFileReplacing(const std::filesystem::path& target, std::initializer_list<std::span<const uint8_t>> pieces,
                          std::error_code* reason) {
  const std::wstring path = target.native();
  if (path.empty()) return Failed(ERROR_INVALID_NAME, reason);
  std::wstring temporary;
  DWORD error = 0;
  HANDLE file = CreateTemporary(path, temporary, error);
  if (file == INVALID_HANDLE_VALUE) return Failed(error, reason);
  const bool written = WriteAll(file, pieces);
  error = GetLastError();
  const bool closed = CloseHandle(file) != 0;
  if (!written || !closed) {
    DeleteFileW(temporary.c_str());
    return Failed(error, reason);
  }
  if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = GetLastError();
    DeleteFileW(temporary.c_str());
    return Failed(error, reason);
  }
  return kOk;
}

}  // namespace tarn

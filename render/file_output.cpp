#include "render/file_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace tarn {
namespace {

// Attempts at a free temporary name before giving up (names left by crashed writers are skipped).
constexpr int kTemporaryNameAttempts = 100;

Status StatusFromErrno(int error) {
  return (error == EACCES || error == EPERM || error == EROFS) ? kAccessDenied : kWriteFault;
}

// Creates a file that did not exist before (O_EXCL), so another writer's temporary file is never
// reused. The descriptor, or -1 with the reason in `error`.
int CreateTemporary(const std::string& path, std::string& name, int& error) {
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    name = path + ".tmp" + std::to_string(attempt);
    const int file = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file >= 0) return file;
    error = errno;
    if (error != EEXIST) return -1;
  }
  return -1;
}

// Straight to the file, one call a piece: the files are written whole, so a buffer in between
// would only copy them.
bool WriteAll(int file, std::initializer_list<std::span<const uint8_t>> pieces, int& error) {
  for (std::span<const uint8_t> piece : pieces) {
    const uint8_t* next = piece.data();
    size_t left = piece.size();
    while (left > 0) {
      const ssize_t written = write(file, next, left);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        error = written < 0 ? errno : EIO;
        return false;
      }
      next += written;
      left -= static_cast<size_t>(written);
    }
  }
  return true;
}

}  // namespace

Status WriteFileReplacing(const std::filesystem::path& target, std::initializer_list<std::span<const uint8_t>> pieces) {
  const std::string path = target.native();
  if (path.empty()) return kWriteFault;
  std::string temporary;
  int error = 0;
  const int file = CreateTemporary(path, temporary, error);
  if (file < 0) return StatusFromErrno(error);
  const bool written = WriteAll(file, pieces, error);
  const bool closed = close(file) == 0;
  if (written && !closed) error = errno;
  if (!written || !closed) {
    unlink(temporary.c_str());
    return StatusFromErrno(error);
  }
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    error = errno;
    unlink(temporary.c_str());
    return StatusFromErrno(error);
  }
  return kOk;
}

}  // namespace tarn

#include "render/file_output.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace tarn {
namespace {

// Attempts at a free temporary name before giving up (names left by crashed writers are skipped).
constexpr int kTemporaryNameAttempts = 100;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

Status StatusFromErrno(int error) {
  return (error == EACCES || error == EPERM || error == EROFS) ? kAccessDenied : kWriteFault;
}

// Creates a file that did not exist before ("x": exclusive), so another writer's temporary file is
// never reused.
File CreateTemporary(const std::string& path, std::string& name, int& error) {
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    name = path + ".tmp" + std::to_string(attempt);
    errno = 0;
    File file(std::fopen(name.c_str(), "wbx"));
    if (file) return file;
    error = errno;
    if (error != EEXIST) return nullptr;
  }
  return nullptr;
}

bool WriteAll(std::FILE* file, std::initializer_list<std::span<const uint8_t>> pieces) {
  for (std::span<const uint8_t> piece : pieces) {
    if (!piece.empty() && std::fwrite(piece.data(), 1, piece.size(), file) != piece.size()) return false;
  }
  return std::fflush(file) == 0;
}

}  // namespace

Status WriteFileReplacing(const std::filesystem::path& target, std::initializer_list<std::span<const uint8_t>> pieces) {
  const std::string path = target.native();
  if (path.empty()) return kWriteFault;
  std::string temporary;
  int error = 0;
  File file = CreateTemporary(path, temporary, error);
  if (!file) return StatusFromErrno(error);
  const bool written = WriteAll(file.get(), pieces);
  error = errno;
  const bool closed = std::fclose(file.release()) == 0;
  std::error_code ignored;
  if (!written || !closed) {
    std::filesystem::remove(temporary, ignored);
    return StatusFromErrno(error);
  }
  std::error_code renameError;
  std::filesystem::rename(temporary, path, renameError);
  if (renameError) {
    std::filesystem::remove(temporary, ignored);
    return renameError == std::errc::permission_denied ? kAccessDenied : kWriteFault;
  }
  return kOk;
}

}  // namespace tarn

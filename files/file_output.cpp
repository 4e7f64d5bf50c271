#include "files/file_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace tarn {
namespace {

// Attempts at a free temporary name before giving up (names left by crashed writers are skipped).
constexpr int kTemporaryNameAttempts = 100;
// Links followed before the path counts as a loop, as the kernel counts them.
constexpr int kMaxLinks = 40;

Status Failed(int error, std::error_code* reason) {
  if (reason != nullptr) *reason = std::error_code(error, std::generic_category());
  return (error == EACCES || error == EPERM || error == EROFS) ? kAccessDenied : kWriteFault;
}

// The path a chain of symbolic links ends at, relative links taken from their own folder; the
// path itself when it is no link. A loop or an unreadable link ends with `error` set. For links
// whose end does not exist yet (realpath needs it to).
std::string FinalTarget(std::string path, int& error) {
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat node;
    if (lstat(path.c_str(), &node) != 0 || !S_ISLNK(node.st_mode)) return path;
    std::string link(static_cast<size_t>(node.st_size > 0 ? node.st_size : 255) + 1, '\0');
    const ssize_t length = readlink(path.c_str(), link.data(), link.size());
    if (length < 0 || static_cast<size_t>(length) >= link.size()) {
      error = length < 0 ? errno : ENAMETOOLONG;
      return path;
    }
    link.resize(static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    path = (link.front() == '/' || slash == std::string::npos) ? link : path.substr(0, slash + 1) + link;
  }
  error = ELOOP;
  return path;
}

// The regular file a write through the link `path` replaces: where its links lead (a dangling
// link names the file to create).
std::string LinkedFile(const std::string& path, bool exists, int& error) {
  if (!exists) return FinalTarget(path, error);
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
  if (resolved == nullptr) {
    error = errno;
    return path;
  }
  return resolved.get();
}

// Creates a file that did not exist before (O_EXCL), so another writer's temporary file is never
// reused. The descriptor, or -1 with the reason in `error`.
int CreateTemporary(const std::string& path, mode_t mode, std::string& name, int& error) {
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    name = path + ".tmp" + std::to_string(attempt);
    const int file = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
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

// A FIFO, a terminal or a device: opened and written as it is.
Status WriteInPlace(const std::string& path, std::initializer_list<std::span<const uint8_t>> pieces,
                    std::error_code* reason) {
  const int file = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (file < 0) return Failed(errno, reason);
  int error = 0;
  const bool written = WriteAll(file, pieces, error);
  if (close(file) != 0 && written) error = errno;
  return error == 0 ? kOk : Failed(error, reason);
}

// A new file is written unnamed in its folder and linked under its name once whole: the folder
// changes once instead of twice (a temporary name made, then renamed), which is what writers of
// many files into one folder wait on, and a crash leaves no temporary file. False, with nothing
// left behind, where the system or the file system cannot, or when the name was taken meanwhile:
// the caller then writes through a temporary name.
bool WriteNewFile(const std::string& path, std::initializer_list<std::span<const uint8_t>> pieces) {
#if defined(O_TMPFILE)
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int file = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (file < 0) return false;
  int error = 0;
  // The descriptor's entry in /proc names the unnamed file to link.
  const std::string unnamed = "/proc/self/fd/" + std::to_string(file);
  const bool linked =
      WriteAll(file, pieces, error) && linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
  if (close(file) != 0 && linked) {
    unlink(path.c_str());
    return false;
  }
  return linked;
#else
  (void)path, (void)pieces;
  return false;
#endif
}

}  // namespace

Status WriteFileReplacing(const std::filesystem::path& given, std::initializer_list<std::span<const uint8_t>> pieces,
                          std::error_code* reason) {
  if (given.empty()) return Failed(ENOENT, reason);
  std::string path = given.native();
  // The name itself first: most paths are no link, and then that one look is the file's.
  struct stat existing;
  bool exists = lstat(path.c_str(), &existing) == 0;
  const bool link = exists && S_ISLNK(existing.st_mode);
  if (link) exists = stat(path.c_str(), &existing) == 0;
  // Opened through its own name, so that the kernel follows every link, /proc's too.
  if (exists && !S_ISREG(existing.st_mode)) return WriteInPlace(path, pieces, reason);
  int error = 0;
  if (link) path = LinkedFile(path, exists, error);
  if (error != 0) return Failed(error, reason);

  if (!exists && WriteNewFile(path, pieces)) return kOk;

  // A replaced file keeps its permission bits; a new one gets the usual 0666 less the umask.
  const mode_t mode = exists ? (existing.st_mode & 07777) : 0666;
  std::string temporary;
  const int file = CreateTemporary(path, mode, temporary, error);
  if (file < 0) return Failed(error, reason);
  bool written = WriteAll(file, pieces, error);
  // open() passes the mode through the umask: the old file's bits are put back as they were.
  if (written && exists && fchmod(file, mode) != 0) {
    error = errno;
    written = false;
  }
  const bool closed = close(file) == 0;
  if (written && !closed) error = errno;
  if (!written || !closed || rename(temporary.c_str(), path.c_str()) != 0) {
    if (error == 0) error = errno;
    unlink(temporary.c_str());
    return Failed(error, reason);
  }
  return kOk;
}

}  // namespace tarn

#include "platform/TextFiles.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AppTexts.h"

namespace kova {

namespace {

bool Fail(const std::string& path, int err, std::string& error)
{
    error = path + ": " + std::system_category().message(err);
    return false;
}

// Saving through a symbolic link must replace the file it points to, not the link.
std::string FollowLink(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr)
        return path;
    return resolved;
}

std::string FolderOf(const std::string& file)
{
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
}

// O_EXCL with mode 0666 rather than mkstemp, so a new file gets the usual umask permissions.
// The name is short so that a file whose name is near the length limit can still be replaced.
int CreateTemp(const std::string& target, std::string& temp)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0;; ++attempt) {
        temp = FolderOf(target) + "/.kova-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
               ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST || attempt == 100)
            return fd;
    }
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = EIO;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void SyncFolderOf(const std::string& file)
{
    const int fd = ::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

std::string ApplyTxtFilter(const std::string& path, int filterIndex)
{
    if (filterIndex != 0)
        return path;
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string out = path;
    // ASCII only: the bytes of a UTF-8 name must stay as they are.
    for (std::size_t i = nameStart; i < out.size(); ++i)
        if (out[i] >= 'A' && out[i] <= 'Z')
            out[i] = static_cast<char>(out[i] - 'A' + 'a');
    if (out.size() - nameStart < 4 || out.compare(out.size() - 4, 4, ".txt") != 0)
        out += ".txt";
    return out;
}

bool WriteFileReplacing(const std::string& path, std::string_view bytes, std::string& error)
{
    const std::string target = FollowLink(path);
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    // rename would replace a read-only file too; a save must not.
    if (existed && ::access(target.c_str(), W_OK) != 0)
        return Fail(path, errno, error);

    std::string temp;
    const int fd = CreateTemp(target, temp);
    if (fd < 0)
        return Fail(path, errno, error);
    bool ok = true;
    if (existed)
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    ok = ok && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return Fail(path, err, error);
    }
    SyncFolderOf(target);
    error.clear();
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error)
{
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Fail(path, errno, error);
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            bytes.clear();
            return Fail(path, err, error);
        }
        if (n == 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    error.clear();
    return true;
}

bool SaveBytesReporting(const std::string& path, std::string_view bytes, Prompt& prompt)
{
    std::string error;
    if (WriteFileReplacing(path, bytes, error))
        return true;
    prompt.message(std::string("保存文件失败") + "\n" + error, kAppTitle, Icon::Error);
    return false;
}

} // namespace kova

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
#include "platform/Language.h"

namespace kova {

namespace {

bool Fail(const std::string& path, int err, std::string& error)
{
    error = path + ": " + std::system_category().message(err);
    return false;
}

std::string FolderOf(const std::string& file)
{
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
}

// Saving through a symbolic link writes the file it points to, as editors do,
// even one that does not exist yet; the link stays.
std::string FollowLink(const std::string& path)
{
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return at;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(at.c_str(), target, sizeof target - 1);
        if (n <= 0)
            return at;
        const std::string next(target, static_cast<std::size_t>(n));
        at = next.front() == '/' ? next : FolderOf(at) + "/" + next;
    }
    return at;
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

// Writes the file's own inode, so that every hard link to it sees the new
// bytes and owner, group and mode stay; a copy of the old bytes is made first
// and removed once the new ones are safe.
bool WriteInPlace(const std::string& path, const std::string& target, std::string_view bytes, std::string& error)
{
    std::string before;
    if (!ReadWholeFile(target, before, error))
        return false;
    std::string backup;
    int fd = CreateTemp(target, backup);
    if (fd < 0)
        return Fail(path, errno, error);
    bool ok = WriteAll(fd, before) && ::fsync(fd) == 0;
    int err = errno;
    ::close(fd);
    if (!ok) {
        ::unlink(backup.c_str());
        return Fail(path, err, error);
    }
    fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ok = fd >= 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    err = errno;
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        Fail(path, err, error);
        error += '\n';
        error += Arg(Tr(QT_TRANSLATE_NOOP("platform", "原来的内容保存在 %1")), {backup});
        return false;
    }
    ::unlink(backup.c_str());
    error.clear();
    return true;
}

} // namespace

int OpenRegularFile(const std::string& path, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        Fail(path, errno, error);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        error = path + ": " +
                (err == EISDIR ? std::system_category().message(err) : std::string(Tr(kNotRegularFile)));
        return -1;
    }
    // Reads of a regular file never block; the flag only kept open() from waiting.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::string CheckOutputFile(const std::string& path)
{
    if (path.empty())
        return Tr(QT_TRANSLATE_NOOP("platform", "没有给出文件名"));
    std::string error;
    const std::string target = FollowLink(path);
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return path + ": " +
                   (S_ISDIR(st.st_mode) ? std::system_category().message(EISDIR)
                                        : std::string(Tr(kNotRegularFile)));
        if (::access(target.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0)
            return path + ": " + std::system_category().message(EACCES);
        return {};
    }
    const std::string folder = FolderOf(target);
    struct stat dir {};
    if (::stat(folder.c_str(), &dir) != 0)
        return path + ": " + std::system_category().message(errno);
    if (!S_ISDIR(dir.st_mode))
        return path + ": " + std::system_category().message(ENOTDIR);
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return path + ": " + std::system_category().message(errno);
    return {};
}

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
    if (existed && !S_ISREG(old.st_mode))
        return Fail(path, S_ISDIR(old.st_mode) ? EISDIR : EINVAL, error);
    // rename would replace a read-only file too, and root may write any; a
    // save must not replace a file nobody may write.
    if (existed && (::access(target.c_str(), W_OK) != 0 || (old.st_mode & 0222) == 0))
        return Fail(path, EACCES, error);

    // Other names of the file must see the new bytes: no new file for them.
    if (existed && old.st_nlink > 1)
        return WriteInPlace(path, target, bytes, error);

    std::string temp;
    const int fd = CreateTemp(target, temp);
    if (fd < 0)
        return Fail(path, errno, error);
    if (existed && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Not ours to give to its owner and group: written in place instead.
        ::close(fd);
        ::unlink(temp.c_str());
        return WriteInPlace(path, target, bytes, error);
    }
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
    // Non-blocking, so that a FIFO is refused rather than waited on.
    const int fd = OpenRegularFile(path, error);
    if (fd < 0)
        return false;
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
    prompt.message(std::string(QT_TRANSLATE_NOOP("platform", "保存文件失败")) + "\n" + error, kAppTitle,
                   Icon::Error);
    return false;
}

} // namespace kova

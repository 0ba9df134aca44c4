#include "avi_output.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

namespace {

class FileOutput final : public AviOutput {
public:
    explicit FileOutput(int fd) : fd_(fd) {}
    ~FileOutput() override { ::close(fd_); }

    bool writeAt(uint64_t offset, const AviPiece* pieces, int count) override
    {
        // One positioned gather write per chunk keeps the system calls as few
        // as a plain sequential write of the same bytes.
        iovec vec[8];
        if (count < 0 || count > 8)
            return false;
        size_t left = 0;
        for (int i = 0; i < count; ++i) {
            vec[i].iov_base = const_cast<void*>(pieces[i].data);
            vec[i].iov_len = pieces[i].size;
            left += pieces[i].size;
        }
        iovec* cur = vec;
        int curCount = count;
        off_t at = off_t(offset);
        while (left > 0) {
            ssize_t n = ::pwritev(fd_, cur, curCount, at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            left -= size_t(n);
            at += n;
            while (curCount > 0 && size_t(n) >= cur->iov_len) {
                n -= ssize_t(cur->iov_len);
                ++cur;
                --curCount;
            }
            if (curCount > 0) {
                cur->iov_base = static_cast<char*>(cur->iov_base) + n;
                cur->iov_len -= size_t(n);
            }
        }
        return true;
    }

    bool cut(uint64_t length) override { return ::ftruncate(fd_, off_t(length)) == 0; }

private:
    int fd_;
};

}  // namespace

std::unique_ptr<AviOutput> openAviFileOutput(const char* path)
{
    if (!path)
        return nullptr;
    // Emptied on open: a recording cut short must not run on into the tail of
    // an older, longer file at the same path.
    int fd = ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    return std::make_unique<FileOutput>(fd);
}

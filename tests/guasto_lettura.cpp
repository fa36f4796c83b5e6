// Loaded before the C library (LD_PRELOAD), makes standard input fail part
// of the way through, as a failing disk does: reads from descriptor 0 give
// the input up to byte GUASTO_DA, as usual, and fail with EIO from there.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

extern "C" ssize_t read(int fd, void* dati, size_t n) {
    using lettura = ssize_t (*)(int, void*, size_t);
    static const lettura vera = reinterpret_cast<lettura>(dlsym(RTLD_NEXT, "read"));
    static const char* da = std::getenv("GUASTO_DA");
    static unsigned long long letti = 0;
    if (fd != 0 || da == nullptr)
        return vera(fd, dati, n);
    unsigned long long limite = std::strtoull(da, nullptr, 10);
    if (letti >= limite) {
        errno = EIO;
        return -1;
    }
    ssize_t r = vera(fd, dati, static_cast<size_t>(std::min<unsigned long long>(n, limite - letti)));
    if (r > 0)
        letti += static_cast<unsigned long long>(r);
    return r;
}

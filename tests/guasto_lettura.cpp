// Loaded before the C library (LD_PRELOAD), brings faults to standard input
// and to the close of standard output, each chosen by a variable, at a byte
// counted from the start of the file (or, through a pipe, from the first
// byte the program read):
//   GUASTO_DA=N      reads fail with EIO from byte N on, as on a failing
//                    disk; the bytes before it are read as usual
//   GUASTO_UCCIDI=N  SIGKILL ends the program as soon as a read has
//                    brought in byte N, as the OOM killer or a timeout
//                    would end it at that moment
//   GUASTO_SPOSTA=1  every seek that would move the offset fails with EIO;
//                    asking where it stands still works; GUASTO_SPOSTA=
//                    uccidi ends the program by SIGKILL at that seek instead
//   GUASTO_CORTO=N   each read brings at most N bytes, however many were
//                    asked for, as a read of /proc or of a slow device may
//   GUASTO_LETTURE=N every read after the first N fails with EIO, so that
//                    a reader that takes too many small reads fails
//   GUASTO_INTERROTTA=N read N, counted from 1 as GUASTO_LETTURE counts,
//                    fails with EINTR having read nothing, once, as a read
//                    interrupted by a signal before any byte came
//   GUASTO_CHIUDI=1  closing standard output (fclose) fails with EIO once
//                    it has closed, as a write that NFS or a quota refuses
//                    late makes it fail
// Reads are read() and pread(), both: a file may be read either way.
#include <dlfcn.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <typename F> F vera(const char* nome) { return reinterpret_cast<F>(dlsym(RTLD_NEXT, nome)); }

using lettura = ssize_t (*)(int, void*, size_t);
using lettura_a = ssize_t (*)(int, void*, size_t, off64_t);
using spostamento = off64_t (*)(int, off64_t, int);

unsigned long long limite(const char* variabile) {
    const char* valore = std::getenv(variabile);
    return valore != nullptr ? std::strtoull(valore, nullptr, 10) : ~0ULL;
}

// Reads of descriptor 0 so far, either way.
unsigned long long fatte = 0;

// A read of up to n bytes of descriptor 0 from byte `da`, done by `leggi`
// with a count it may shorten, with the faults applied.
template <typename F> ssize_t con_guasti(unsigned long long da, size_t n, F leggi) {
    static const unsigned long long guasto = limite("GUASTO_DA"), uccidi = limite("GUASTO_UCCIDI"),
                                    corto = limite("GUASTO_CORTO"), letture = limite("GUASTO_LETTURE"),
                                    interrotta = limite("GUASTO_INTERROTTA");
    if (da >= guasto || ++fatte > letture) {
        errno = EIO;
        return -1;
    }
    if (fatte == interrotta) {
        errno = EINTR;
        return -1;
    }
    ssize_t r =
        leggi(static_cast<size_t>(std::min({static_cast<unsigned long long>(n), guasto - da, corto})));
    if (r > 0 && da <= uccidi && uccidi - da < static_cast<unsigned long long>(r))
        kill(getpid(), SIGKILL);
    return r;
}

off64_t sposta(int fd, off64_t scarto, int da, spostamento vero) {
    const char* guasto = std::getenv("GUASTO_SPOSTA");
    if (fd == 0 && guasto != nullptr && !(scarto == 0 && da == SEEK_CUR)) {
        if (std::strcmp(guasto, "uccidi") == 0)
            kill(getpid(), SIGKILL);
        errno = EIO;
        return -1;
    }
    return vero(fd, scarto, da);
}

} // namespace

extern "C" {

ssize_t read(int fd, void* dati, size_t n) {
    static const lettura vero = vera<lettura>("read");
    static const spostamento dove = vera<spostamento>("lseek64");
    static unsigned long long letti = 0;
    if (fd != 0)
        return vero(fd, dati, n);
    // Where the file stands, or how much of a pipe has gone by.
    int salvato = errno;
    off64_t qui = dove(0, 0, SEEK_CUR);
    errno = salvato;
    ssize_t r = con_guasti(qui >= 0 ? static_cast<unsigned long long>(qui) : letti, n,
                           [&](size_t quanti) { return vero(0, dati, quanti); });
    if (r > 0)
        letti += static_cast<unsigned long long>(r);
    return r;
}

ssize_t pread64(int fd, void* dati, size_t n, off64_t da) {
    static const lettura_a vero = vera<lettura_a>("pread64");
    if (fd != 0 || da < 0)
        return vero(fd, dati, n, da);
    return con_guasti(static_cast<unsigned long long>(da), n,
                      [&](size_t quanti) { return vero(0, dati, quanti, da); });
}

ssize_t pread(int fd, void* dati, size_t n, off_t da) { return pread64(fd, dati, n, da); }

off64_t lseek64(int fd, off64_t scarto, int da) {
    static const spostamento vero = vera<spostamento>("lseek64");
    return sposta(fd, scarto, da, vero);
}

off_t lseek(int fd, off_t scarto, int da) {
    static const spostamento vero = vera<spostamento>("lseek64");
    off64_t r = sposta(fd, scarto, da, vero);
    if (r != static_cast<off_t>(r)) {
        errno = EOVERFLOW;
        return -1;
    }
    return static_cast<off_t>(r);
}

int fclose(FILE* file) {
    static const auto vera_chiusura = vera<int (*)(FILE*)>("fclose");
    bool uscita = file == stdout;
    int r = vera_chiusura(file);
    if (r == 0 && uscita && std::getenv("GUASTO_CHIUDI") != nullptr) {
        errno = EIO;
        return EOF;
    }
    return r;
}
}

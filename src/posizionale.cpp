/*
 * Serves a regular file or block device as a read-only stream buffer, reading with pread from
 * `cursore`, so that the descriptor's own offset moves only in seekpos. dove_sta comes first: its
 * result, when not negative, is the starting point for the constructor. Bytes come in through
 * leggi, either into `riserva` for underflow or straight to the caller in xsgetn. `cursore`
 * therefore stands past everything fetched, bytes still waiting in the get area included.
 */
#include "posizionale.h"

#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/fs.h> // BLKGETSIZE64
#include <sys/ioctl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>

std::streamoff file_posizionale::dove_sta(int fd) {
    struct stat s;
    if (fstat(fd, &s) != 0 || !(S_ISREG(s.st_mode) || S_ISBLK(s.st_mode)))
        return -1;
    // A move of 0 only asks for the offset; a failure gives -1, the same answer as for a pipe.
    return lseek(fd, 0, SEEK_CUR);
}

file_posizionale::file_posizionale(int fd, std::streamoff partenza)
    : fd(fd), cursore(partenza), dimensione(0) {}

// The size of a file, or of a device, which fstat gives as 0; -1 if it
// cannot be had.
std::streamoff file_posizionale::misura() const {
    struct stat s;
    if (fstat(fd, &s) != 0)
        return -1;
#ifdef BLKGETSIZE64
    unsigned long long byte = 0;
    if (S_ISBLK(s.st_mode))
        return ioctl(fd, BLKGETSIZE64, &byte) == 0 ? static_cast<std::streamoff>(byte) : -1;
#endif
    return s.st_size;
}

std::streamsize file_posizionale::showmanyc() {
    // A file may grow while it is read.
    if (cursore >= dimensione) {
        // With the cursor and the known size both at 100, a file grown to 150 gives 50 ready. A
        // failed measure keeps the old size.
        std::streamoff m = misura();
        if (m >= 0)
            dimensione = m;
    }
    // 0 means "not known", not the end: lettore::riempi then tries sgetc, and the read itself
    // decides.
    if (dimensione <= cursore)
        return 0;
    return static_cast<std::streamsize>(
        std::min<std::streamoff>(dimensione - cursore, std::numeric_limits<std::streamsize>::max()));
}

file_posizionale::int_type file_posizionale::underflow() {
    if (gptr() == egptr()) {
        std::streamsize n = leggi(riserva, sizeof riserva);
        setg(riserva, riserva, riserva + n);
        if (n == 0)
            return traits_type::eof();
    }
    return traits_type::to_int_type(*gptr());
}

std::streamsize file_posizionale::xsgetn(char* dove, std::streamsize quanti) {
    std::streamsize dati = std::min<std::streamsize>(quanti, egptr() - gptr());
    if (dati > 0) {
        std::memcpy(dove, gptr(), static_cast<std::size_t>(dati));
        gbump(static_cast<int>(dati));
    }
    // The get area is used up by now, so the rest skips `riserva`. pread may return less than
    // asked; only 0 ends the loop early.
    while (dati < quanti) {
        std::streamsize n = leggi(dove + dati, quanti - dati);
        if (n == 0)
            break;
        dati += n;
    }
    return dati;
}

file_posizionale::pos_type file_posizionale::seekoff(off_type scarto, std::ios_base::seekdir da,
                                                     std::ios_base::openmode modo) {
    // Answered without lseek, so asking never moves the file's offset.
    if (da == std::ios_base::cur && scarto == 0)
        return pos_type(posizione());
    if (da == std::ios_base::end) {
        errno = EINVAL;
        return pos_type(off_type(-1));
    }
    return seekpos(pos_type((da == std::ios_base::cur ? posizione() : 0) + scarto), modo);
}

file_posizionale::pos_type file_posizionale::seekpos(pos_type dove, std::ios_base::openmode modo) {
    if (!(modo & std::ios_base::in) || off_type(dove) < 0) {
        errno = EINVAL;
        return pos_type(off_type(-1));
    }
    if (lseek(fd, static_cast<off_t>(off_type(dove)), SEEK_SET) == -1)
        return pos_type(off_type(-1));
    // Changed only after lseek succeeds, so a refused seek leaves reading as it was. The get area
    // is emptied because its bytes belong to the old place.
    cursore = off_type(dove);
    setg(riserva, riserva, riserva);
    return dove;
}

// One pread from the cursor, which moves past what it brought in. A read
// that fails is thrown as a file buffer throws it, with the system's reason.
std::streamsize file_posizionale::leggi(char* dove, std::streamsize quanti) {
    for (;;) {
        ssize_t n = pread(fd, dove, static_cast<std::size_t>(quanti), static_cast<off_t>(cursore));
        if (n >= 0) {
            cursore += n;
            return static_cast<std::streamsize>(n);
        }
        if (errno != EINTR)
            throw std::ios_base::failure("pread", std::error_code(errno, std::generic_category()));
    }
}

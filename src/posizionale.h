// Standard input, where it is a regular file or a block device, read from a
// cursor of the run's own (pread) instead of the file's offset. The offset
// is shared with whoever reads the file next, and it moves only when the
// run positions the input, in one step, once a student has been read whole:
// whatever ends the program before that, SIGKILL or the OOM killer
// included, leaves the file where the run found it.
#ifndef STUDENTE_POSIZIONALE_H
#define STUDENTE_POSIZIONALE_H

#include <cstddef>
#include <ios>
#include <streambuf>

class file_posizionale : public std::streambuf {
public:
    // Where the offset of `fd` stands, when `fd` is open on a regular file
    // or a block device and the offset can be read; -1 otherwise (a pipe, a
    // terminal, a character device), where the input is read as a stream.
    static std::streamoff dove_sta(int fd);

    // Reads `fd` from `partenza`, where dove_sta found its offset.
    file_posizionale(int fd, std::streamoff partenza);

    // What underflow brings in at a time.
    static constexpr std::size_t riserva_byte = 4096;

protected:
    // All that the file holds past the cursor, asking the file again only
    // once the cursor reaches the size it last gave.
    std::streamsize showmanyc() override;
    int_type underflow() override;
    // Large requests go straight into the caller's memory, one pread each.
    std::streamsize xsgetn(char* dove, std::streamsize quanti) override;
    // Telling where the input stands moves nothing; any other seek sets
    // the file's offset, and the cursor with it. A seek from the end, which
    // no reader here asks for, is refused.
    pos_type seekoff(off_type scarto, std::ios_base::seekdir da, std::ios_base::openmode modo) override;
    pos_type seekpos(pos_type dove, std::ios_base::openmode modo) override;

private:
    std::streamsize leggi(char* dove, std::streamsize quanti);
    std::streamoff misura() const;
    std::streamoff posizione() const { return cursore - (egptr() - gptr()); }

    int fd;
    std::streamoff cursore;    // where the next pread starts
    std::streamoff dimensione; // the file's size when last asked
    // For underflow, which the reader asks only at the end of what it knows.
    char riserva[riserva_byte];
};

#endif

// The tests' stand-in for a file (`sorgente` with `come_file`) against what
// it stands for, `file_posizionale` on a real file: each behaviour that the
// tests of a file rely on runs on both, so that the two cannot drift apart
// unseen.
#include "casi.h"
#include "sorgente.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <ios>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

#ifndef _WIN32
#include "posizionale.h"
#include "temporaneo.h"

#include <unistd.h>
#endif

namespace {

// A file holding `contenuto`, its offset at 0, as the program would read it.
class file_di_prova {
public:
    virtual ~file_di_prova() = default;
    virtual std::streambuf& buffer() = 0;
    // The offset the next reader of the file starts from.
    virtual std::streamoff offset() const = 0;
    // The system refuses every seek from now on.
    virtual void rifiuta_gli_spostamenti() = 0;
};

class sostituto : public file_di_prova {
public:
    explicit sostituto(const std::string& contenuto) {
        s.come_file = true;
        s.pezzo(contenuto);
    }
    std::streambuf& buffer() override { return s; }
    std::streamoff offset() const override { return s.offset; }
    void rifiuta_gli_spostamenti() override { s.rifiuta_spostamenti = std::numeric_limits<int>::max(); }

private:
    sorgente s;
};

#ifndef _WIN32
// Read through a second descriptor on the same open file, which shares its
// offset: closing it makes the system refuse every seek, while the offset
// can still be read through the first.
class vero : public file_di_prova {
public:
    explicit vero(const std::string& contenuto)
        : file(contenuto, 0), copia(dup(file.fd)), f(copia, file_posizionale::dove_sta(copia)) {}
    ~vero() override {
        if (copia >= 0)
            close(copia);
    }
    vero(const vero&) = delete;
    vero& operator=(const vero&) = delete;

    std::streambuf& buffer() override { return f; }
    std::streamoff offset() const override { return file.offset(); }
    void rifiuta_gli_spostamenti() override {
        close(copia);
        copia = -1;
    }

private:
    file_temporaneo file;
    int copia;
    file_posizionale f;
};
#endif

struct tipo {
    const char* nome;
    std::function<std::unique_ptr<file_di_prova>(const std::string&)> crea; // none: not in this build
};

void PrintTo(const tipo& t, std::ostream* os) { *os << t.nome; }

class File : public testing::TestWithParam<tipo> {
protected:
    void SetUp() override {
        if (!GetParam().crea)
            GTEST_SKIP() << "a Windows program reads its file through the C runtime's stream: "
                            "there is no file read by position to compare with";
        file = GetParam().crea(contenuto);
    }

    std::streambuf& b() { return file->buffer(); }
    std::streamoff dove() { return b().pubseekoff(0, std::ios_base::cur, std::ios_base::in); }
    std::string leggi(std::streamsize n) {
        std::string letti(static_cast<std::size_t>(n), '\0');
        letti.resize(static_cast<std::size_t>(b().sgetn(&letti[0], n)));
        return letti;
    }

    const std::string contenuto = "Zeta 20 1.65\nAda 30 1.5\n";
    const std::streamoff dimensione = static_cast<std::streamoff>(contenuto.size());
    std::unique_ptr<file_di_prova> file;
};

// Reading, byte by byte or in blocks, to the end and past it, moves the
// file's offset not at all.
TEST_P(File, ReadingLeavesTheOffset) {
    EXPECT_EQ(b().sgetc(), 'Z');
    EXPECT_EQ(b().sbumpc(), 'Z');
    EXPECT_EQ(file->offset(), 0);
    EXPECT_EQ(leggi(4), "eta ");
    EXPECT_EQ(file->offset(), 0);
    EXPECT_EQ(leggi(100), contenuto.substr(5));
    EXPECT_EQ(b().sgetc(), std::streambuf::traits_type::eof());
    EXPECT_EQ(file->offset(), 0);
}

// Asking where the input stands tells where reading stands, whether what
// was read came in blocks or a byte at a time, through the buffer, and
// moves nothing.
TEST_P(File, AskingWhereItStandsMovesNothing) {
    EXPECT_EQ(dove(), 0);
    leggi(5);
    EXPECT_EQ(dove(), 5);
    EXPECT_EQ(file->offset(), 0);
    EXPECT_EQ(leggi(2), "20");
    EXPECT_EQ(b().sbumpc(), ' ');
    EXPECT_EQ(b().sbumpc(), '1');
    EXPECT_EQ(dove(), 9);
    EXPECT_EQ(file->offset(), 0);
    EXPECT_EQ(leggi(4), ".65\n");
}

// What is left past the reading is announced; at the end, 0 ("cannot
// tell"), never -1 ("nothing ever again"), since a file may hold more than
// its size says.
TEST_P(File, AnnouncesWhatIsLeft) {
    EXPECT_EQ(b().in_avail(), dimensione);
    leggi(5);
    EXPECT_EQ(b().in_avail(), dimensione - 5);
    leggi(dimensione - 5);
    EXPECT_EQ(b().in_avail(), 0);
}

// A seek moves the offset and the reading with it, wherever it goes: also
// to where reading already stands, or nowhere from it.
TEST_P(File, ASeekMovesTheOffset) {
    // Past what a read a byte at a time brought into the buffer.
    EXPECT_EQ(b().sbumpc(), 'Z');
    EXPECT_EQ(std::streamoff(b().pubseekpos(13, std::ios_base::in)), 13);
    EXPECT_EQ(b().sbumpc(), 'A');
    EXPECT_EQ(dove(), 14);
    leggi(5);
    EXPECT_EQ(std::streamoff(b().pubseekpos(5, std::ios_base::in)), 5);
    EXPECT_EQ(file->offset(), 5);
    EXPECT_EQ(std::streamoff(b().pubseekpos(13, std::ios_base::in)), 13);
    EXPECT_EQ(file->offset(), 13);
    EXPECT_EQ(leggi(3), "Ada");
    EXPECT_EQ(std::streamoff(b().pubseekoff(-3, std::ios_base::cur, std::ios_base::in)), 13);
    EXPECT_EQ(file->offset(), 13);
    EXPECT_EQ(std::streamoff(b().pubseekpos(16, std::ios_base::in)), 16);
    EXPECT_EQ(file->offset(), 16);
    EXPECT_EQ(std::streamoff(b().pubseekpos(0, std::ios_base::in)), 0);
    EXPECT_EQ(file->offset(), 0);
    EXPECT_EQ(leggi(4), "Zeta");
}

// A refused seek says so, with the system's reason in errno, and leaves the
// offset and the reading where they were: one elsewhere, and one to where
// it stands.
TEST_P(File, ARefusedSeekLeavesTheOffset) {
    leggi(5);
    b().pubseekpos(13, std::ios_base::in);
    EXPECT_EQ(b().sbumpc(), 'A');
    file->rifiuta_gli_spostamenti();
    for (std::streamoff verso : {0, 14}) {
        SCOPED_TRACE(verso);
        errno = 0;
        EXPECT_EQ(std::streamoff(b().pubseekpos(verso, std::ios_base::in)), -1);
        EXPECT_NE(errno, 0);
        EXPECT_EQ(file->offset(), 13);
        EXPECT_EQ(dove(), 14);
    }
}

#ifndef _WIN32
const auto file_vero = [](const std::string& c) { return std::unique_ptr<file_di_prova>(new vero(c)); };
#else
const std::function<std::unique_ptr<file_di_prova>(const std::string&)> file_vero;
#endif

const tipo tipi[] = {
    tipo{"sostituto", [](const std::string& c) { return std::unique_ptr<file_di_prova>(new sostituto(c)); }},
    tipo{"vero", file_vero},
};

INSTANTIATE_TEST_SUITE_P(Casi, File, testing::ValuesIn(tipi), nome_del_caso());

} // namespace

// The tests' stand-in for a file (`sorgente` with `come_file`) against what
// it stands for, `file_posizionale` on a real file and on a block device:
// each behaviour that the tests of a file rely on runs on all three, so
// that they cannot drift apart unseen. Reading leaves the offset; asking
// where it stands moves nothing, also after a read a byte at a time; what
// is left is announced exactly, 0 at the end; a seek moves the offset, also
// to where reading stands, and reading goes on from there; a refused seek
// leaves it. A file that grows while read is announced anew
// (`FileCheCresce`, not the device, whose size is fixed). On Windows the
// real rows are skipped with the reason, and the device for a user other
// than root; a real row gone from a table fails `RigheVere`.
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
#include <system_error>
#include <utility>

#ifndef _WIN32
#include "posizionale.h"
#include "temporaneo.h"

#include <fcntl.h>
#include <unistd.h>
#endif

#ifdef __linux__
#include <linux/loop.h>
#include <sys/ioctl.h>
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
    // Writes `coda` at the file's end.
    virtual void aggiungi(const std::string& coda) = 0;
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
    void aggiungi(const std::string& coda) override { s.pezzo(coda); }

private:
    sorgente s;
};

#ifdef __linux__
// A loop device over an open file, as a user hands a device to the program;
// only root can make one. Reading the device, a reader is told its size
// only by asking the device itself: fstat says 0.
class dispositivo {
public:
    explicit dispositivo(int file) {
        int controllo = open("/dev/loop-control", O_RDWR | O_CLOEXEC);
        if (controllo < 0)
            throw std::system_error(errno, std::generic_category(), "/dev/loop-control");
        // Another test, or losetup, may take the free device between asking
        // and setting it: a few tries.
        constexpr int tentativi = 10;
        int perche = 0;
        for (int volta = 0; volta < tentativi && tenuta < 0; ++volta) {
            int n = ioctl(controllo, LOOP_CTL_GET_FREE);
            if (n < 0) {
                perche = errno;
                break;
            }
            nome = "/dev/loop" + std::to_string(n);
            int d = open(nome.c_str(), O_RDONLY | O_CLOEXEC);
            if (d >= 0 && ioctl(d, LOOP_SET_FD, file) == 0) {
                tenuta = d;
            } else {
                perche = errno;
                if (d >= 0)
                    close(d);
            }
        }
        close(controllo);
        if (tenuta < 0)
            throw std::system_error(perche, std::generic_category(), "a loop device");
        fd = open(nome.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            perche = errno;
            libera();
            throw std::system_error(perche, std::generic_category(), nome);
        }
    }
    ~dispositivo() {
        close(fd);
        libera();
    }
    dispositivo(const dispositivo&) = delete;
    dispositivo& operator=(const dispositivo&) = delete;

    int fd = -1;

private:
    void libera() {
        ioctl(tenuta, LOOP_CLR_FD);
        close(tenuta);
    }

    std::string nome;
    int tenuta = -1; // the descriptor that set the device up
};
#endif

#ifndef _WIN32
// Read through a second descriptor on the same open file, which shares its
// offset: closing it makes the system refuse every seek, while the offset
// can still be read through the first. `su_dispositivo`: the file is read
// through a loop device over it.
class vero : public file_di_prova {
public:
    vero(const std::string& contenuto, bool su_dispositivo)
        : file(contenuto, 0),
#ifdef __linux__
          disp(su_dispositivo ? std::make_unique<dispositivo>(file.fd) : nullptr),
          fd(disp ? disp->fd : file.fd),
#else
          fd(file.fd),
#endif
          copia(dup(fd)), f(copia, file_posizionale::dove_sta(copia)) {
    }
    ~vero() override {
        if (copia >= 0)
            close(copia);
    }
    vero(const vero&) = delete;
    vero& operator=(const vero&) = delete;

    std::streambuf& buffer() override { return f; }
    std::streamoff offset() const override { return lseek(fd, 0, SEEK_CUR); }
    void rifiuta_gli_spostamenti() override {
        close(copia);
        copia = -1;
    }
    void aggiungi(const std::string& coda) override {
        int scrittura = open(file.percorso.c_str(), O_WRONLY | O_APPEND);
        EXPECT_EQ(write(scrittura, coda.data(), coda.size()), static_cast<ssize_t>(coda.size()));
        close(scrittura);
    }

private:
    file_temporaneo file;
#ifdef __linux__
    std::unique_ptr<dispositivo> disp;
#endif
    int fd;
    int copia;
    file_posizionale f;
};
#endif

struct tipo : riga {
    std::function<std::unique_ptr<file_di_prova>(const std::string&)> crea;
    // Why this build, or this user, has no such file; nothing where it has.
    const char* (*manca)();
};

class File : public tabella<tipo> {
protected:
    void SetUp() override {
        if (const char* perche = GetParam().manca())
            GTEST_SKIP() << perche;
        file = GetParam().crea(contenuto);
    }

    std::streambuf& b() { return file->buffer(); }
    std::streamoff dove() { return b().pubseekoff(0, std::ios_base::cur, std::ios_base::in); }
    std::string leggi(std::streamsize n) {
        std::string letti(static_cast<std::size_t>(n), '\0');
        letti.resize(static_cast<std::size_t>(b().sgetn(&letti[0], n)));
        return letti;
    }

    // A whole sector, as a device holds: line ends after the class.
    const std::string contenuto = "Zeta 20 1.65\nAda 30 1.5\n" + std::string(512 - 24, '\n');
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
    EXPECT_EQ(leggi(dimensione), contenuto.substr(5));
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

// A file that grows while it is read announces what came once reading has
// reached its old end. (A device keeps its size.)
using FileCheCresce = File;

TEST_P(FileCheCresce, AnnouncesWhatCame) {
    leggi(dimensione);
    EXPECT_EQ(b().in_avail(), 0);
    file->aggiungi("Bruno 5 5\n");
    EXPECT_EQ(b().in_avail(), 10);
    EXPECT_EQ(leggi(20), "Bruno 5 5\n");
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

const char* mai() { return nullptr; }

#ifndef _WIN32
template <bool su_dispositivo> std::unique_ptr<file_di_prova> per_posizione(const std::string& contenuto) {
    return std::make_unique<vero>(contenuto, su_dispositivo);
}
#else
template <bool> std::unique_ptr<file_di_prova> per_posizione(const std::string&) { return nullptr; }
#endif

const char* windows() {
#ifdef _WIN32
    return "a Windows program reads its file through the C runtime's stream: "
           "there is no file read by position to compare with";
#else
    return nullptr;
#endif
}

const char* non_root() {
#ifdef __linux__
    return geteuid() == 0 ? nullptr : "only root makes a loop device";
#else
    return "a loop device is Linux's";
#endif
}

const tipo tipi[] = {
    tipo{RIGA("sostituto"),
         [](const std::string& c) { return std::unique_ptr<file_di_prova>(new sostituto(c)); }, mai},
    tipo{RIGA("vero"), per_posizione<false>, windows},
    tipo{RIGA("dispositivo"), per_posizione<true>, non_root},
};

INSTANTIATE_TEST_SUITE_P(Casi, File, testing::ValuesIn(tipi), nome_del_caso());
INSTANTIATE_TEST_SUITE_P(Casi, FileCheCresce, testing::Values(tipi[0], tipi[1]), nome_del_caso());

// A real row dropped from a table would take its comparisons with it, and
// every test left would still pass: each must be registered, skipped or not.
TEST(RigheVere, InTheirTables) {
    const std::pair<std::string, std::string> attese[] = {
        {"Casi/File", "/vero"}, {"Casi/File", "/dispositivo"}, {"Casi/FileCheCresce", "/vero"}};
    const testing::UnitTest& registro = *testing::UnitTest::GetInstance();
    for (const auto& [suite, riga] : attese) {
        int trovati = 0;
        for (int i = 0; i < registro.total_test_suite_count(); ++i) {
            const testing::TestSuite& s = *registro.GetTestSuite(i);
            if (s.name() != suite)
                continue;
            // A case's name is TEST/ROW.
            for (int j = 0; j < s.total_test_count(); ++j) {
                const std::string nome = s.GetTestInfo(j)->name();
                trovati += nome.size() > riga.size() && nome.substr(nome.size() - riga.size()) == riga;
            }
        }
        EXPECT_GT(trovati, 0) << suite << " has no row " << riga;
    }
}

} // namespace

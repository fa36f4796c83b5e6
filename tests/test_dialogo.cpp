// A whole run, `dialogo`, on answers from the tests' stand-in source and
// from real files: its prompts, its report or its one error line, its
// status, and where it leaves its input for the next reader, whichever way
// it stops (a read or a write that fails, an early end, an answer that is
// not valid, whatever a source throws).
#include "dialogo.h"

#include "casi.h"
#include "cattura.h"
#include "sorgente.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <ios>
#include <iostream>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#ifndef _WIN32
#include "posizionale.h"
#include "temporaneo.h"
#endif

namespace {

// Keeps each write to std::cerr apart, so that a line written in pieces shows.
class scritture : public std::streambuf {
public:
    scritture() : precedente(std::cerr.rdbuf(this)) {}
    ~scritture() override { std::cerr.rdbuf(precedente); }
    scritture(const scritture&) = delete;
    scritture& operator=(const scritture&) = delete;

    std::vector<std::string> pezzi;

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        pezzi.emplace_back(s, static_cast<std::size_t>(n));
        return n;
    }
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            pezzi.emplace_back(1, traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }

private:
    std::streambuf* precedente;
};

const char* const domande[] = {"inserisci nome person \n", "inserisci eta person \n",
                               "inserisci altezza person \n"};

std::string prompt(int quanti) {
    std::string testo;
    for (int i = 0; i < quanti; ++i)
        testo += domande[i];
    return testo;
}

// An error line with the system's reason, as the C library words it here.
std::string con_motivo(const char* messaggio, int motivo) {
    return std::string(messaggio) + ": " + std::strerror(motivo);
}

struct caso : riga {
    std::function<void(sorgente&)> input;
    int domande; // prompts written before the run stops
    std::string errore;
};

class Fallimenti : public tabella<caso> {};

// A run that cannot finish writes its prompts so far, no report, and one
// error line in a single write; it never reads past an end of input.
TEST_P(Fallimenti, OneLineAndStatusOne) {
    sorgente risposte;
    GetParam().input(risposte);
    cattura output;
    scritture errori;
    EXPECT_EQ(dialogo(risposte, false), 1);
    EXPECT_THAT(output.str(), uguale_a(prompt(GetParam().domande)));
    EXPECT_EQ(errori.pezzi, std::vector<std::string>{"studente: " + GetParam().errore + "\n"});
    EXPECT_FALSE(risposte.letta_dopo_fine);
}

const char* const errore_lettura = "errore di lettura dall'input standard";
const std::string serve_intero = ": serve un numero intero, come 20";
const std::string forse_nome = " (se fa parte del nome: il nome va scritto in una parola sola)";

// The longest lines the program can write: a word cut at 40 bytes, each of
// them escaped, with the longest explanation after it.
const std::string e_accentate = [] {
    std::string testo;
    for (int i = 0; i < 41; ++i)
        testo += "\xc3\xa8";
    return testo;
}();
const std::string e_accentate_citate = [] {
    std::string testo = "\"";
    for (int i = 0; i < 20; ++i)
        testo += "\\xc3\\xa8";
    return testo + "\"...";
}();

INSTANTIATE_TEST_SUITE_P(
    Casi, Fallimenti,
    testing::Values(
        caso{RIGA("guasto_subito"), [](sorgente& s) { s.guasto(); }, 1, con_motivo(errore_lettura, EIO)},
        caso{RIGA("guasto_nell_eta"), [](sorgente& s) { s.pezzo("Zeta 2").guasto(); }, 2,
             con_motivo(errore_lettura, EIO)},
        caso{RIGA("guasto_nel_nome_lungo"), [](sorgente& s) { s.pezzo(std::string(100000, 'n')).guasto(); },
             1, con_motivo(errore_lettura, EIO)},
        caso{RIGA("guasto_all_altezza"), [](sorgente& s) { s.pezzo("Zeta 20\n").guasto(); }, 3,
             con_motivo(errore_lettura, EIO)},
        caso{RIGA("fine_subito"), [](sorgente& s) { s.fine().pezzo("Zeta 20 1.65\n"); }, 1,
             "nome mancante (input terminato)"},
        caso{RIGA("fine_dopo_parte_del_nome"), [](sorgente& s) { s.pezzo("Zeta").fine().pezzo("20 1.65\n"); },
             2, "eta mancante (input terminato)"},
        caso{RIGA("fine_dopo_l_eta"),
             [](sorgente& s) { s.pezzo("Zeta\n").pezzo("20\n").fine().pezzo("1.65\n"); }, 3,
             "altezza mancante (input terminato)"},
        caso{RIGA("eta_errata_a_pezzi"), [](sorgente& s) { s.pezzo("Zeta 2").pezzo("0x\n"); }, 2,
             "eta non valida: \"20x\"" + serve_intero},
        caso{RIGA("nome_in_due_parole"), [](sorgente& s) { s.pezzo("Mario Rossi 20 1.65\n"); }, 2,
             "eta non valida: \"Rossi\"" + serve_intero + forse_nome},
        // A zero is a digit too: no hint about the name.
        caso{RIGA("eta_con_solo_zeri"), [](sorgente& s) { s.pezzo("Zeta 0.0 1.65\n"); }, 2,
             "eta non valida: \"0.0\"" + serve_intero},
        caso{RIGA("eta_zero_e_lettera"), [](sorgente& s) { s.pezzo("Zeta 0x 1.65\n"); }, 2,
             "eta non valida: \"0x\"" + serve_intero},
        caso{RIGA("eta_fuori_intervallo"), [](sorgente& s) { s.pezzo("Zeta 99999999999 1.65\n"); }, 2,
             "eta fuori intervallo: \"99999999999\": serve un numero intero da -2147483648 a 2147483647"},
        caso{RIGA("altezza_con_la_virgola"), [](sorgente& s) { s.pezzo("Zeta 20 1,65\n"); }, 3,
             "altezza non valida: \"1,65\": serve un numero decimale con il punto, come 1.65"},
        caso{RIGA("altezza_fuori_intervallo"), [](sorgente& s) { s.pezzo("Zeta 20 1e99\n"); }, 3,
             "altezza fuori intervallo: \"1e99\": serve un numero tra -3.4e38 e 3.4e38 circa"},
        caso{RIGA("riga_piu_lunga"), [](sorgente& s) { s.pezzo("Zeta " + e_accentate + " 1.65\n"); }, 2,
             "eta non valida: " + e_accentate_citate + serve_intero + forse_nome},
        caso{RIGA("riga_piu_lunga_altezza"), [](sorgente& s) { s.pezzo("Zeta 20 " + e_accentate + "\n"); }, 3,
             "altezza non valida: " + e_accentate_citate +
                 ": serve un numero decimale con il punto, come 1.65"}),
    nome_del_caso());

// A failure that lies beyond the last answer is never met: once the word
// after the height has ended, nothing more is read.
TEST(Dialogo, ReadsNothingBeyondTheHeight) {
    sorgente risposte;
    risposte.pezzo("Zeta\n").pezzo("20\n").pezzo("1.65\n").guasto();
    cattura output;
    scritture errori;
    EXPECT_EQ(dialogo(risposte, false), 0);
    EXPECT_THAT(output.str(),
                testing::StartsWith(prompt(3) + "Zeta\n20\n1.65\nlo studente Zeta  di eta 20 "));
    EXPECT_TRUE(errori.pezzi.empty());
    EXPECT_FALSE(risposte.guastata);
}

// One student per run from one file: the second run reads the second
// student, however far beyond the first the first run read.
TEST(Dialogo, TwoRunsFromOneFile) {
    const std::string dopo = "\nAda 30 1.5\n" + std::string(200000, 'x');
    std::stringbuf classe("Zeta 20 1.65" + dopo);
    cattura output;
    EXPECT_EQ(dialogo(classe, false), 0);
    EXPECT_EQ(dialogo(classe, false), 0);
    EXPECT_THAT(output.str(),
                testing::HasSubstr("Ada\n30\n1.5\nlo studente Ada  di eta 30  e di altezza 1.5 ha preso"));
}

#ifndef _WIN32
// The file read as the program reads its standard input, checking around
// each read that the file's own offset has not moved from where the run
// found it: a run killed at that moment would leave it there.
class vigilato : public file_posizionale {
public:
    explicit vigilato(const file_temporaneo& file)
        : file_posizionale(file.fd, file_posizionale::dove_sta(file.fd)), file(file),
          partenza(file.offset()) {}

    int spostamenti = 0; // reads before or after which the offset had moved

protected:
    std::streamsize xsgetn(char* s, std::streamsize n) override {
        spostamenti += file.offset() != partenza;
        std::streamsize letti = file_posizionale::xsgetn(s, n);
        spostamenti += file.offset() != partenza;
        return letti;
    }
    int_type underflow() override {
        spostamenti += file.offset() != partenza;
        int_type c = file_posizionale::underflow();
        spostamenti += file.offset() != partenza;
        return c;
    }

private:
    const file_temporaneo& file;
    const off_t partenza;
};
#endif

// Where a run leaves a file for the next reader: just past the height once
// it has read it, whether or not it wrote its report (or, where a Ctrl-Z
// ended the input, at the Ctrl-Z), however much or little follows it;
// where it found it if it stopped before, so that the next run starts with
// the same student. Each case runs on a short file, on one whose first
// word runs past what the reader reads in one go, and on one whose blank
// lines go on far past it; and, where a file can be read without moving
// its offset, on a real file, whose offset must not move until the height
// is read.
struct resto : riga {
    const char* input;
    std::size_t usati; // the bytes the run uses up: the student, or none
    bool ctrl_z;
    int stato;
};

class Resto : public tabella<resto> {};

TEST_P(Resto, NextReaderStartsPastTheStudentOrAtIt) {
    const std::string input = GetParam().input;
    for (std::size_t lungo : {0, 70000})
        for (std::size_t coda : {0, 200000}) {
            SCOPED_TRACE("a name " + std::to_string(lungo) + " bytes longer, " + std::to_string(coda) +
                         " line ends after");
            const std::string file = std::string(lungo, 'n') + input + std::string(coda, '\n');
            const std::size_t usati = GetParam().usati != 0 ? lungo + GetParam().usati : 0;
            sorgente classe;
            classe.come_file = true;
            classe.pezzo(file);
            cattura output;
            scritture errori;
            EXPECT_EQ(dialogo(classe, GetParam().ctrl_z), GetParam().stato);
            EXPECT_EQ(classe.offset, static_cast<std::streamoff>(usati));
#ifndef _WIN32
            // A student before, already used: the run starts past it.
            const std::string usato = "Ada 30 1.5\n";
            file_temporaneo vero(usato + file, static_cast<off_t>(usato.size()));
            vigilato letto(vero);
            EXPECT_EQ(dialogo(letto, GetParam().ctrl_z), GetParam().stato);
            EXPECT_EQ(vero.offset(), static_cast<off_t>(usato.size() + usati));
            EXPECT_EQ(letto.spostamenti, 0);
#endif
        }
}

INSTANTIATE_TEST_SUITE_P(
    Casi, Resto,
    testing::Values(resto{RIGA("dopo_il_rapporto"), "Zeta 20 1.65\nAda 30 1.5\n", 12, false, 0},
                    resto{RIGA("niente_dopo_l_altezza"), "Zeta 20 1.65", 12, false, 0},
                    resto{RIGA("ctrl_z_e_niente_dopo_l_altezza"), "Zeta 20 1.65", 12, true, 0},
                    resto{RIGA("crlf"), "Zeta 20 1.65\r\nAda 30 1.5\r\n", 12, false, 0},
                    resto{RIGA("eta_errata"), "Zeta venti 1.65\nAda 30 1.5\n", 0, false, 1},
                    resto{RIGA("altezza_errata"), "Zeta 20 alto\nAda 30 1.5\n", 0, false, 1},
                    resto{RIGA("senza_altezza"), "Zeta 20\n", 0, false, 1},
                    resto{RIGA("ctrl_z_dopo_il_rapporto"), "Zeta 20 1.65\n\032Ada 30 1.5\n", 12, true, 0},
                    resto{RIGA("ctrl_z_subito_dopo_l_altezza"), "Zeta 20 1.65\032", 12, true, 0},
                    resto{RIGA("ctrl_z_tra_le_parole"), "Zeta 20 \n\032 1.65\n", 0, true, 1},
                    resto{RIGA("ctrl_z_in_una_parola"), "Zeta 2\0320 1.65\n", 0, true, 1},
                    resto{RIGA("ctrl_z_un_byte_altrove"), "Zeta 20 \032 1.65\n", 0, false, 1}),
    nome_del_caso());

#ifndef _WIN32
// A file whose size says less than it holds, as those of /proc say 0, is
// read a piece at a time through the buffer's own underflow, and reads as
// any other file, whatever byte each piece starts with: here 0xff, which
// as a plain char is the end of input's value.
TEST(Dialogo, FileThatAnnouncesNothing) {
    struct muto : file_posizionale {
        using file_posizionale::file_posizionale;
        std::streamsize showmanyc() override { return 0; }
    };
    const std::string usato = "Ada 30 1.5\n";
    // The first byte of each piece that underflow brings in.
    const std::size_t pezzo = file_posizionale::riserva_byte;
    std::string nome = "\xff" + std::string(2 * pezzo + 1000, 'n');
    nome[pezzo] = nome[2 * pezzo] = '\xff';
    file_temporaneo vero(usato + nome + " 20 1.65\nBruno 21 1.7\n", static_cast<off_t>(usato.size()));
    muto file(vero.fd, file_posizionale::dove_sta(vero.fd));
    cattura output;
    scritture errori;
    EXPECT_EQ(dialogo(file, false), 0);
    EXPECT_THAT(output.str(), testing::StartsWith(prompt(3) + nome + "\n20\n1.65\nlo studente " + nome));
    EXPECT_TRUE(errori.pezzi.empty());
    EXPECT_EQ(vero.offset(), static_cast<off_t>(usato.size() + nome.size() + 8));
}
#endif

// A read that fails, or input that ends early, even past what the reader
// has read ahead, leaves a file where the run found it.
TEST(Dialogo, StoppedReadConsumesNothing) {
    const std::string nome(100000, 'n');
    for (bool guasto : {true, false}) {
        SCOPED_TRACE(guasto ? "a read that fails" : "an early end");
        sorgente file;
        file.come_file = true;
        file.pezzo(nome.substr(0, 70000)).pezzo(nome.substr(70000));
        if (guasto)
            file.guasto();
        else
            file.fine();
        file.pezzo(" 20 1.65\n");
        cattura output;
        scritture errori;
        EXPECT_EQ(dialogo(file, false), 1);
        EXPECT_EQ(file.offset, 0);
    }
}

// A file that cannot be put past the height once it is read gets no report,
// which would claim a student that the file still holds for the next
// reader, but the read error's line with the system's reason; and the run
// still puts it back where it found it. So too where the height ends the
// file, and nothing is left to give back.
TEST(Dialogo, FileNotPutPastTheStudentIsAReadError) {
    for (const char* input : {"Zeta 20 1.65\nAda 30 1.5\n", "Zeta 20 1.65"}) {
        SCOPED_TRACE(input);
        sorgente file;
        file.come_file = true;
        file.pezzo(input);
        file.rifiuta_spostamenti = 1;
        cattura output;
        scritture errori;
        EXPECT_EQ(dialogo(file, false), 1);
        EXPECT_THAT(output.str(), uguale_a(prompt(3)));
        EXPECT_EQ(errori.pezzi,
                  std::vector<std::string>{"studente: " + con_motivo(errore_lettura, EIO) + "\n"});
        EXPECT_EQ(file.rifiuta_spostamenti, 0);
        EXPECT_EQ(file.offset, 0);
    }
}

// A write that fails ends the run with the system's reason, where there is
// one, whether it is a prompt or the report that cannot be written; the
// input is used up only by a run that got as far as its report.
TEST(Dialogo, WriteErrorSaysWhy) {
    struct pieno : std::streambuf {
        pieno(std::size_t posto, int motivo) : posto(posto), motivo(motivo) {}
        std::streamsize xsputn(const char*, std::streamsize n) override {
            std::streamsize scritti = std::min<std::streamsize>(n, static_cast<std::streamsize>(posto));
            posto -= static_cast<std::size_t>(scritti);
            if (scritti < n && motivo != 0)
                errno = motivo;
            return scritti;
        }
        int_type overflow(int_type c) override {
            char x = traits_type::to_char_type(c);
            return xsputn(&x, 1) == 1 ? traits_type::not_eof(c) : traits_type::eof();
        }
        std::size_t posto;
        int motivo;
    };
    const std::string errore = "studente: errore di scrittura sull'output standard";
    const std::string input = "Zeta 20 1.65\nAda";
    // Room that runs out in the second prompt, once the name has been read,
    // and in the report, past its first line.
    const std::size_t nel_secondo_prompt = prompt(1).size() + 3;
    const std::size_t nel_rapporto = prompt(3).size() + std::string("Zeta\n").size();
    const struct {
        std::size_t posto;
        int motivo;
        std::string riga;
        std::string dopo;
    } casi[] = {{0, ENOSPC, errore + ": " + std::strerror(ENOSPC) + "\n", input},
                // The name read, the next prompt refused by a closed pipe
                // whose signal the caller ignores: the input is in place.
                {nel_secondo_prompt, EPIPE, errore + ": " + std::strerror(EPIPE) + "\n", input},
                {nel_rapporto, EPIPE, errore + ": " + std::strerror(EPIPE) + "\n", "\nAda"},
                {nel_rapporto, EFBIG, errore + ": " + std::strerror(EFBIG) + "\n", "\nAda"},
                // No reason given: none shown, whatever errno held before.
                {10, 0, errore + "\n", input}};
    for (const auto& c : casi) {
        SCOPED_TRACE("room for " + std::to_string(c.posto) + " bytes, errno " + std::to_string(c.motivo));
        std::stringbuf risposte(input);
        pieno output(c.posto, c.motivo);
        std::streambuf* precedente = std::cout.rdbuf(&output);
        scritture errori;
        errno = EACCES;
        int stato = dialogo(risposte, false);
        std::cout.rdbuf(precedente);
        std::cout.clear();
        EXPECT_EQ(stato, 1);
        EXPECT_EQ(errori.pezzi, std::vector<std::string>{c.riga});
        auto letti = static_cast<std::size_t>(risposte.pubseekoff(0, std::ios_base::cur, std::ios_base::in));
        EXPECT_EQ(input.substr(letti), c.dopo);
    }
}

// The report is written only once the output has closed: a close that
// fails is a write error like any other, and the student stays used.
TEST(Dialogo, CloseOfTheOutputChecked) {
    const struct {
        bool (*chiudi)();
        int stato;
        std::vector<std::string> righe;
    } casi[] = {{[] { return true; }, 0, {}},
                {[] {
                     errno = EIO;
                     return false;
                 },
                 1,
                 {"studente: " + con_motivo("errore di scrittura sull'output standard", EIO) + "\n"}},
                {[] { return false; }, 1, {"studente: errore di scrittura sull'output standard\n"}}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.righe.empty() ? std::string("a close that succeeds") : c.righe[0]);
        std::stringbuf risposte("Zeta 20 1.65\nAda");
        cattura output;
        scritture errori;
        errno = EACCES;
        EXPECT_EQ(dialogo(risposte, false, c.chiudi), c.stato);
        EXPECT_THAT(output.str(), testing::StartsWith(prompt(3) + "Zeta\n20\n1.65\nlo studente Zeta "));
        EXPECT_EQ(errori.pezzi, c.righe);
        EXPECT_EQ(risposte.pubseekoff(0, std::ios_base::cur, std::ios_base::in), std::streampos(12));
    }
}

// Whatever a source of input may throw ends the run in one line that says
// what it means to the user.
struct eccezione : riga {
    std::function<void()> lancia;
    std::string errore;
};

class Eccezioni : public tabella<eccezione> {};

TEST_P(Eccezioni, EachCaughtAsItsLine) {
    struct lancia : std::streambuf {
        explicit lancia(std::function<void()> f) : f(std::move(f)) {}
        int_type underflow() override {
            f();
            return traits_type::eof();
        }
        std::function<void()> f;
    } risposte(GetParam().lancia);
    cattura output;
    scritture errori;
    EXPECT_EQ(dialogo(risposte, false), 1);
    EXPECT_THAT(output.str(), uguale_a(prompt(1)));
    EXPECT_EQ(errori.pezzi, std::vector<std::string>{"studente: " + GetParam().errore + "\n"});
}

INSTANTIATE_TEST_SUITE_P(
    Casi, Eccezioni,
    testing::Values(eccezione{RIGA("stringa_troppo_lunga"), [] { throw std::length_error("basic_string"); },
                              "memoria esaurita"},
                    eccezione{RIGA("memoria_finita"), [] { throw std::bad_alloc(); }, "memoria esaurita"},
                    eccezione{RIGA("lettura_fallita"),
                              [] {
                                  throw std::ios_base::failure(
                                      "lettura", std::error_code(EISDIR, std::generic_category()));
                              },
                              con_motivo(errore_lettura, EISDIR)},
                    eccezione{RIGA("lettura_fallita_senza_motivo"),
                              [] { throw std::ios_base::failure("lettura"); }, errore_lettura},
                    eccezione{RIGA("altro_errore"), [] { throw std::runtime_error("?"); },
                              "errore imprevisto"},
                    eccezione{RIGA("non_un_errore"), [] { throw 42; }, "errore imprevisto"}),
    nome_del_caso());

} // namespace

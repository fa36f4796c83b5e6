#include "dialogo.h"

#include "casi.h"
#include "cattura.h"
#include "sorgente.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <ios>
#include <iostream>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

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

struct caso {
    const char* nome;
    std::function<void(sorgente&)> input;
    int domande; // prompts written before the run stops
    const char* errore;
};

class Fallimenti : public testing::TestWithParam<caso> {};

// A run that cannot finish writes its prompts so far, no report, and one
// error line in a single write; it never reads past an end of input.
TEST_P(Fallimenti, OneLineAndStatusOne) {
    sorgente risposte;
    GetParam().input(risposte);
    cattura output;
    scritture errori;
    EXPECT_EQ(dialogo(risposte), 1);
    EXPECT_EQ(output.str(), prompt(GetParam().domande));
    EXPECT_EQ(errori.pezzi, std::vector<std::string>{std::string("studente: ") + GetParam().errore + "\n"});
    EXPECT_FALSE(risposte.letta_dopo_fine);
}

const char* const errore_lettura = "errore di lettura dall'input standard";

INSTANTIATE_TEST_SUITE_P(
    Casi, Fallimenti,
    testing::Values(
        caso{"guasto_subito", [](sorgente& s) { s.guasto(); }, 1, errore_lettura},
        caso{"guasto_nell_eta", [](sorgente& s) { s.pezzo("Zeta 2").guasto(); }, 2, errore_lettura},
        caso{"guasto_nel_nome_lungo", [](sorgente& s) { s.pezzo(std::string(100000, 'n')).guasto(); }, 1,
             errore_lettura},
        caso{"guasto_all_altezza", [](sorgente& s) { s.pezzo("Zeta 20\n").guasto(); }, 3, errore_lettura},
        caso{"fine_subito", [](sorgente& s) { s.fine().pezzo("Zeta 20 1.65\n"); }, 1,
             "nome mancante (input terminato)"},
        caso{"fine_dopo_parte_del_nome", [](sorgente& s) { s.pezzo("Zeta").fine().pezzo("20 1.65\n"); }, 2,
             "eta mancante (input terminato)"},
        caso{"fine_dopo_l_eta", [](sorgente& s) { s.pezzo("Zeta\n").pezzo("20\n").fine().pezzo("1.65\n"); },
             3, "altezza mancante (input terminato)"},
        caso{"eta_errata_a_pezzi", [](sorgente& s) { s.pezzo("Zeta 2").pezzo("0x\n"); }, 2,
             "eta non valida: \"20x\""}),
    nome_del_caso());

// A failure that lies beyond the last answer is never met: nothing past the
// line end after the height is read.
TEST(Dialogo, ReadsNothingBeyondTheHeight) {
    sorgente risposte;
    risposte.pezzo("Zeta\n").pezzo("20\n").pezzo("1.65\n").guasto();
    cattura output;
    scritture errori;
    EXPECT_EQ(dialogo(risposte), 0);
    EXPECT_EQ(output.str().rfind(prompt(3) + "Zeta\n20\n1.65\nlo studente Zeta  di eta 20 ", 0), 0u);
    EXPECT_TRUE(errori.pezzi.empty());
    EXPECT_FALSE(risposte.guastata);
}

// Whatever a source of input may throw ends the run in one line that says
// what it means to the user.
struct eccezione {
    const char* nome;
    std::function<void()> lancia;
    const char* errore;
};

class Eccezioni : public testing::TestWithParam<eccezione> {};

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
    EXPECT_EQ(dialogo(risposte), 1);
    EXPECT_EQ(output.str(), prompt(1));
    EXPECT_EQ(errori.pezzi, std::vector<std::string>{std::string("studente: ") + GetParam().errore + "\n"});
}

INSTANTIATE_TEST_SUITE_P(
    Casi, Eccezioni,
    testing::Values(eccezione{"stringa_troppo_lunga", [] { throw std::length_error("basic_string"); },
                              "memoria esaurita"},
                    eccezione{"memoria_finita", [] { throw std::bad_alloc(); }, "memoria esaurita"},
                    eccezione{"lettura_fallita",
                              [] {
                                  throw std::ios_base::failure("lettura",
                                                               std::error_code(EIO, std::generic_category()));
                              },
                              "errore di lettura dall'input standard"},
                    eccezione{"altro_errore", [] { throw std::runtime_error("?"); }, "errore imprevisto"},
                    eccezione{"non_un_errore", [] { throw 42; }, "errore imprevisto"}),
    nome_del_caso());

} // namespace

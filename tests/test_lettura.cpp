// The reader of answers, `lettore`: words between any whitespace, however
// long and however the reads cut them, handed over without waiting for
// more, a file read in whole buffers; and the conversions of a word into an
// age or a height, and the quoting of a word in an error line.
#include "lettura.h"

#include "casi.h"
#include "sorgente.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include "posizionale.h"
#include "temporaneo.h"
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CON_ASAN
#endif
#endif

namespace {

// A source handing out these pieces one per read, claiming `annunciati`
// characters ready between them.
sorgente a_pezzi(const std::vector<std::string>& pezzi, std::streamsize annunciati = 0) {
    sorgente s;
    for (const std::string& p : pezzi)
        s.pezzo(p);
    s.annunciati = annunciati;
    return s;
}

std::vector<std::string> tutte(std::streambuf& sorgente) {
    lettore l(sorgente, false);
    std::vector<std::string> parole;
    while (std::optional<std::string> p = l.parola())
        parole.push_back(*p);
    EXPECT_FALSE(l.parola()); // and it stays ended
    return parole;
}

// Once the input has ended nothing more is read, even where the source has
// more to give, as a terminal has after Ctrl-D.
TEST(Lettore, EndOfInputIsFinal) {
    const struct {
        const char* digitato;
        std::vector<std::string> parole;
    } casi[] = {{"", {}}, {" \n", {}}, {"Zeta", {"Zeta"}}, {"Zeta ", {"Zeta"}}};
    for (const auto& caso : casi) {
        SCOPED_TRACE('"' + std::string(caso.digitato) + '"');
        sorgente terminale;
        terminale.pezzo(caso.digitato).fine().pezzo("20 1.65\n");
        EXPECT_EQ(tutte(terminale), caso.parole);
        EXPECT_FALSE(terminale.letta_dopo_fine);
    }
}

TEST(Lettore, WordsBetweenAnyWhitespace) {
    std::stringbuf testo(" \t\nZeta\v\f20\r\n1.65");
    EXPECT_EQ(tutte(testo), (std::vector<std::string>{"Zeta", "20", "1.65"}));
    std::stringbuf vuoto(" \n\t ");
    EXPECT_TRUE(tutte(vuoto).empty());
}

TEST(Lettore, AnyByteButWhitespaceBelongsToTheWord) {
    const std::string strana("a\0b\xff\xc3(\x1b", 7);
    std::stringbuf testo(strana + "\r\n" + strana);
    EXPECT_EQ(tutte(testo), (std::vector<std::string>{strana, strana}));
}

// A word ends at the first whitespace wherever it stands, among bytes that
// lie close to whitespace without being it: below and just above the space,
// and with the high bit set; and among only those above it, as in a long
// UTF-8 name, at every place in the first blocks the reader looks at whole.
TEST(Lettore, EndsAtWhitespaceAnywhere) {
    const std::string vicini("\0\x01\x08\x0e\x1f!a\x80\x89\xa0\xff", 11);
    for (const std::string& byte : {vicini, vicini.substr(5)})
        for (char bianco : std::string(" \t\n\v\f\r")) {
            for (std::size_t davanti = 1; davanti <= 75; ++davanti) {
                SCOPED_TRACE("bytes of " + std::to_string(byte.size()) + " kinds, whitespace " +
                             std::to_string(int(bianco)) + " after " + std::to_string(davanti));
                std::string uno, due;
                for (std::size_t i = 0; i < davanti; ++i)
                    uno += byte[i % byte.size()];
                for (std::size_t i = 0; i < 21; ++i)
                    due += byte[(i * 7) % byte.size()];
                std::stringbuf testo(uno + bianco + due);
                EXPECT_EQ(tutte(testo), (std::vector<std::string>{uno, due}));
            }
        }
}

// Words split across reads, one byte at a time or longer than every buffer
// and block inside the reader, come back whole.
TEST(Lettore, WordsAcrossReads) {
    std::string lunga(3 * 1024 * 1024 + 7, '\0');
    for (std::size_t i = 0; i < lunga.size(); ++i)
        lunga[i] = static_cast<char>('a' + i % 26);
    const std::string testo = "Ze ta  " + lunga + "\n20";
    std::vector<std::string> bytes;
    for (char c : testo)
        bytes.emplace_back(1, c);
    sorgente goccia = a_pezzi(bytes);
    EXPECT_EQ(tutte(goccia), (std::vector<std::string>{"Ze", "ta", lunga, "20"}));
    std::stringbuf intero(testo);
    EXPECT_EQ(tutte(intero), (std::vector<std::string>{"Ze", "ta", lunga, "20"}));
}

// A word is handed over as soon as the whitespace after it has arrived,
// without waiting for more input.
TEST(Lettore, WaitsForNothingMoreThanTheWord) {
    sorgente terminale = a_pezzi({"Zeta\n", "20 ", "1.", "65\n", "ancora"});
    lettore l(terminale, false);
    EXPECT_EQ(l.parola(), "Zeta");
    EXPECT_EQ(terminale.letture, 1u);
    EXPECT_EQ(l.parola(), "20");
    EXPECT_EQ(terminale.letture, 2u);
    EXPECT_EQ(l.parola(), "1.65");
    EXPECT_EQ(terminale.letture, 4u);
}

// A file is read in pieces as large as the reader's buffer, not in those of
// the stream's own, smaller buffer: each refill takes what the stream says
// is ready before asking it for a byte.
TEST(Lettore, ReadsAFileInWholeBuffers) {
    struct file : std::filebuf {
        int underflow() override {
            ++letture;
            return std::filebuf::underflow();
        }
        std::streamsize xsgetn(char* s, std::streamsize n) override {
            ++letture;
            return std::filebuf::xsgetn(s, n);
        }
        int letture = 0;
    } f;
    // A name of this run's own: two runs at once must not share the file.
    const std::string percorso =
        testing::TempDir() + "lettore_file_intero_" + std::to_string(std::random_device()());
    const std::string nome(std::size_t{4} << 20, 'n');
    std::ofstream(percorso, std::ios::binary) << nome << " 20";
    ASSERT_TRUE(f.open(percorso, std::ios::in | std::ios::binary));
    EXPECT_EQ(tutte(f), (std::vector<std::string>{nome, "20"}));
    // 64 reads of 64 KiB, one that finds the end, and a few to spare: the
    // same bound holds for the file read by position below.
    EXPECT_LE(f.letture, 70);
    f.close();
    std::remove(percorso.c_str());
}

#ifndef _WIN32
// Read calls this process has made so far, as the kernel counts them; -1
// where it does not say.
long long letture_del_processo() {
    std::ifstream io("/proc/self/io");
    std::string chiave;
    long long valore = -1;
    while (io >> chiave >> valore)
        if (chiave == "syscr:")
            return valore;
    return -1;
}

// A file read from a cursor of the reader's own is read as a stream is, in
// whole buffers, and its offset stays where it was.
TEST(Lettore, ReadsAFileByPositionInWholeBuffers) {
    const std::string nome(std::size_t{4} << 20, 'n');
    file_temporaneo file("Ada " + nome + " 20", 4);
    long long gia = letture_del_processo();
    if (gia < 0)
        GTEST_SKIP() << "the kernel does not count read calls in /proc/self/io";
    file_posizionale f(file.fd, file_posizionale::dove_sta(file.fd));
    EXPECT_EQ(tutte(f), (std::vector<std::string>{nome, "20"}));
    EXPECT_LE(letture_del_processo() - gia, 70);
    EXPECT_EQ(file.offset(), 4);
}
#endif

// A source may say far more input is ready than the word needs, or than
// memory can hold: that is only a hint, and the word comes back whole.
TEST(Lettore, ReadyInputIsOnlyAHint) {
    std::vector<std::streamsize> annunci = {0, std::streamsize{64} << 20};
#if !defined(__SANITIZE_ADDRESS__) && !defined(CON_ASAN)
    // AddressSanitizer ends the run where operator new would throw.
    annunci.push_back(std::numeric_limits<std::streamsize>::max());
#endif
    const std::string lunga(200 * 1024, 'x');
    for (std::streamsize annunciati : annunci) {
        SCOPED_TRACE(annunciati);
        sorgente s = a_pezzi({lunga.substr(0, 1000), lunga.substr(1000) + " 20"}, annunciati);
        EXPECT_EQ(tutte(s), (std::vector<std::string>{lunga, "20"}));
    }
}

// Each row: the word, what it reads as, and its value when it is one.
struct caso_eta : riga {
    const char* parola;
    esito stato;
    int valore = 0;
};

class ConversioneEta : public tabella<caso_eta> {};

TEST_P(ConversioneEta, WholeWordOrWhyNot) {
    numero<int> letto = eta_da_testo(GetParam().parola);
    EXPECT_EQ(letto.stato, GetParam().stato);
    if (letto.stato == esito::valido) {
        EXPECT_EQ(letto.valore, GetParam().valore);
    }
}

constexpr esito valido = esito::valido, non_numero = esito::non_numero, fuori = esito::fuori_intervallo;

INSTANTIATE_TEST_SUITE_P(
    Casi, ConversioneEta,
    testing::Values(
        caso_eta{RIGA("numero"), "20", valido, 20}, caso_eta{RIGA("segno_piu"), "+20", valido, 20},
        caso_eta{RIGA("segno_meno"), "-20", valido, -20}, caso_eta{RIGA("zeri_iniziali"), "007", valido, 7},
        caso_eta{RIGA("meno_zero"), "-0", valido, 0},
        caso_eta{RIGA("massimo"), "2147483647", valido, 2147483647},
        caso_eta{RIGA("minimo"), "-2147483648", valido, -2147483647 - 1},
        caso_eta{RIGA("oltre_il_massimo"), "2147483648", fuori},
        caso_eta{RIGA("sotto_il_minimo"), "-2147483649", fuori},
        caso_eta{RIGA("venti_cifre"), "99999999999999999999", fuori},
        caso_eta{RIGA("oltre_con_piu"), "+2147483648", fuori},
        caso_eta{RIGA("cifre_poi_lettere_oltre"), "99999999999x", non_numero},
        caso_eta{RIGA("vuota"), "", non_numero}, caso_eta{RIGA("solo_piu"), "+", non_numero},
        caso_eta{RIGA("solo_meno"), "-", non_numero}, caso_eta{RIGA("piu_meno"), "+-5", non_numero},
        caso_eta{RIGA("due_piu"), "++5", non_numero}, caso_eta{RIGA("due_meno"), "--5", non_numero},
        caso_eta{RIGA("decimale"), "20.5", non_numero},
        caso_eta{RIGA("lettere_in_fondo"), "20abc", non_numero},
        caso_eta{RIGA("in_lettere"), "venti", non_numero}, caso_eta{RIGA("esadecimale"), "0x14", non_numero},
        caso_eta{RIGA("esponente"), "1e3", non_numero}, caso_eta{RIGA("segno_in_fondo"), "5-", non_numero}),
    nome_del_caso());

TEST(ConversioneEta, EmbeddedNulIsNotADigit) {
    EXPECT_EQ(eta_da_testo(std::string("2\0", 2)).stato, esito::non_numero);
}

struct caso_altezza : riga {
    const char* parola;
    esito stato;
    float valore = 0;
};

class ConversioneAltezza : public tabella<caso_altezza> {};

TEST_P(ConversioneAltezza, WholeWordOrWhyNot) {
    numero<float> letto = altezza_da_testo(GetParam().parola);
    EXPECT_EQ(letto.stato, GetParam().stato);
    if (letto.stato == esito::valido) {
        EXPECT_EQ(letto.valore, GetParam().valore);
        EXPECT_EQ(std::signbit(letto.valore), std::signbit(GetParam().valore));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casi, ConversioneAltezza,
    testing::Values(caso_altezza{RIGA("decimale"), "1.65", valido, 1.65f},
                    caso_altezza{RIGA("intero"), "180", valido, 180.0f},
                    caso_altezza{RIGA("senza_parte_intera"), ".5", valido, 0.5f},
                    caso_altezza{RIGA("punto_in_fondo"), "1.", valido, 1.0f},
                    caso_altezza{RIGA("segno_piu"), "+1.5", valido, 1.5f},
                    caso_altezza{RIGA("meno_zero"), "-0", valido, -0.0f},
                    caso_altezza{RIGA("esponente"), "1e6", valido, 1e6f},
                    caso_altezza{RIGA("esponente_maiuscolo_negativo"), "1E-5", valido, 1e-5f},
                    caso_altezza{RIGA("segni_ovunque"), "+.5e+1", valido, 5.0f},
                    caso_altezza{RIGA("massimo_float"), "3.4028235e38", valido, 3.4028235e38f},
                    // Just below halfway to the next power of two: a float rounds it
                    // down to its largest, while a double read first rounds it up to
                    // halfway, and then to infinity.
                    caso_altezza{RIGA("bordo_del_float"), "3.4028235677973366e38", valido, 3.4028235e38f},
                    caso_altezza{RIGA("sottoflusso_a_zero"), "1e-50", valido, 0.0f},
                    caso_altezza{RIGA("subnormale"), "1e-40", valido, 1e-40f},
                    caso_altezza{RIGA("zero_per_esponente_enorme"), "0e999999999999", valido, 0.0f},
                    caso_altezza{RIGA("oltre_il_float"), "1e39", fuori},
                    caso_altezza{RIGA("oltre_il_float_negativo"), "-1e39", fuori},
                    caso_altezza{RIGA("esponente_enorme"), "1e99999999999", fuori},
                    caso_altezza{RIGA("virgola"), "1,65", non_numero},
                    caso_altezza{RIGA("in_lettere"), "alto", non_numero},
                    caso_altezza{RIGA("infinito"), "inf", non_numero},
                    caso_altezza{RIGA("non_un_numero"), "nan", non_numero},
                    caso_altezza{RIGA("esadecimale"), "0x1p3", non_numero},
                    caso_altezza{RIGA("vuota"), "", non_numero},
                    caso_altezza{RIGA("solo_punto"), ".", non_numero},
                    caso_altezza{RIGA("solo_segno"), "-", non_numero},
                    caso_altezza{RIGA("esponente_senza_mantissa"), "e5", non_numero},
                    caso_altezza{RIGA("esponente_senza_cifre"), "1e", non_numero},
                    caso_altezza{RIGA("esponente_solo_segno"), "1e+", non_numero},
                    caso_altezza{RIGA("due_punti"), "1.2.3", non_numero},
                    caso_altezza{RIGA("punti_attaccati"), "1..2", non_numero},
                    caso_altezza{RIGA("unita_di_misura"), "1.65m", non_numero},
                    caso_altezza{RIGA("due_segni"), "--1", non_numero},
                    caso_altezza{RIGA("esponente_decimale"), "1e5.5", non_numero}),
    nome_del_caso());

TEST(ConversioneAltezza, EmbeddedNulEndsNothing) {
    EXPECT_EQ(altezza_da_testo(std::string("1.6\0", 4)).stato, esito::non_numero);
}

TEST(Citazione, QuotedEscapedAndShortened) {
    EXPECT_EQ(citazione("venti"), "\"venti\"");
    EXPECT_EQ(citazione(std::string("a\"b\\c\0\x1b[2J\xc3\xa8\x7f", 13)),
              R"("a\"b\\c\x00\x1b[2J\xc3\xa8\x7f")");
    EXPECT_EQ(citazione(std::string(40, 'x')), "\"" + std::string(40, 'x') + "\"");
    EXPECT_EQ(citazione(std::string(1000000, 'x')), "\"" + std::string(40, 'x') + "\"...");
}

} // namespace

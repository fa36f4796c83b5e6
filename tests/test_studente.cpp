// The records' reports, byte for byte: what `persona` and `studente`
// print, the height in the stream's default form, a long name in pieces,
// each grade flushed; and `uguale_a` (cattura.h), through which every
// written text of the unit tests is compared.
#include "studente.h"

#include "casi.h"
#include "cattura.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

std::string report(const int* voti, const std::string& nome, int eta, float altezza) {
    cattura output;
    studente s(voti, 2, nome, eta, altezza);
    s.visual();
    s.esami();
    return output.str();
}

const int voti_esempio[] = {12, 18, 5};

TEST(Studente, WorkedExample) {
    EXPECT_THAT(report(voti_esempio, "Zeta", 20, 1.65f),
                uguale_a("Zeta\n20\n1.65\n"
                         "lo studente Zeta  di eta 20  e di altezza 1.65 ha preso un voto di 12\n18\n5\n"));
}

TEST(Studente, EmptyNameAndNegativeAge) {
    EXPECT_THAT(report(voti_esempio, "", -7, 0.0f),
                uguale_a("\n-7\n0\n"
                         "lo studente   di eta -7  e di altezza 0 ha preso un voto di 12\n18\n5\n"));
}

TEST(Studente, LongNamePrintedWhole) {
    const std::string nome(1 << 20, 'n');
    EXPECT_THAT(report(voti_esempio, nome, 1, 1.0f),
                uguale_a(nome + "\n1\n1\nlo studente " + nome +
                         "  di eta 1  e di altezza 1 ha preso un voto di 12\n18\n5\n"));
}

// A name goes out whole, byte for byte, in writes no longer than a piece,
// whether it fills its last piece or not: here with pieces of a few bytes,
// as a name of gigabytes goes out in pieces of 1 GiB.
TEST(Persona, NameWrittenInPieces) {
    struct a_pezzi : persona {
        using persona::scrivi_a_pezzi;
    };
    std::string testo;
    for (int i = 0; i < 25; ++i)
        testo += static_cast<char>('a' + i);
    for (std::size_t pezzo : {2, 3, 5, 8, 25, 26}) {
        for (std::size_t lunghezza : {0, 1, 2, 5, 9, 24, 25}) {
            SCOPED_TRACE("pieces of " + std::to_string(pezzo) + ", " + std::to_string(lunghezza) + " bytes");
            cattura output;
            a_pezzi::scrivi_a_pezzi(testo.substr(0, lunghezza), pezzo);
            EXPECT_THAT(output.str(), uguale_a(testo.substr(0, lunghezza)));
            EXPECT_EQ(output.scritture.size(), (lunghezza + pezzo - 1) / pezzo);
            for (std::streamsize n : output.scritture)
                EXPECT_LE(n, static_cast<std::streamsize>(pezzo));
        }
    }
}

// Grades are printed in order and as given, whatever their range, and the
// output is flushed after each of them and not before.
TEST(Studente, GradesInOrderEachFlushed) {
    const int voti[] = {-3, 0, 1000};
    cattura output;
    studente s(voti, 2, "Ada", 30, 1.5f);
    s.visual();
    EXPECT_TRUE(output.svuotamenti.empty());
    s.esami();
    const std::string atteso =
        "Ada\n30\n1.5\nlo studente Ada  di eta 30  e di altezza 1.5 ha preso un voto di -3\n";
    EXPECT_THAT(output.str(), uguale_a(atteso + "0\n1000\n"));
    EXPECT_EQ(output.svuotamenti,
              (std::vector<std::size_t>{atteso.size(), atteso.size() + 2, atteso.size() + 7}));
}

// A student is a person: visual called through the base prints only the person.
TEST(Persona, VisualThroughBase) {
    cattura output;
    studente s(voti_esempio, 2, "Zeta", 20, 1.65f);
    persona& p = s;
    p.visual();
    EXPECT_THAT(output.str(), uguale_a("Zeta\n20\n1.65\n"));
}

// How many digits an exponent shows is the Windows runtime's own affair: two
// or three there, zero-padded. Elsewhere the exact form is asserted.
std::string come_scritto(const std::string& testo) {
#ifdef _WIN32
    return std::regex_replace(testo, std::regex("e([+-])0([0-9]{2})"), "e$1$2");
#else
    return testo;
#endif
}

struct formato : riga {
    float altezza;
    const char* atteso;
};

class FormatoAltezza : public tabella<formato> {};

TEST_P(FormatoAltezza, DefaultStreamFormat) {
    cattura output;
    persona p(2, "x", 0, GetParam().altezza);
    p.visual();
    EXPECT_THAT(come_scritto(output.str()), uguale_a(std::string("x\n0\n") + GetParam().atteso + "\n"));
}

INSTANTIATE_TEST_SUITE_P(Casi, FormatoAltezza,
                         testing::Values(formato{RIGA("intero"), 180.0f, "180"},
                                         formato{RIGA("sei_cifre"), 1.23456789f, "1.23457"},
                                         formato{RIGA("piccolo_in_chiaro"), 0.0001f, "0.0001"},
                                         formato{RIGA("milione_in_esponente"), 1e6f, "1e+06"},
                                         formato{RIGA("piccolissimo_in_esponente"), 0.00001f, "1e-05"},
                                         formato{RIGA("sotto_il_milione"), 999999.4f, "999999"},
                                         formato{RIGA("negativo"), -2.5f, "-2.5"}),
                         nome_del_caso());

// The comparison that every written text goes through: the same bytes
// pass, and any difference, one text a prefix of the other included, fails
// and names the byte where they part.
struct confronto : riga {
    std::string scritto, voluto;
    const char* detto; // nullptr where they match
};

class UgualeA : public tabella<confronto> {};

TEST_P(UgualeA, PassesOnlyTheSameBytes) {
    const auto& c = GetParam();
    testing::StringMatchResultListener spiegazione;
    EXPECT_EQ(testing::ExplainMatchResult(uguale_a(c.voluto), c.scritto, &spiegazione), c.detto == nullptr);
    if (c.detto != nullptr) {
        EXPECT_THAT(spiegazione.str(), testing::HasSubstr(c.detto));
    }
}

const confronto confronti[] = {
    {RIGA("uguale"), "Zeta\n20\n", "Zeta\n20\n", nullptr},
    {RIGA("diverso"), "Zeta\n21\n", "Zeta\n20\n", "at byte 6: written \"1\\n\", wanted \"0\\n\""},
    {RIGA("piu_corto"), "Zeta\n", "Zeta\n20\n", "at byte 5: written \"\", wanted \"20\\n\""},
    {RIGA("piu_lungo"), "Zeta\n20\n!", "Zeta\n20\n", "at byte 8: written \"!\", wanted \"\""},
};
INSTANTIATE_TEST_SUITE_P(Casi, UgualeA, testing::ValuesIn(confronti), nome_del_caso());

} // namespace

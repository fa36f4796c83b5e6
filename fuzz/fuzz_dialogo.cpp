// Runs the whole dialogue on arbitrary input and checks what every run must
// do: either the three prompts and a report with status 0 and nothing on
// standard error, or status 1 with one error line and no report.
#include "dialogo.h"

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// Hands out the input in small pieces, as a terminal or a pipe does, so that
// words fall across the reader's refills; for inputs of odd length it also
// tells how much is left, as a file does.
class a_pezzi : public std::streambuf {
public:
    a_pezzi(const char* dati, std::size_t n)
        : dati(dati), fine(dati + n), pezzo(1 + n % 7), come_file(n % 2 == 1) {}

protected:
    std::streamsize showmanyc() override { return come_file ? fine - dati : 0; }

    int_type underflow() override {
        if (dati == fine)
            return traits_type::eof();
        char* da = const_cast<char*>(dati);
        dati += std::min(pezzo, static_cast<std::size_t>(fine - dati));
        setg(da, da, const_cast<char*>(dati));
        return traits_type::to_int_type(*da);
    }

private:
    const char* dati;
    const char* fine;
    std::size_t pezzo;
    bool come_file;
};

const std::string domande = "inserisci nome person \ninserisci eta person \ninserisci altezza person \n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    a_pezzi risposte(reinterpret_cast<const char*>(dati), n);
    std::stringbuf output, errori;
    std::streambuf* cout_precedente = std::cout.rdbuf(&output);
    std::streambuf* cerr_precedente = std::cerr.rdbuf(&errori);
    int stato = dialogo(risposte);
    std::cout.rdbuf(cout_precedente);
    std::cerr.rdbuf(cerr_precedente);

    const std::string out = output.str();
    const std::string err = errori.str();
    bool una_riga = err.rfind("studente: ", 0) == 0 && err.find('\n') == err.size() - 1;
    bool solo_domande = out.size() <= domande.size() && domande.compare(0, out.size(), out) == 0 &&
                        !out.empty() && out.back() == '\n';
    bool buono = stato == 0 && err.empty() && out.size() > domande.size() && out.rfind(domande, 0) == 0;
    bool fallito = stato == 1 && una_riga && solo_domande;
    if (!buono && !fallito)
        std::abort();
    return 0;
}

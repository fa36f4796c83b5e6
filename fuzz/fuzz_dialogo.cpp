// Runs the whole dialogue on arbitrary input and checks what every run must
// do: either the three prompts and a report with status 0 and nothing on
// standard error, or status 1 with one error line and no report. It never
// reads past an end of input, and a read that failed ends in its own line.
// Where the source can seek, as a file can, a run that wrote its report
// leaves the file's offset just past the height, and one that stopped
// where it found it; the source reads from a position of its own, as the
// program reads a file, so only the run's seeks move that offset.
//
// The first three bytes choose a fault, the rest is the input. Byte 0: none
// (0), a read that fails (1) or an end of input with more to come after it,
// as at a terminal (2), taken modulo 3; and, in the next ternary digit
// taken modulo 2, whether a Ctrl-Z byte ends the input, as on Windows;
// bytes 1 and 2: where in the input the fault comes, big-endian.
#include "dialogo.h"
#include "sorgente.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

namespace {

const std::string domande = "inserisci nome person \ninserisci eta person \ninserisci altezza person \n";
// The injected read failure is EIO, which the line must name.
const std::string errore_lettura =
    std::string("studente: errore di lettura dall'input standard: ") + std::strerror(EIO) + "\n";

// A check that failed, named in a line of its own, so that a check of the
// harness can tell which one did.
[[noreturn]] void sbagliato(const char* perche) {
    std::fprintf(stderr, "fuzz_dialogo: %s\n", perche);
    std::abort();
}

// Small pieces, as a terminal or a pipe hands them out, so that words fall
// across the reader's refills; for inputs of odd length the source also
// tells how much is left and can seek, as a file does.
void prepara(sorgente& s, const char* dati, std::size_t n, int guasto, std::size_t dove) {
    const std::size_t pezzo = 1 + n % 7;
    s.come_file = n % 2 == 1;
    dove = std::min(dove, n);
    auto a_pezzi = [&](std::size_t da, std::size_t a) {
        for (std::size_t i = da; i < a; i += pezzo)
            s.pezzo(std::string(dati + i, std::min(pezzo, a - i)));
    };
    a_pezzi(0, dove);
    if (guasto == 1)
        s.guasto();
    if (guasto == 2)
        s.fine();
    a_pezzi(dove, n);
}

// Where the height ends: past the third word of what the reader may see,
// the input up to an early end, and up to a Ctrl-Z where that ends it.
std::size_t dopo_l_altezza(const char* dati, std::size_t n, bool ctrl_z) {
    if (ctrl_z)
        n = static_cast<std::size_t>(std::find(dati, dati + n, '\x1a') - dati);
    auto spazio = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t i = 0;
    for (int parole = 0; parole < 3; ++parole) {
        while (i < n && spazio(dati[i]))
            ++i;
        while (i < n && !spazio(dati[i]))
            ++i;
    }
    return i;
}

#ifdef COMMIT_FALSATO
// The oracle's own check: a source that takes a move to where reading
// stands for the question "where are you?", as a relative commit would,
// and so leaves a file whose student ended where reading stood (nothing
// read ahead) unmoved, as a commit that skipped that case would. The
// replay of the corpus must fail on it.
class ingresso : public sorgente {
protected:
    pos_type seekpos(pos_type dove, std::ios_base::openmode modo) override {
        if (come_file && off_type(dove) == off_type(sorgente::seekoff(0, std::ios_base::cur, modo)))
            return dove;
        return sorgente::seekpos(dove, modo);
    }
};
#else
using ingresso = sorgente;
#endif

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    if (n < 3)
        return -1;
    const int guasto = dati[0] % 3;
    const bool ctrl_z = dati[0] / 3 % 2 == 1;
    const std::size_t dove = std::size_t{dati[1]} << 8 | dati[2];
    ingresso risposte;
    prepara(risposte, reinterpret_cast<const char*>(dati) + 3, n - 3, guasto, dove);

    std::stringbuf output, errori;
    std::streambuf* cout_precedente = std::cout.rdbuf(&output);
    std::streambuf* cerr_precedente = std::cerr.rdbuf(&errori);
    int stato = dialogo(risposte, ctrl_z);
    std::cout.rdbuf(cout_precedente);
    std::cerr.rdbuf(cerr_precedente);

    const std::string out = output.str();
    const std::string err = errori.str();
    bool una_riga = err.rfind("studente: ", 0) == 0 && err.find('\n') == err.size() - 1;
    bool solo_domande = out.size() <= domande.size() && domande.compare(0, out.size(), out) == 0 &&
                        !out.empty() && out.back() == '\n';
    bool buono = stato == 0 && !risposte.guastata && err.empty() && out.size() > domande.size() &&
                 out.rfind(domande, 0) == 0;
    bool fallito = stato == 1 && una_riga && solo_domande && (err == errore_lettura) == risposte.guastata;
    if (!buono && !fallito)
        sbagliato("neither a report nor one error line");
    if (risposte.letta_dopo_fine)
        sbagliato("read past an end of input");
    if (risposte.come_file) {
        const char* input = reinterpret_cast<const char*>(dati) + 3;
        std::size_t visti = guasto == 2 ? std::min(dove, n - 3) : n - 3;
        std::streamoff atteso =
            stato == 0 ? static_cast<std::streamoff>(dopo_l_altezza(input, visti, ctrl_z)) : 0;
        if (risposte.offset != atteso)
            sbagliato("the file's offset is not where the run must leave it");
    }
    return 0;
}

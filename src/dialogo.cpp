#include "dialogo.h"

#include "lettura.h"
#include "studente.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ios>
#include <iostream>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// Why a run ends without its report; the message becomes the error line.
struct fallimento : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Prompts or a report that could not be written make a failed run, so the
// first write that fails ends it.
void controlla_output() {
    if (!std::cout.flush())
        throw fallimento("errore di scrittura sull'output standard");
}

std::string chiedi(lettore& risposte, const char* domanda, const char* campo) {
    std::cout << domanda << std::endl;
    controlla_output();
    std::optional<std::string> parola = risposte.parola();
    if (!parola)
        throw fallimento(std::string(campo) + " mancante (input terminato)");
    return std::move(*parola);
}

template <typename T>
T chiedi_numero(lettore& risposte, const char* domanda, const char* campo,
                std::optional<T> (*converti)(const std::string&)) {
    std::string parola = chiedi(risposte, domanda, campo);
    std::optional<T> valore = converti(parola);
    if (!valore)
        throw fallimento(std::string(campo) + " non valida: " + citazione(parola));
    return *valore;
}

// The line goes out in one write, so that runs sharing one standard error
// keep their lines whole, and without allocating, since memory may be what
// ran out.
int errore(const char* messaggio) {
    char riga[512];
    int n = std::snprintf(riga, sizeof riga, "studente: %s\n", messaggio);
    std::cerr.write(riga, std::min<int>(n, sizeof riga - 1));
    return 1;
}

} // namespace

int dialogo(std::streambuf& risposte) {
    // Never seeded: the grades repeat from run to run.
    int voti[3];
    for (int i = 0; i <= 2; i++)
        voti[i] = std::rand() % 30 + 1;
    try {
        lettore ingresso(risposte);
        std::string nome = chiedi(ingresso, "inserisci nome person ", "nome");
        int eta = chiedi_numero(ingresso, "inserisci eta person ", "eta", eta_da_testo);
        float altezza = chiedi_numero(ingresso, "inserisci altezza person ", "altezza", altezza_da_testo);
        studente s(voti, 2, std::move(nome), eta, altezza);
        s.visual();
        s.esami();
        controlla_output();
    } catch (const fallimento& f) {
        return errore(f.what());
    } catch (const std::ios_base::failure&) {
        // How a file buffer reports a read that failed, as opposed to the
        // end of input.
        return errore("errore di lettura dall'input standard");
    } catch (const std::bad_alloc&) {
        return errore("memoria esaurita");
    } catch (const std::length_error&) {
        // A name longer than a string can hold: memory, in effect.
        return errore("memoria esaurita");
    } catch (...) {
        return errore("errore imprevisto");
    }
    return 0;
}

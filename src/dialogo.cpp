#include "dialogo.h"

#include "lettura.h"
#include "studente.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ios>
#include <iostream>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

// Why a run ends without its report: the message becomes the error line,
// followed by the system's reason where a call failed.
struct fallimento : std::runtime_error {
    explicit fallimento(const std::string& messaggio, int motivo = 0)
        : std::runtime_error(messaggio), motivo(motivo) {}
    int motivo; // errno of the call that failed, or 0
};

const char* const errore_scrittura = "errore di scrittura sull'output standard";

// Writes with `scrivi`, then makes sure it all left: prompts or a report
// that could not be written make a failed run, so the first write that
// fails ends it, with what the system said of it.
template <typename F> void scrivi_tutto(F scrivi) {
    errno = 0;
    scrivi();
    if (!std::cout.flush())
        throw fallimento(errore_scrittura, errno);
}

std::string chiedi(lettore& risposte, const char* domanda, const char* campo) {
    scrivi_tutto([&] { std::cout << domanda << std::endl; });
    std::optional<std::string> parola = risposte.parola();
    if (!parola)
        throw fallimento(std::string(campo) + " mancante (input terminato)");
    return std::move(*parola);
}

// What a numeric answer takes, as its error lines say it.
struct campo {
    const char* nome;
    const char* forma;  // for a word that is no number of this kind
    const char* limiti; // for a number out of range
    bool forse_nome;    // a word without digits here may be more of the name
};

template <typename T>
T chiedi_numero(lettore& risposte, const char* domanda, const campo& c,
                numero<T> (*converti)(const std::string&)) {
    std::string parola = chiedi(risposte, domanda, c.nome);
    numero<T> letto = converti(parola);
    if (letto.stato == esito::valido)
        return letto.valore;
    bool non_numero = letto.stato == esito::non_numero;
    std::string riga = std::string(c.nome) + (non_numero ? " non valida: " : " fuori intervallo: ") +
                       citazione(parola) + ": serve " + (non_numero ? c.forma : c.limiti);
    // The likeliest slip of all: a name in two words, whose second word
    // then stands where the age should.
    if (c.forse_nome &&
        std::none_of(parola.begin(), parola.end(), [](char x) { return x >= '0' && x <= '9'; }))
        riga += " (se fa parte del nome: il nome va scritto in una parola sola)";
    throw fallimento(riga);
}

const campo campo_eta{"eta", "un numero intero, come 20", "un numero intero da -2147483648 a 2147483647",
                      true};
const campo campo_altezza{"altezza", "un numero decimale con il punto, come 1.65",
                          "un numero tra -3.4e38 e 3.4e38 circa", false};

// The line goes out in one write, so that runs sharing one standard error
// keep their lines whole, and without allocating, since memory may be what
// ran out.
int errore(const char* messaggio, int motivo = 0) {
    char riga[512];
    int n = motivo != 0
                ? std::snprintf(riga, sizeof riga, "studente: %s: %s\n", messaggio, std::strerror(motivo))
                : std::snprintf(riga, sizeof riga, "studente: %s\n", messaggio);
    if (n < 0)
        return 1;
    if (static_cast<std::size_t>(n) >= sizeof riga) {
        // Cut short, but still a line.
        n = sizeof riga - 1;
        riga[n - 1] = '\n';
    }
    std::cerr.write(riga, n);
    return 1;
}

// The errno behind a read that failed, where the library kept one.
int codice_di(const std::ios_base::failure& f) {
    const std::error_category& c = f.code().category();
    return c == std::generic_category() || c == std::system_category() ? f.code().value() : 0;
}

} // namespace

int dialogo(std::streambuf& risposte, bool ctrl_z, bool (*chiudi)()) {
    // Never seeded: the grades repeat from run to run.
    int voti[3];
    for (int i = 0; i <= 2; i++)
        voti[i] = std::rand() % 30 + 1;
    // Built inside the try, where running out of memory has its line, and
    // kept outside it, so that a run that stops can put its input back.
    std::optional<lettore> ingresso;
    // The one way a run stops: its input goes back where the run found it
    // or, once the student has been read whole, just past the student, so
    // that no run starts inside one; then the line that says why.
    auto ferma = [&](const char* messaggio, int motivo = 0) {
        if (ingresso)
            ingresso->riavvolgi();
        return errore(messaggio, motivo);
    };
    try {
        ingresso.emplace(risposte, ctrl_z);
        std::string nome = chiedi(*ingresso, "inserisci nome person ", "nome");
        int eta = chiedi_numero(*ingresso, "inserisci eta person ", campo_eta, eta_da_testo);
        float altezza =
            chiedi_numero(*ingresso, "inserisci altezza person ", campo_altezza, altezza_da_testo);
        // The student is read whole: the next reader starts past it, even
        // if its report cannot be written. A file that cannot be put there
        // gets no report, which would claim a student the file still holds.
        ingresso->restituisci();
        studente s(voti, 2, std::move(nome), eta, altezza);
        scrivi_tutto([&] {
            s.visual();
            s.esami();
        });
        // Some systems report a write that failed only at the close (NFS, a
        // quota met late): until then the report is not known to be written.
        errno = 0;
        if (chiudi && !chiudi())
            throw fallimento(errore_scrittura, errno);
        return 0;
    } catch (const fallimento& f) {
        return ferma(f.what(), f.motivo);
    } catch (const std::ios_base::failure& f) {
        // How a file buffer reports a read that failed, as opposed to the
        // end of input, and how the reader reports a file it could not put
        // past the student.
        return ferma("errore di lettura dall'input standard", codice_di(f));
    } catch (const std::bad_alloc&) {
        return ferma("memoria esaurita");
    } catch (const std::length_error&) {
        // A name longer than a string can hold: memory, in effect.
        return ferma("memoria esaurita");
    } catch (...) {
        return ferma("errore imprevisto");
    }
}

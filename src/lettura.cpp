#include "lettura.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <system_error>

namespace {

// Whitespace as the "C" locale has it, the only locale this program runs in.
bool spazio(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool cifra(char c) { return c >= '0' && c <= '9'; }

constexpr std::size_t dimensione_buffer = std::size_t{64} << 10;

// The largest block a word gets when the source cannot say how much input is
// ready: large enough that every allocator maps it on its own, and so gives
// it back to the system as soon as it is released.
constexpr std::size_t dimensione_blocco = std::size_t{1} << 20;

// A word that runs to the end of what the buffer holds, and so may go on in
// the next read: kept in blocks so that it is never copied to grow, and made
// one string only once its end is known.
class raccolta {
public:
    bool vuota() const { return blocchi.empty(); }

    void aggiungi(const char* da, const char* a, std::streambuf& sorgente) {
        // Where a string is small (32 bits), a name can outgrow it long
        // before memory runs out; no point reading any further then.
        if (static_cast<std::size_t>(a - da) > std::string().max_size() - totale)
            throw std::length_error("parola troppo lunga");
        while (da != a) {
            std::size_t in_mano = static_cast<std::size_t>(a - da);
            if (blocchi.empty() || blocchi.back().size() == blocchi.back().capacity())
                apri(in_mano, sorgente);
            std::string& blocco = blocchi.back();
            std::size_t n = std::min(in_mano, blocco.capacity() - blocco.size());
            blocco.append(da, n);
            totale += n;
            da += n;
        }
    }

    std::string unisci() {
        if (blocchi.size() == 1) {
            std::string& parola = blocchi.front();
            // Room taken for input that turned out to lie beyond the word.
            if (parola.capacity() / 2 > parola.size())
                parola.shrink_to_fit();
            return std::move(parola);
        }
        // Each block is released as soon as it has been copied, so the word
        // is never held twice over.
        std::string parola;
        parola.reserve(totale);
        for (std::string& blocco : blocchi) {
            parola += blocco;
            std::string().swap(blocco);
        }
        return parola;
    }

private:
    // Room for all the input that the source says is ready, so that a word
    // read from a file lands in one block and is never copied again; at
    // least as much again as the word so far, up to a full block, as a
    // growing string would take, but without the copying.
    void apri(std::size_t in_mano, std::streambuf& sorgente) {
        std::size_t minimo = std::max(in_mano, std::min(totale, dimensione_blocco));
        std::streamsize pronti = std::max<std::streamsize>(sorgente.in_avail(), 0);
        std::size_t voluti = std::max(minimo, in_mano + static_cast<std::size_t>(pronti));
        std::string& blocco = blocchi.emplace_back();
        // What is ready may be far more than the word, and more than memory
        // holds: being refused that much room is no failure.
        try {
            blocco.reserve(std::min(voluti, blocco.max_size()));
        } catch (const std::bad_alloc&) {
            blocco.reserve(minimo);
        }
    }

    std::vector<std::string> blocchi;
    std::size_t totale = 0;
};

} // namespace

lettore::lettore(std::streambuf& sorgente) : sorgente(sorgente), buffer(dimensione_buffer) {}

// Takes what the source already holds and waits only when it holds nothing,
// so a reply is handled as soon as it has been typed. Once the input has
// ended it is never read again: a terminal would wait for more after Ctrl-D.
bool lettore::riempi() {
    if (finito || sorgente.sgetc() == std::streambuf::traits_type::eof()) {
        finito = true;
        return false;
    }
    std::streamsize pronti = std::max<std::streamsize>(sorgente.in_avail(), 1);
    pronti = std::min(pronti, static_cast<std::streamsize>(buffer.size()));
    inizio = 0;
    fine = static_cast<std::size_t>(sorgente.sgetn(buffer.data(), pronti));
    finito = fine == 0;
    return !finito;
}

std::optional<std::string> lettore::parola() {
    for (;;) {
        while (inizio < fine && spazio(buffer[inizio]))
            ++inizio;
        if (inizio < fine)
            break;
        if (!riempi())
            return std::nullopt;
    }
    raccolta lunga;
    for (;;) {
        char* da = buffer.data() + inizio;
        char* a = std::find_if(da, buffer.data() + fine, [](char c) { return spazio(c); });
        inizio = static_cast<std::size_t>(a - buffer.data());
        if (lunga.vuota() && inizio < fine)
            return std::string(da, a);
        lunga.aggiungi(da, a, sorgente);
        if (inizio < fine || !riempi())
            return lunga.unisci();
    }
}

void lettore::restituisci() {
    if (inizio == fine)
        return;
    std::streamoff oltre = static_cast<std::streamoff>(fine - inizio);
    if (sorgente.pubseekoff(-oltre, std::ios_base::cur, std::ios_base::in) != std::streampos(-1))
        inizio = fine;
}

numero<int> eta_da_testo(const std::string& parola) {
    const char* da = parola.data();
    const char* a = da + parola.size();
    // from_chars takes a minus sign but not a plus.
    if (parola.size() > 1 && parola[0] == '+' && parola[1] != '-')
        ++da;
    int valore = 0;
    std::from_chars_result letto = std::from_chars(da, a, valore);
    if (letto.ptr != a || letto.ec == std::errc::invalid_argument)
        return {esito::non_numero, 0};
    if (letto.ec == std::errc::result_out_of_range)
        return {esito::fuori_intervallo, 0};
    return {esito::valido, valore};
}

numero<float> altezza_da_testo(const std::string& parola) {
    // strtof alone would also take leading blanks, hexadecimal, "inf" and
    // "nan", so the form is checked first.
    constexpr numero<float> non_numero{esito::non_numero, 0};
    std::size_t i = 0;
    auto segno = [&] {
        if (i < parola.size() && (parola[i] == '+' || parola[i] == '-'))
            ++i;
    };
    auto cifre = [&] {
        std::size_t da = i;
        while (i < parola.size() && cifra(parola[i]))
            ++i;
        return i - da;
    };
    segno();
    std::size_t contate = cifre();
    if (i < parola.size() && parola[i] == '.') {
        ++i;
        contate += cifre();
    }
    if (contate == 0)
        return non_numero;
    if (i < parola.size() && (parola[i] == 'e' || parola[i] == 'E')) {
        ++i;
        segno();
        if (cifre() == 0)
            return non_numero;
    }
    if (i != parola.size())
        return non_numero;
    // Too large gives infinity; too small rounds towards zero, as reading a
    // float from a stream does.
    float valore = std::strtof(parola.c_str(), nullptr);
    if (std::isinf(valore))
        return {esito::fuori_intervallo, 0};
    return {esito::valido, valore};
}

std::string citazione(std::string_view parola) {
    constexpr std::size_t mostrati = 40;
    static const char esadecimali[] = "0123456789abcdef";
    std::string testo = "\"";
    for (char c : parola.substr(0, mostrati)) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            testo += '\\';
            testo += c;
        } else if (byte >= 0x20 && byte < 0x7f) {
            testo += c;
        } else {
            testo += "\\x";
            testo += esadecimali[byte >> 4];
            testo += esadecimali[byte & 0xf];
        }
    }
    testo += '"';
    if (parola.size() > mostrati)
        testo += "...";
    return testo;
}

#include "lettura.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace {

// Whitespace as the "C" locale has it, the only locale this program runs in.
bool spazio(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool cifra(char c) { return c >= '0' && c <= '9'; }

constexpr std::size_t dimensione_buffer = 64 * 1024;

// Large enough that every allocator maps it on its own, and so gives it back
// to the system at once when it is released.
constexpr std::size_t dimensione_blocco = 1024 * 1024;

void aggiungi(std::vector<std::string>& blocchi, const char* da, const char* a) {
    while (da != a) {
        if (blocchi.empty() || blocchi.back().size() == dimensione_blocco)
            blocchi.emplace_back().reserve(dimensione_blocco);
        std::string& blocco = blocchi.back();
        std::size_t n = std::min(static_cast<std::size_t>(a - da), dimensione_blocco - blocco.size());
        blocco.append(da, n);
        da += n;
    }
}

// Each block is released as soon as it has been copied, so the word is never
// held twice over and the string never has to grow.
std::string unisci(std::vector<std::string>& blocchi) {
    std::size_t totale = 0;
    for (const std::string& blocco : blocchi)
        totale += blocco.size();
    std::string parola;
    parola.reserve(totale);
    for (std::string& blocco : blocchi) {
        parola += blocco;
        std::string().swap(blocco);
    }
    return parola;
}

} // namespace

lettore::lettore(std::streambuf& sorgente) : sorgente(sorgente), buffer(dimensione_buffer) {}

// Takes what the source already holds and waits only when it holds nothing,
// so a reply is handled as soon as it has been typed.
bool lettore::riempi() {
    if (sorgente.sgetc() == std::streambuf::traits_type::eof())
        return false;
    std::streamsize pronti = std::max<std::streamsize>(sorgente.in_avail(), 1);
    pronti = std::min(pronti, static_cast<std::streamsize>(buffer.size()));
    inizio = 0;
    fine = static_cast<std::size_t>(sorgente.sgetn(buffer.data(), pronti));
    return fine > 0;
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
    // A word can be far longer than the buffer, and than memory could hold
    // twice; until its end is known it is gathered in blocks.
    std::vector<std::string> blocchi;
    for (;;) {
        const char* da = buffer.data() + inizio;
        const char* a = std::find_if(da, static_cast<const char*>(buffer.data() + fine), spazio);
        inizio = static_cast<std::size_t>(a - buffer.data());
        if (blocchi.empty() && inizio < fine)
            return std::string(da, a);
        aggiungi(blocchi, da, a);
        if (inizio < fine || !riempi())
            return unisci(blocchi);
    }
}

std::optional<int> eta_da_testo(const std::string& parola) {
    const char* da = parola.data();
    const char* a = da + parola.size();
    // from_chars takes a minus sign but not a plus.
    if (parola.size() > 1 && parola[0] == '+' && parola[1] != '-')
        ++da;
    int valore = 0;
    std::from_chars_result esito = std::from_chars(da, a, valore);
    if (esito.ec != std::errc() || esito.ptr != a)
        return std::nullopt;
    return valore;
}

std::optional<float> altezza_da_testo(const std::string& parola) {
    // strtof alone would also take leading blanks, hexadecimal, "inf" and
    // "nan", so the form is checked first.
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
        return std::nullopt;
    if (i < parola.size() && (parola[i] == 'e' || parola[i] == 'E')) {
        ++i;
        segno();
        if (cifre() == 0)
            return std::nullopt;
    }
    if (i != parola.size())
        return std::nullopt;
    // Too large gives infinity; too small rounds towards zero, as reading a
    // float from a stream does.
    float valore = std::strtof(parola.c_str(), nullptr);
    if (std::isinf(valore))
        return std::nullopt;
    return valore;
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

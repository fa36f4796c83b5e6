#include "lettura.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ios>
#include <new>
#include <stdexcept>
#include <system_error>

#ifdef __linux__
#include <unistd.h>
#endif

namespace {

// Whitespace as the "C" locale has it, the only locale this program runs in.
bool bianco(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool cifra(char c) { return c >= '0' && c <= '9'; }

// Where the word that starts at `da` ends: the first whitespace, or `a`.
// Bytes are looked at eight to a word, since a long word is all there is
// to a long input: none of them is whitespace when none is below '!' (the
// test is exact for "none", which is all that it is asked). Four words go
// through one test, which the compiler gives its widest registers.
const char* fine_parola(const char* da, const char* a) {
    constexpr std::uint64_t uni = 0x0101010101010101, alti = 0x8080808080808080;
    // Once masked with `alti`, the high bit of each byte of `otto` below
    // '!', and perhaps of bytes after it, but never of one at 0x80 or above.
    auto bassi = [](std::uint64_t otto) { return (otto - uni * '!') & ~otto; };
    for (;;) {
        for (std::uint64_t otto[4]; a - da >= 32; da += 32) {
            std::memcpy(otto, da, 32);
            if (((bassi(otto[0]) | bassi(otto[1]) | bassi(otto[2]) | bassi(otto[3])) & alti) != 0)
                break;
        }
        for (std::uint64_t otto; a - da >= 8; da += 8) {
            std::memcpy(&otto, da, 8);
            if ((bassi(otto) & alti) != 0)
                break;
        }
        for (const char* limite = da + std::min<std::ptrdiff_t>(a - da, 8); da != limite; ++da)
            if (bianco(*da))
                return da;
        if (da == a)
            return a;
    }
}

constexpr std::size_t dimensione_buffer = std::size_t{64} << 10;

// The largest block a word gets while it is short and the source cannot say
// how much input is ready: large enough that every allocator maps it on its
// own, and so gives it back to the system as soon as it is released.
constexpr std::size_t dimensione_blocco = std::size_t{1} << 20;

#ifdef __linux__
// Linux gives memory to a program only as it writes it: room reserved and
// never written costs nothing. So a word that has grown past a block, read
// from a source that cannot say how long it is (a pipe, a terminal), gets
// room for all that memory could hold, and is never copied again. Linux
// refuses any one reservation larger than memory and swap together; a block
// less leaves room for the allocator's own bookkeeping.
constexpr bool riservare_e_gratis = true;

std::size_t spazio_per_tutto() {
    long pagine = sysconf(_SC_PHYS_PAGES);
    long pagina = sysconf(_SC_PAGESIZE);
    if (pagine <= 0 || pagina <= 0)
        return 0;
    unsigned long long byte =
        static_cast<unsigned long long>(pagine) * static_cast<unsigned long long>(pagina);
    if (byte <= dimensione_blocco)
        return 0;
    return static_cast<std::size_t>(
        std::min<unsigned long long>(byte - dimensione_blocco, std::string().max_size()));
}
#else
constexpr bool riservare_e_gratis = false;

std::size_t spazio_per_tutto() { return 0; }
#endif

// A word that runs to the end of what the buffer holds, and so may go on in
// the next read: kept in blocks so that it is never copied to grow, and made
// one string only once its end is known.
class raccolta {
public:
    bool vuota() const { return blocchi.empty(); }

    void aggiungi(const char* da, const char* a, std::streambuf& flusso) {
        // Where a string is small (32 bits), a name can outgrow it long
        // before memory runs out; no point reading any further then.
        if (static_cast<std::size_t>(a - da) > std::string().max_size() - totale)
            throw std::length_error("parola troppo lunga");
        while (da != a) {
            std::size_t in_mano = static_cast<std::size_t>(a - da);
            if (blocchi.empty() || blocchi.back().size() == blocchi.back().capacity())
                apri(in_mano, flusso);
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
            // Room taken for input that turned out to lie beyond the word,
            // where such room is memory.
            if (!riservare_e_gratis && parola.capacity() / 2 > parola.size())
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
    // read from a file lands in one block and is never copied again. At
    // least as much again as the word so far, up to a full block, as a
    // growing string would take, but without the copying. And, for a word
    // past a block where reserved room is free, room for any word at all.
    void apri(std::size_t in_mano, std::streambuf& flusso) {
        std::size_t minimo = std::max(in_mano, std::min(totale, dimensione_blocco));
        std::streamsize pronti = std::max<std::streamsize>(flusso.in_avail(), 0);
        std::size_t voluti = std::max(minimo, in_mano + static_cast<std::size_t>(pronti));
        if (totale >= dimensione_blocco)
            voluti = std::max(voluti, spazio_per_tutto());
        std::string blocco;
        // What is ready may be far more than the word, and more than memory
        // holds: being refused that much room is no failure.
        try {
            blocco.reserve(std::min(voluti, blocco.max_size()));
        } catch (const std::bad_alloc&) {
            blocco.reserve(minimo);
        }
        // While the word so far is short, a block with room for all of it
        // takes it in, so that the word stays in one piece: the copy holds
        // it twice over only for a moment, and only a few MiB of it.
        if (totale <= 2 * dimensione_blocco && blocco.capacity() - in_mano >= totale) {
            for (std::string& pezzo : blocchi)
                blocco += pezzo;
            blocchi.clear();
        }
        blocchi.push_back(std::move(blocco));
    }

    std::vector<std::string> blocchi;
    std::size_t totale = 0;
};

} // namespace

lettore::lettore(std::streambuf& flusso, bool ctrl_z)
    : flusso(flusso), buffer(dimensione_buffer), ctrl_z(ctrl_z),
      partenza(flusso.pubseekoff(0, std::ios_base::cur, std::ios_base::in)) {}

// Once the input has ended it is never read again: a terminal would wait
// for more after Ctrl-D.
bool lettore::riempi() {
    if (finito)
        return false;
    std::streamsize pronti = flusso.in_avail();
    if (pronti == 0 && flusso.sgetc() != std::streambuf::traits_type::eof())
        pronti = std::max<std::streamsize>(flusso.in_avail(), 1);
    if (pronti <= 0) {
        finito = true;
        return false;
    }
    pronti = std::min(pronti, static_cast<std::streamsize>(buffer.size()));
    prima += static_cast<std::streamoff>(letti);
    inizio = 0;
    letti = fine = static_cast<std::size_t>(flusso.sgetn(buffer.data(), pronti));
    finito = fine == 0;
    if (ctrl_z) {
        if (const void* z = std::memchr(buffer.data(), '\x1a', fine)) {
            fine = static_cast<std::size_t>(static_cast<const char*>(z) - buffer.data());
            finito = true;
        }
    }
    return fine != 0;
}

std::optional<std::string> lettore::parola() {
    for (;;) {
        while (inizio < fine && bianco(buffer[inizio]))
            ++inizio;
        if (inizio < fine)
            break;
        if (!riempi())
            return std::nullopt;
    }
    raccolta lunga;
    for (;;) {
        const char* da = buffer.data() + inizio;
        const char* a = fine_parola(da, buffer.data() + fine);
        inizio = static_cast<std::size_t>(a - buffer.data());
        if (lunga.vuota() && inizio < fine)
            return std::string(da, a);
        lunga.aggiungi(da, a, flusso);
        if (inizio < fine || !riempi())
            return lunga.unisci();
    }
}

// The place is absolute, counted from where the reader found the source: a
// move relative to where the source stands would, when nothing was read
// ahead, be a move of nothing, which a source may take for the question
// "where are you?" and leave the file where it was.
void lettore::restituisci() {
    if (partenza == std::streampos(-1))
        return;
    std::streampos dopo = partenza + (prima + static_cast<std::streamoff>(inizio));
    errno = 0;
    if (flusso.pubseekpos(dopo, std::ios_base::in) == std::streampos(-1))
        throw std::ios_base::failure("seek", std::error_code(errno, std::generic_category()));
    partenza = dopo;
    prima = 0;
    inizio = fine = letti = 0;
}

void lettore::riavvolgi() {
    if (partenza != std::streampos(-1) &&
        flusso.pubseekpos(partenza, std::ios_base::in) != std::streampos(-1)) {
        prima = 0;
        inizio = fine = letti = 0;
    }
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

// Reading the answers: whitespace-delimited words from a stream buffer, and
// the strict conversions that decide whether a word is an age or a height.
#ifndef STUDENTE_LETTURA_H
#define STUDENTE_LETTURA_H

#include <cstddef>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

class lettore {
public:
    explicit lettore(std::streambuf& sorgente);

    // The next word, skipping the whitespace before it; nothing once the
    // input ends first. Reads no further than the whitespace that ends the
    // word, or than the word itself when the input ends there. A read that
    // fails is the source's exception (std::ios_base::failure from a file
    // buffer); a word longer than a string can hold, std::length_error.
    std::optional<std::string> parola();

private:
    bool riempi();

    std::streambuf& sorgente;
    std::vector<char> buffer;
    std::size_t inizio = 0;
    std::size_t fine = 0;
    bool finito = false;
};

// An optional sign and decimal digits, within the range of int.
std::optional<int> eta_da_testo(const std::string& parola);

// An optional sign, digits with at most one decimal point, an optional
// exponent; finite as a float. Values too small for a float round towards 0.
std::optional<float> altezza_da_testo(const std::string& parola);

// The word as an error line may show it: quoted, every byte that is not
// printable ASCII escaped, and cut short when long.
std::string citazione(std::string_view parola);

#endif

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
    // With `ctrl_z`, a Ctrl-Z byte ends the input wherever it stands, as
    // Windows' text mode ends it: a program that reads its input in binary
    // mode, to know exactly where it stands, still reads what a user typed.
    lettore(std::streambuf& flusso, bool ctrl_z);

    // The next word, skipping the whitespace before it; nothing once the
    // input ends first. Each read takes what the source has ready, up to the
    // buffer, waiting for a byte only when nothing is; and the next read
    // comes only when the word may go on past it, so an answer is handed
    // over as soon as the whitespace after it has arrived. A read that fails
    // is the source's exception (std::ios_base::failure from a file buffer);
    // a word longer than a string can hold, std::length_error.
    std::optional<std::string> parola();

    // Puts the source, where it can seek, just past the last word read (or
    // at the Ctrl-Z that ended the input), however much or little was read
    // ahead of it: what was goes back for the next reader, and the words
    // so far are used for good. Elsewhere (a pipe, a terminal) nothing
    // changes. A source that could seek when this reader found it and now
    // cannot is a read that failed (std::ios_base::failure, with the
    // system's reason): the words stay unread, and riavvolgi still goes back.
    void restituisci();

    // Puts a source that can seek back where this reader found it, or where
    // restituisci last left it: the words read since then are unread again.
    // A file read by position never had its offset moved, which stays
    // where it was; a pipe or a terminal cannot move, and keeps what was
    // read. Allocates nothing, since memory may be what ran out.
    void riavvolgi();

private:
    bool riempi();

    std::streambuf& flusso;
    std::vector<char> buffer;
    const bool ctrl_z;
    std::size_t inizio = 0; // the next byte to look at
    std::size_t fine = 0;   // the end of what may be words
    std::size_t letti = 0;  // the end of what was read, a Ctrl-Z and beyond included
    bool finito = false;
    std::streampos partenza;  // where riavvolgi goes back to; -1 where the source cannot seek
    std::streamoff prima = 0; // bytes read from partenza before those in the buffer
};

// A word read as a number: its value, or why it is none.
enum class esito { valido, non_numero, fuori_intervallo };
template <typename T> struct numero {
    esito stato;
    T valore;
};

// An optional sign and decimal digits; out of range beyond an int.
numero<int> eta_da_testo(const std::string& parola);

// An optional sign, digits with at most one decimal point, an optional
// exponent; out of range beyond a float. Values too small for a float round
// towards 0.
numero<float> altezza_da_testo(const std::string& parola);

// The word as an error line may show it: quoted, every byte that is not
// printable ASCII escaped, and cut short when long.
std::string citazione(std::string_view parola);

#endif

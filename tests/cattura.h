// Captures what the code under test writes to std::cout, noting where each
// flush happened and how long each write was; and compares what it wrote
// with what was wanted.
#ifndef STUDENTE_CATTURA_H
#define STUDENTE_CATTURA_H

#include <gmock/gmock.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

class cattura : public std::stringbuf {
public:
    cattura() : precedente(std::cout.rdbuf(this)) {}
    ~cattura() override { std::cout.rdbuf(precedente); }
    cattura(const cattura&) = delete;
    cattura& operator=(const cattura&) = delete;

    // How much had been written at each flush, in order.
    std::vector<std::size_t> svuotamenti;
    std::vector<std::streamsize> scritture;

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        scritture.push_back(n);
        return std::stringbuf::xsputn(s, n);
    }

    int sync() override {
        svuotamenti.push_back(str().size());
        return 0;
    }

private:
    std::streambuf* precedente;
};

// A text as a failure shows it: quoted, escaped, and cut after `quanti`
// bytes, with "..." where it goes on.
inline std::string mostrato(const std::string& testo, std::size_t quanti) {
    return testing::PrintToString(testo.substr(0, quanti)) + (testo.size() > quanti ? "..." : "");
}

// Text that must be `voluto` byte for byte: a difference is shown as what
// was written and what was wanted from the first byte where they part.
// (EXPECT_EQ's own diff tells its two sides apart only by - and +, and
// shows a line end only at the end of each.) A name of a MiB is shown by
// its start.
MATCHER_P(uguale_a, voluto, "is " + mostrato(voluto, 200)) {
    const std::string scritto = arg, atteso = voluto;
    if (scritto == atteso)
        return true;
    auto dove = static_cast<std::size_t>(
        std::mismatch(scritto.begin(), scritto.end(), atteso.begin(), atteso.end()).first - scritto.begin());
    constexpr std::size_t intorno = 40;
    *result_listener << "which parts from it at byte " << dove << ": written "
                     << mostrato(scritto.substr(dove), intorno) << ", wanted "
                     << mostrato(atteso.substr(dove), intorno);
    return false;
}

#endif
